/*
 * Sums the field rows of the N and P2O5 worksheets into per-crop and whole-farm totals, and writes
 * those totals as text lines or as a table. ComputeTotals goes through both sheets by row index.
 * ReadRow turns each row's cell texts into an area and per-hectare figures, and AddRow adds them
 * into a Totals. Each HundredthsSum in a Totals keeps exact whole hundredths while every term and
 * sum fits in 64 bits, and falls back to a double sum otherwise. Parsing and exact arithmetic use
 * the checked helpers, so a figure that would overflow becomes nullopt instead of a wrapped value.
 */
#include "worksheets/Totals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

#include "worksheets/NumberFormat.h"

namespace kv4 {

namespace {

// Magnitudes stay within this bound, so negating never overflows.
constexpr long long kLimit = std::numeric_limits<long long>::max();

// Negates in unsigned arithmetic, so even the most negative long long yields its magnitude without
// signed overflow.
unsigned long long Magnitude(long long value) {
    return value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                     : static_cast<unsigned long long>(value);
}

std::optional<long long> CheckedAdd(long long a, long long b) {
    // For b > 0 the sum must not exceed kLimit, otherwise it must not fall below -kLimit; with b =
    // -5, any a below -kLimit + 5 is refused.
    if (b > 0 ? a > kLimit - b : a < -kLimit - b) return std::nullopt;
    return a + b;
}

std::optional<long long> CheckedMultiply(long long a, long long b) {
    // The zero case comes first so that the division below never divides by ub = 0.
    if (a == 0 || b == 0) return 0;
    const unsigned long long ua = Magnitude(a);
    const unsigned long long ub = Magnitude(b);
    // Bounding ua by kLimit / ub keeps ua × ub within kLimit, so both the cast back to long long
    // and the negation fit.
    if (ua > static_cast<unsigned long long>(kLimit) / ub) return std::nullopt;
    const auto product = static_cast<long long>(ua * ub);
    return (a < 0) != (b < 0) ? -product : product;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view WithoutBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Reads an optional sign and the digits behind it from the front of `text`
// into `value`, scaled by 10 per digit; false when the value leaves 64 bits.
bool TakeDigits(std::string_view& text, long long& value) {
    while (!text.empty() && IsDigit(text.front())) {
        const auto scaled = CheckedMultiply(value, 10);
        // The digit is added to the value already held, so ExactHundredths can continue its whole
        // digits into the decimals: "2,50" becomes 2, then 25, then 250.
        const auto next = scaled ? CheckedAdd(*scaled, text.front() - '0') : std::nullopt;
        if (!next) return false;
        value = *next;
        text.remove_prefix(1);
    }
    return true;
}

// A result cell's whole number (N-Bedarf, Entzug): blanks around it, one
// sign, decimal digits. "Error", an empty cell or a value beyond 64 bits is
// no number.
std::optional<long long> WholeNumber(std::string_view text) {
    text = WithoutBlanks(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    long long value = 0;
    if (text.empty() || !TakeDigits(text, value) || !text.empty()) return std::nullopt;
    return negative ? -value : value;
}

// The hundredths of a text with at most two decimals (" 2,50" is 250);
// nullopt for anything else, or beyond 64 bits.
std::optional<long long> ExactHundredths(std::string_view text, char decimalSeparator) {
    text = WithoutBlanks(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    long long value = 0;
    std::size_t before = text.size();
    if (!TakeDigits(text, value)) return std::nullopt;
    // Whole digits are counted separately so that ",5", with no whole digits, is still read, as
    // 50.
    const std::size_t wholeDigits = before - text.size();
    std::size_t decimals = 0;
    if (!text.empty() && text.front() == decimalSeparator) {
        text.remove_prefix(1);
        before = text.size();
        if (!TakeDigits(text, value)) return std::nullopt;
        decimals = before - text.size();
    }
    // Rejects trailing characters, a third decimal and a text with no digits at all, such as ","
    // or "-".
    if (!text.empty() || decimals > 2 || wholeDigits + decimals == 0) return std::nullopt;
    // Pads the value to two decimals: " 2,5" holds 25 and becomes 250, and "2" holds 2 and becomes
    // 200.
    for (; decimals < 2; ++decimals) {
        const auto scaled = CheckedMultiply(value, 10);
        if (!scaled) return std::nullopt;
        value = *scaled;
    }
    return negative ? -value : value;
}

struct Area {
    bool number = false;
    std::optional<long long> hundredths;  // when exact
    double value = 0;
};

// ParseDecimal decides whether the cell is a number. The exact hundredths may still be missing,
// for example with a third decimal, and then only the double value is used.
Area ReadArea(std::string_view text, char decimalSeparator) {
    const auto value = ParseDecimal(text, decimalSeparator);
    if (!value) return {};
    return {true, ExactHundredths(text, decimalSeparator), *value};
}

void AddPerHa(HundredthsSum& sum, long long perHa, const Area& area) {
    // An exact area gives perHa × hundredths of a hectare, that is, hundredths of a kilogram: 180
    // kg/ha on "2,50" ha adds 45000, which prints as 450 kg. Otherwise the double area is scaled
    // by 100 to the same unit, and the sum stops being exact.
    if (area.hundredths)
        sum.AddProduct(perHa, *area.hundredths);
    else
        sum.AddApprox(static_cast<double>(perHa) * area.value * 100);
}

struct RowFigures {
    Area area;
    bool open = false;
    std::optional<long long> nPerHa;     // kg N/ha that count
    std::optional<long long> p2o5PerHa;  // kg P2O5/ha
};

RowFigures ReadRow(const Worksheet& n, const Worksheet& p, int row, char decimalSeparator) {
    RowFigures f;
    f.area = ReadArea(n.Cells(ncol::Ha, row), decimalSeparator);
    f.open = RowIsOpen(n, row);
    // An open row adds no N need, and a negative N-Bedarf counts as 0; the P2O5 removal is read
    // whether the row is open or not.
    if (!f.open) {
        if (const auto need = WholeNumber(n.Cells(ncol::NBedarf, row)))
            f.nPerHa = std::max(0LL, *need);
    }
    f.p2o5PerHa = WholeNumber(p.Cells(pcol::Entzug, row));
    return f;
}

void AddRow(Totals& t, const RowFigures& f) {
    ++t.fields;
    if (f.open) ++t.open;
    // Fields and open rows are counted even when the area is no number, but such a row adds
    // nothing to the area or the kilograms.
    if (!f.area.number) return;
    AddPerHa(t.area, 1, f.area);
    if (f.nPerHa) AddPerHa(t.nNeed, *f.nPerHa, f.area);
    if (f.p2o5PerHa) AddPerHa(t.p2o5, *f.p2o5PerHa, f.area);
}

std::string FieldsText(int fields) {
    return fields == 1 ? "1 Schlag" : std::to_string(fields) + " Schl\xC3\xA4ge";
}

// The shared front of both totals lines: "72 Schläge, 812,40 ha, ".
std::string FieldsAndArea(const Totals& t, char decimalSeparator) {
    return FieldsText(t.fields) + ", " +
           GroupThousands(t.area.FixedText(decimalSeparator), decimalSeparator) + " ha, ";
}

void SetTotalsRow(Worksheet& table, int row, const std::string& label, const Totals& t,
                  char decimalSeparator, bool grouped) {
    // Only areas and kilograms are grouped; the counts of fields and open rows are always written
    // plain.
    const auto number = [&](std::string text) {
        return grouped ? GroupThousands(text, decimalSeparator) : text;
    };
    table.SetCell(tcol::Frucht, row, label);
    table.SetCell(tcol::Fields, row, std::to_string(t.fields));
    table.SetCell(tcol::Ha, row, number(t.area.FixedText(decimalSeparator)));
    table.SetCell(tcol::NKg, row, number(t.nNeed.WholeText()));
    table.SetCell(tcol::P2O5Kg, row, number(t.p2o5.WholeText()));
    table.SetCell(tcol::Open, row, std::to_string(t.open));
}

// The order must match the tcol indices, because TotalsTable writes kHeadings[c] into column c.
constexpr std::array<std::string_view, tcol::Count> kHeadings = {
    "Frucht", "Schl\xC3\xA4ge", "ha", "N kg", "P2O5 kg", "offen"};

}  // namespace

void HundredthsSum::Add(long long hundredths) { AddProduct(1, hundredths); }

void HundredthsSum::AddProduct(long long factor, long long hundredths) {
    // approx_ takes every term even while the sum is exact, so if exactness is lost later, the
    // double sum still holds all terms from the start.
    approx_ += static_cast<double>(factor) * static_cast<double>(hundredths);
    if (!exact_) return;
    const auto product = CheckedMultiply(factor, hundredths);
    const auto sum = product ? CheckedAdd(hundredths_, *product) : std::nullopt;
    if (sum)
        hundredths_ = *sum;
    else
        exact_ = false;
}

void HundredthsSum::AddApprox(double hundredths) {
    approx_ += hundredths;
    exact_ = false;
}

std::string HundredthsSum::WholeText() const {
    if (!exact_) return FormatFixed(std::round(approx_ / 100), 0, 0, '.');
    // Adding 50 to the magnitude before dividing rounds a half away from zero: -250 gives 3 and
    // prints "-3". For -49 the result is 0, and the sign is dropped so that "-0" never appears.
    const unsigned long long whole = (Magnitude(hundredths_) + 50) / 100;
    return (hundredths_ < 0 && whole > 0 ? "-" : "") + std::to_string(whole);
}

std::string HundredthsSum::FixedText(char decimalSeparator) const {
    if (!exact_) return FormatFixed(approx_ / 100, 0, 2, decimalSeparator);
    // Sign and magnitude are handled apart, so -5 prints as "-0", the separator, "05", and -1234
    // as "-12", the separator, "34".
    const unsigned long long magnitude = Magnitude(hundredths_);
    const unsigned long long cents = magnitude % 100;
    return (hundredths_ < 0 ? "-" : "") + std::to_string(magnitude / 100) + decimalSeparator +
           static_cast<char>('0' + cents / 10) + static_cast<char>('0' + cents % 10);
}

bool RowIsOpen(const Worksheet& n, int row) {
    const std::string& target = n.Cells(ncol::NSollwert, row);
    return Trim(target).empty() || TryStrToInt(target) == 0;
}

FarmTotals ComputeTotals(const Worksheet& n, const Worksheet& p, char decimalSeparator) {
    FarmTotals out;
    std::unordered_map<std::string, std::size_t> byCrop;
    // Starting at 1 and stopping before the last row skips the heading row and the trailing row.
    for (int r = 1; r + 1 < n.RowCount(); ++r) {
        const std::string& crop = n.Cells(ncol::Frucht, r);
        // The map holds the index in out.crops for each exact crop text. A crop seen again adds
        // into its first entry, and crops keep the order in which they first appear.
        const auto [slot, added] = byCrop.try_emplace(crop, out.crops.size());
        if (added) out.crops.push_back({crop, {}});
        const RowFigures figures = ReadRow(n, p, r, decimalSeparator);
        AddRow(out.crops[slot->second].totals, figures);
        // Every row goes into its crop's totals and also into the farm totals.
        AddRow(out.farm, figures);
    }
    return out;
}

std::string NTotalsLine(const Totals& t, char decimalSeparator) {
    return FieldsAndArea(t, decimalSeparator) + "N-Bedarf " +
           GroupThousands(t.nNeed.WholeText(), decimalSeparator) + " kg N, " +
           std::to_string(t.open) + " offen";
}

std::string P2O5TotalsLine(const Totals& t, char decimalSeparator) {
    return FieldsAndArea(t, decimalSeparator) + "Entzug " +
           GroupThousands(t.p2o5.WholeText(), decimalSeparator) + " kg P2O5, " +
           std::to_string(t.open) + " offen";
}

Worksheet TotalsTable(const FarmTotals& totals, char decimalSeparator, bool grouped) {
    // The table has one heading row, one row per crop, and the farm's row at the end.
    Worksheet table(tcol::Count, static_cast<int>(totals.crops.size()) + 2);
    for (int c = 0; c < tcol::Count; ++c) table.SetCell(c, 0, std::string(kHeadings[c]));
    int row = 1;
    for (const CropTotals& crop : totals.crops)
        SetTotalsRow(table, row++, crop.crop, crop.totals, decimalSeparator, grouped);
    SetTotalsRow(table, row, std::string(kFarmTotalsLabel), totals.farm, decimalSeparator, grouped);
    return table;
}

}  // namespace kv4
