#pragma once
// What the farm needs in total: per crop text of 2018 and for the whole farm
// the number of fields, their area, the N need, the P2O5 removal and the rows
// still open, worked out from the worksheets' cell texts like every other
// figure. Nothing here changes a cell.
#include <string>
#include <string_view>
#include <vector>

#include "worksheets/Worksheet.h"

namespace kv4 {

// A sum kept in hundredths. The areas are texts with two decimals: summed as
// whole hundredths they give the area to the last digit, and a sum of
// kilograms is rounded once, from its exact value, so no binary fraction of
// 0.01 ha can tip a half. A term or a sum beyond 64 bits (areas of more than
// 10^14 ha, which only a damaged file holds) turns the sum into a double sum
// of the same terms; no exact figure means anything there.
class HundredthsSum {
  public:
    void Add(long long hundredths);
    // factor × hundredths.
    void AddProduct(long long factor, long long hundredths);
    // A term that has no exact value in hundredths.
    void AddApprox(double hundredths);

    bool Exact() const { return exact_; }
    // Whole units, a half rounded away from zero, as plain decimal text.
    std::string WholeText() const;
    // Two decimals behind `decimalSeparator`.
    std::string FixedText(char decimalSeparator) const;

  private:
    long long hundredths_ = 0;
    double approx_ = 0;
    bool exact_ = true;
};

// The totals of a set of rows.
struct Totals {
    int fields = 0;
    HundredthsSum area;   // ha
    HundredthsSum nNeed;  // kg N
    HundredthsSum p2o5;   // kg P2O5
    int open = 0;
};

struct CropTotals {
    std::string crop;  // the `Frucht` text, exactly
    Totals totals;
};

struct FarmTotals {
    std::vector<CropTotals> crops;  // in the order of first appearance
    Totals farm;
};

// A row is open while no standard values have been chosen or typed: its
// `N-Sollwert` is empty (blanks only count as empty) or 0, so its N-Bedarf
// is no requirement.
bool RowIsOpen(const Worksheet& n, int row);

// The totals of the field rows (1 to n.RowCount() - 2; the trailing row does
// not count). A row's area is its `ha` where that is a number; its N need
// max(0, N-Bedarf) × ha where N-Bedarf is a whole number and the row is not
// open; its P2O5 removal Entzug (P2O5 worksheet) × ha where Entzug is a whole
// number. `decimalSeparator` is the one the areas were written with.
FarmTotals ComputeTotals(const Worksheet& n, const Worksheet& p, char decimalSeparator);

// The window's totals lines, with grouped thousands:
// "72 Schläge, 812,40 ha, N-Bedarf 98.765 kg N, 5 offen" and
// "72 Schläge, 812,40 ha, Entzug 12.345 kg P2O5, 5 offen".
std::string NTotalsLine(const Totals& totals, char decimalSeparator);
std::string P2O5TotalsLine(const Totals& totals, char decimalSeparator);

// Columns of the totals table.
namespace tcol {
inline constexpr int Frucht = 0, Fields = 1, Ha = 2, NKg = 3, P2O5Kg = 4, Open = 5;
inline constexpr int Count = 6;
}  // namespace tcol

inline constexpr std::string_view kFarmTotalsLabel = "Betrieb gesamt";

// The totals as a table of texts: the heading row
// "Frucht;Schläge;ha;N kg;P2O5 kg;offen", a row per crop, then the farm's
// row "Betrieb gesamt". Areas with two decimals, kilograms whole; `grouped`
// adds thousands separators (for reading; files are for programs).
Worksheet TotalsTable(const FarmTotals& totals, char decimalSeparator, bool grouped);

}  // namespace kv4
