#include "worksheets/ReportLayout.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "worksheets/NumberFormat.h"
#include "worksheets/Totals.h"

namespace kv4 {

namespace {

// The "V" cell (ncol::V) and the per-row rates (ncol::YieldStep to
// ncol::DeductionRate) are not printed.
constexpr std::array<ReportColumn, 12> kNColumns = {{
    {0, ncol::Schlag, true, {}, {}, true},
    {1, ncol::Frucht, true, {}, {}, true},
    {2, ncol::Ha, true, {}, {}},
    {3, ncol::BasisErtrag, false, "Basis-", "ertrag"},
    {4, ncol::Ertragserwartung, false, "Ertrags-", "erwartung"},
    {5, ncol::NSollwert, true, {}, {}},
    {6, ncol::ZuAbschlag, true, {}, {}},
    {7, ncol::NMin, true, {}, {}},
    {8, ncol::Humus, true, {}, {}},
    {9, ncol::OrgVorjahr, false, "organisch", "Vorjahr"},
    {10, ncol::Vorfrucht, true, {}, {}},
    {11, ncol::NBedarf, true, {}, {}},
}};

// The remark starts at x8 + E, which is x9; it has no heading on paper. The
// removal factors (pcol::Factor, pcol::FactorResidues) are not printed.
constexpr std::array<ReportColumn, 10> kPColumns = {{
    {0, pcol::Schlag, true, {}, {}, true},
    {1, pcol::Frucht, true, {}, {}, true},
    {2, pcol::Ha, true, {}, {}},
    {3, pcol::Ertragserwartung, false, "Ertrags-", "erwartung"},
    {4, pcol::Erntereste, false, "Erntereste", "abgefahren"},
    {5, pcol::Gehalt, true, {}, {}},
    {6, pcol::Bodenart, true, {}, {}, true},
    {7, pcol::Klasse, true, {}, {}},
    {8, pcol::Entzug, true, {}, {}},
    {9, pcol::Anmerkung, false, {}, {}, true},
}};

// The totals block: the crop under "Frucht", the area under "ha", and the
// kilograms of the report's nutrient with two column steps of room.
constexpr std::array<ReportColumn, 5> TotalsColumns(int kilograms) {
    return {{
        {1, tcol::Frucht, true, {}, {}, true},
        {2, tcol::Ha, true, {}, {}},
        {3, tcol::Fields, true, {}, {}},
        {4, kilograms, true, {}, {}},
        {6, tcol::Open, true, {}, {}},
    }};
}
constexpr std::array<ReportColumn, 5> kNTotalsColumns = TotalsColumns(tcol::NKg);
constexpr std::array<ReportColumn, 5> kPTotalsColumns = TotalsColumns(tcol::P2O5Kg);

// N rules end at x11 + E = x12, P2O5 rules at x8 + 3 E = x11.
const ReportScheme kNScheme{"Düngebedarfsermittlung Stickstoff (N) 2018",
                            "N in kg/ha, Erträge in dt/ha", kNColumns, 12, kNTotalsColumns};
const ReportScheme kPScheme{"Düngebedarfsermittlung Phosphat (P2O5) 2018",
                            "P2O5 in kg/ha, Erträge in dt/ha", kPColumns, 11, kPTotalsColumns};

void AddText(ReportPage& page, ReportText text) {
    if (text.text.empty()) return;
    page.texts.push_back(std::move(text));
}

// Where a column's texts start and how wide they may be: up to the next
// column's start, the last ones up to the end of the rules.
struct Place {
    int x;
    int maxWidth;
};

std::vector<Place> ColumnPlaces(std::span<const ReportColumn> columns, int pageWidth, int ruleEnd) {
    std::vector<Place> places;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const int x = ReportColumnStart(pageWidth, columns[c].start);
        const int next =
            c + 1 < columns.size() ? ReportColumnStart(pageWidth, columns[c + 1].start) : ruleEnd;
        places.push_back({x, next - x - kColumnGap});
    }
    return places;
}

// What every page of a report shares, in the dots of its page size.
struct PageFrame {
    PageFrame(const ReportScheme& scheme, const ReportHeader& header, int pageWidth, int pageHeight,
              int lineStep)
        : pageWidth(pageWidth),
          L(lineStep),
          H(static_cast<int>(RoundHalfEven(lineStep * 0.5))),
          x0(ReportColumnStart(pageWidth, 0)),
          x1(ReportColumnStart(pageWidth, 1)),
          ruleEnd(ReportColumnStart(pageWidth, scheme.ruleEnd)),
          bottom(pageHeight - kBottomMargin),
          titleLine(std::string(scheme.title) + "     " + std::string(scheme.units)),
          headerLine(ReportHeaderLine(header)) {}

    void StartPage(ReportPage& page) const {
        AddText(page, {x0, kTitleY, kTitlePointSize, titleLine});
        AddText(page, {x1, kHeaderY, kHeaderPointSize, headerLine, ruleEnd - x1, true});
    }
    void AddRule(ReportPage& page, int y) const {
        page.lines.push_back(ReportLine{x0, y + L - 2, ruleEnd, y + L - 2});
    }
    // Row `row` of `table` in `columns` at `places`, with its rule.
    void AddRow(ReportPage& page, std::span<const ReportColumn> columns,
                const std::vector<Place>& places, const Worksheet& table, int row, int y) const {
        for (std::size_t c = 0; c < columns.size(); ++c)
            AddText(page, {places[c].x, y, kRowPointSize, table.Cells(columns[c].sheetCol, row),
                           places[c].maxWidth, columns[c].mayCut});
        AddRule(page, y);
    }

    int pageWidth, L, H, x0, x1, ruleEnd, bottom;
    std::string titleLine, headerLine;
};

// Rows 1 to RowCount - 1 of `sheet`, from the first page of `doc` on.
// Returns the top of the line below the last row.
int LayoutRows(ReportPages& doc, const Worksheet& sheet, const ReportScheme& scheme,
               const PageFrame& f) {
    const std::vector<Place> places = ColumnPlaces(scheme.columns, f.pageWidth, f.ruleEnd);
    const int rowCount = sheet.RowCount();
    const int L = f.L;
    const int H = f.H;
    int i = 1;
    int y = 0;
    while (i < rowCount - 1) {
        ReportPage& page = doc.pages.back();
        f.StartPage(page);

        y = kHeaderY + 2 * L;
        for (std::size_t c = 0; c < scheme.columns.size(); ++c) {
            const ReportColumn& col = scheme.columns[c];
            const auto [x, maxWidth] = places[c];
            if (col.headingFromCell) {
                AddText(page, {x, y, kHeadingPointSize, sheet.Cells(col.sheetCol, 0), maxWidth});
            } else {
                // Half a step apart the two 10 pt lines would print over
                // each other; the first one goes a full step up instead, into
                // the free space above the heading row.
                AddText(page, {x, y + H - L, kHeadingPointSize, std::string(col.first), maxWidth});
                AddText(page, {x, y + H, kHeadingPointSize, std::string(col.second), maxWidth});
            }
        }
        y += H;
        f.AddRule(page, y);
        y += L;

        // Without the first-row exception a page too short for one row would
        // start new pages without end.
        bool rowOnPage = false;
        while (y < f.bottom || !rowOnPage) {
            f.AddRow(page, scheme.columns, places, sheet, i, y);
            y += L;
            ++i;
            rowOnPage = true;
            if (i == rowCount) break;
        }
        if (i < rowCount - 1) doc.pages.emplace_back();
    }
    return y;
}

// The totals block, a blank line below `y` on the last page when the whole
// of it fits there, otherwise from a page of its own on.
void LayoutTotalsBlock(ReportPages& doc, const Worksheet& totals, const ReportScheme& scheme,
                       const PageFrame& f, int y) {
    const std::vector<Place> places = ColumnPlaces(scheme.totalsColumns, f.pageWidth, f.ruleEnd);
    // On a page of its own the headings stand on the worksheet headings'
    // second line, so its rows start where worksheet rows do.
    const auto newPage = [&] {
        doc.pages.emplace_back();
        f.StartPage(doc.pages.back());
        return kHeaderY + 2 * f.L + f.H;
    };
    const int rows = totals.RowCount();
    int headingY = y + f.L;
    if (headingY + (rows - 1) * f.L >= f.bottom) headingY = newPage();
    int t = 1;
    for (;;) {
        ReportPage& page = doc.pages.back();
        AddText(page, {f.x0, headingY, kHeadingPointSize, std::string(kTotalsBlockTitle),
                       f.x1 - f.x0 - kColumnGap});
        for (std::size_t c = 0; c < places.size(); ++c)
            AddText(page, {places[c].x, headingY, kHeadingPointSize,
                           totals.Cells(scheme.totalsColumns[c].sheetCol, 0), places[c].maxWidth});
        f.AddRule(page, headingY);
        y = headingY + f.L;
        bool rowOnPage = false;
        while (t < rows && (y < f.bottom || !rowOnPage)) {
            f.AddRow(page, scheme.totalsColumns, places, totals, t, y);
            y += f.L;
            ++t;
            rowOnPage = true;
        }
        if (t == rows) return;
        headingY = newPage();
    }
}

}  // namespace

const ReportScheme& NReportScheme() { return kNScheme; }
const ReportScheme& PReportScheme() { return kPScheme; }
const ReportScheme& ReportSchemeFor(ReportKind kind) {
    return kind == ReportKind::N ? kNScheme : kPScheme;
}

int ReportColumnStart(int pageWidth, int k) {
    int x = pageWidth / 20;
    if (k >= 1) x += pageWidth / 7;
    if (k >= 2) x += pageWidth / 7;
    if (k >= 3) x += (k - 2) * (pageWidth / 16);
    return x;
}

std::string ReportHeaderLine(const ReportHeader& header) {
    return "Betrieb:" + header.farmName + "           Betr.Nr.: " + header.farmNumber +
           "            Datum:  " + header.date;
}

std::string ReportPageNumber(int page, int pages) {
    return "Seite " + std::to_string(page) + " von " + std::to_string(pages);
}

ReportPages LayoutReport(const Worksheet& sheet, const ReportScheme& scheme,
                         const ReportHeader& header, int pageWidth, int pageHeight, int lineStep,
                         const Worksheet* totals) {
    const PageFrame frame(scheme, header, pageWidth, pageHeight, lineStep);
    ReportPages doc;
    doc.pages.emplace_back();  // beginning the document starts its first page
    const int y = LayoutRows(doc, sheet, scheme, frame);
    // The block belongs to printed rows; a blank document stays blank.
    if (totals && sheet.RowCount() > 2 && totals->RowCount() > 1)
        LayoutTotalsBlock(doc, *totals, scheme, frame, y);

    // A blank page (nothing to print) gets no page number either.
    const int pages = static_cast<int>(doc.pages.size());
    for (int p = 0; p < pages; ++p) {
        ReportPage& page = doc.pages[static_cast<std::size_t>(p)];
        page.title = scheme.title;
        if (page.texts.empty()) continue;
        AddText(page, {frame.ruleEnd, kTitleY, kTitlePointSize, ReportPageNumber(p + 1, pages), 0,
                       false, ReportAlign::Right});
    }
    return doc;
}

ReportPages LayoutReport(const Worksheet& sheet, ReportKind kind, const ReportHeader& header,
                         int pageWidth, int pageHeight, int lineStep, const Worksheet* totals) {
    return LayoutReport(sheet, ReportSchemeFor(kind), header, pageWidth, pageHeight, lineStep,
                        totals);
}

}  // namespace kv4
