/*
 * Checks the farm totals built from an N and a P2O5 worksheet. ComputeTotals sums each crop and
 * the whole farm, TotalsTable lays the sums out as a heading row, one row per crop and a last farm
 * row, and NTotalsLine and P2O5TotalsLine turn one set of sums into a sentence. Every test builds
 * both sheets through Farm, which writes the same rows into each and appends one more row that the
 * expected totals leave out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "worksheets/Totals.h"
#include "worksheets/Worksheet.h"

namespace {

using kv4::Worksheet;
namespace ncol = kv4::ncol;
namespace pcol = kv4::pcol;
namespace tcol = kv4::tcol;

// One field as cell texts: crop, area in hectares, N target, N need and P2O5 removal, written into
// the cells exactly as given, leading blanks included.
struct Row {
    std::string crop, ha, target, need, removal;
};

struct Sheets {
    Worksheet n = kv4::MakeNWorksheet();
    Worksheet p = kv4::MakePWorksheet();
};

// The rows, then a trailing row with figures that would count if it did.
Sheets Farm(const std::vector<Row>& rows) {
    Sheets s;
    // A copy, so the trailing row can be appended without touching the caller's rows.
    std::vector<Row> all = rows;
    // No expected total in any case includes this 9 ha row, so every case also checks that the
    // sheet's last row is not summed.
    all.push_back({"A", " 9,00", "230", "  100", "100"});
    // Rows are filled from 1 on, so the count is one more than the rows written; row 0 is left as
    // the worksheet maker set it.
    s.n.SetRowCount(static_cast<int>(all.size()) + 1);
    // The P sheet gets the same count so a field has the same row index in both sheets.
    s.p.SetRowCount(s.n.RowCount());
    for (int r = 1; r <= static_cast<int>(all.size()); ++r) {
        const Row& row = all[static_cast<std::size_t>(r - 1)];
        s.n.SetCell(ncol::Frucht, r, row.crop);
        s.p.SetCell(pcol::Frucht, r, row.crop);
        s.n.SetCell(ncol::Ha, r, row.ha);
        s.p.SetCell(pcol::Ha, r, row.ha);
        s.n.SetCell(ncol::NSollwert, r, row.target);
        s.n.SetCell(ncol::NBedarf, r, row.need);
        s.p.SetCell(pcol::Entzug, r, row.removal);
    }
    return s;
}

// Collects one row across all columns; Cells takes the column first.
std::vector<std::string> TableRow(const Worksheet& table, int row) {
    std::vector<std::string> cells;
    for (int c = 0; c < table.ColCount(); ++c) cells.push_back(table.Cells(c, row));
    return cells;
}

// One case: a name shown when it fails, the fields and the farm row's expected cells after its
// label.
struct TotalsCase {
    const char* name;
    std::vector<Row> rows;
    std::vector<std::string> farm;  // Schläge, ha, N kg, P2O5 kg, offen
};

// Worked numbers: 2,50 ha × 183 = 457,5 rounds to 458 kg N and 2,50 × 56 = 140 kg P2O5; 0,50 × -1
// = -0,5 becomes -1; 3427,05 + 1580,55 + 289,90 = 5297,50 gives 5298 only when the products are
// summed exactly.
TEST(Totals, TheRule) {
    const TotalsCase cases[] = {
        {"a half rounds up",
         {{"A", " 2,50", "230", "  183", "56"}},
         {"1", "2,50", "458", "140", "0"}},
        {"negative N-Bedarf counts 0",
         {{"A", " 1,00", "230", "  -45", ""}},
         {"1", "1,00", "0", "0", "0"}},
        {"empty target: open, removal still counts",
         {{"A", " 3,00", "", "  100", "10"}},
         {"1", "3,00", "0", "30", "1"}},
        {"target 0 and blanks are open",
         {{"A", " 3,00", "0", "  100", ""}, {"A", " 1,00", "  ", "  100", ""}},
         {"2", "4,00", "0", "0", "2"}},
        {"no numbers", {{"A", " 3,00", "230", "", "Error"}}, {"1", "3,00", "0", "0", "0"}},
        {"area no number", {{"A", "", "230", "  100", "10"}}, {"1", "0,00", "0", "0", "0"}},
        {"negative half away from zero",
         {{"A", " 0,50", "230", "", "-1"}},
         {"1", "0,50", "0", "-1", "0"}},
        // A double sum of the products gives 5297.4999...
        {"exact in hundredths",
         {{"A", "22,11", "230", "  155", ""},
          {"A", "38,55", "230", "   41", ""},
          {"A", " 4,46", "230", "   65", ""}},
         {"3", "65,12", "5298", "0", "0"}},
        {"exact up to 2^63 - 1 hundredths",
         {{"A", "92233720368547758,07", "230", "    1", "-1"}},
         {"1", "92233720368547758,07", "92233720368547758", "-92233720368547758", "0"}},
        {"a damaged file's area",
         {{"A", "100000000000000000000,00", "230", "    2", ""}},
         {"1", "100000000000000000000,00", "200000000000000000000", "0", "0"}},
    };
    for (const TotalsCase& c : cases) {
        const Sheets s = Farm(c.rows);
        // The third argument is false here; the second test passes true and expects thousands
        // separators, while these texts, even 92233720368547758,07, have none.
        const Worksheet table = kv4::TotalsTable(kv4::ComputeTotals(s.n, s.p, ','), ',', false);
        // Heading, the single crop "A" (the trailing row is an "A" too) and the farm row.
        ASSERT_EQ(table.RowCount(), 3) << c.name;
        std::vector<std::string> want = {"Betrieb gesamt"};
        want.insert(want.end(), c.farm.begin(), c.farm.end());
        EXPECT_EQ(TableRow(table, 2), want) << c.name;
        EXPECT_EQ(TableRow(table, 1)[tcol::Frucht], "A") << c.name;
    }
}

TEST(Totals, CropsInOrderOfFirstAppearanceAndTheLines) {
    // Winterweizen appears twice and merges into one row: 600,20 + 612,20 = 1.212,40 ha,
    // 600,20×150 + 612,20×10 = 96.152 kg N and 600,20×50 + 612,20×20 = 42.254 kg P2O5.
    // "Wintergerste " with its trailing blank and the empty name each stay crops of their own, in
    // the order they first appear.
    const Sheets s = Farm({{"Winterweizen", "600,20", "230", "  150", "50"},
                           {"Wintergerste ", " 1,00", "", "  -40", ""},
                           {"Winterweizen", "612,20", "230", "   10", "20"},
                           {"", " 0,25", "180", "   40", ""}});
    const kv4::FarmTotals totals = kv4::ComputeTotals(s.n, s.p, ',');
    const Worksheet table = kv4::TotalsTable(totals, ',', true);
    EXPECT_EQ(TableRow(table, 0),
              (std::vector<std::string>{"Frucht", "Schläge", "ha", "N kg", "P2O5 kg", "offen"}));
    EXPECT_EQ(TableRow(table, 1),
              (std::vector<std::string>{"Winterweizen", "2", "1.212,40", "96.152", "42.254", "0"}));
    EXPECT_EQ(TableRow(table, 2),
              (std::vector<std::string>{"Wintergerste ", "1", "1,00", "0", "0", "1"}));
    EXPECT_EQ(TableRow(table, 3), (std::vector<std::string>{"", "1", "0,25", "10", "0", "0"}));
    EXPECT_EQ(TableRow(table, 4), (std::vector<std::string>{"Betrieb gesamt", "4", "1.213,65",
                                                            "96.162", "42.254", "1"}));
    // One field is written "Schlag", more "Schläge"; crops[1] is Wintergerste, whose empty target
    // makes it open.
    EXPECT_EQ(kv4::NTotalsLine(totals.farm, ','),
              "4 Schläge, 1.213,65 ha, N-Bedarf 96.162 kg N, 1 offen");
    EXPECT_EQ(kv4::P2O5TotalsLine(totals.crops[1].totals, ','),
              "1 Schlag, 1,00 ha, Entzug 0 kg P2O5, 1 offen");
    // With a decimal point the thousands go with commas.
    const Sheets point = Farm({{"A", "1234.56", "230", "  100", ""}});
    EXPECT_EQ(kv4::NTotalsLine(kv4::ComputeTotals(point.n, point.p, '.').farm, '.'),
              "1 Schlag, 1,234.56 ha, N-Bedarf 123,456 kg N, 0 offen");
}

}  // namespace
