/*
 * Tests the layout that turns an N or P2O5 worksheet, plus an optional totals table, into pages of
 * placed texts and horizontal rules. The helpers fill every body cell with its own "<col>/<row>"
 * and pick a page's texts by their top y, so each expectation can trace which cell printed where.
 * The expected coordinates all follow from a page 6800 wide and 4800 high with a line step of 96,
 * unless a case varies the height or the step. The cases cover column starts, the header and
 * heading lines, row positions, page breaks, how much room each text may take and whether it may
 * be cut, and where the totals block lands.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "worksheets/ReportLayout.h"
#include "worksheets/Totals.h"

namespace kv4 {

namespace {

// Page width, page height and line step passed to every LayoutReport call unless a case overrides
// the height or the step; every hard-coded x and y below is derived from these three values.
constexpr int kPW = 6800;
constexpr int kPH = 4800;
constexpr int kL = 96;

// A worksheet of `fields` field rows plus the trailing row; every body cell
// holds "<col>/<row>", so a printed text tells where it came from.
Worksheet FilledSheet(ReportKind kind, int fields) {
    // Any kind other than N gets the P2O5 worksheet.
    Worksheet w = kind == ReportKind::N ? MakeNWorksheet() : MakePWorksheet();
    // Row 0 holds the headings, rows 1..fields the fields and the last row is the trailing row,
    // hence fields + 2. The loop starts at row 1, so the headings keep the worksheet's own texts.
    w.SetRowCount(fields + 2);
    for (int r = 1; r < w.RowCount(); ++r)
        for (int c = 0; c < w.ColCount(); ++c)
            w.SetCell(c, r, std::to_string(c) + "/" + std::to_string(r));
    return w;
}

// Keeps the page's order of the texts, which later checks rely on when they take the first match
// as the leftmost text.
std::vector<ReportText> TextsAt(const ReportPage& page, int y) {
    std::vector<ReportText> out;
    for (const ReportText& t : page.texts)
        if (t.y == y) out.push_back(t);
    return out;
}

// The rows printed on a page, by the text of their column 0.
std::vector<std::string> PrintedRows(const ReportPage& page) {
    std::vector<std::string> out;
    // Heading texts also start at column 0's x but are 10 pt, so the point size check keeps them
    // out of the row list.
    for (const ReportText& t : page.texts)
        if (t.pointSize == kRowPointSize && t.x == ReportColumnStart(kPW, 0)) out.push_back(t.text);
    return out;
}

// The text that FilledSheet puts in column 0 of row r, e.g. Row(3) is "0/3".
std::string Row(int r) { return "0/" + std::to_string(r); }

// The first two columns are 971 apart, every later one 425. Entry 12 (6532) is the N rules' end
// and entry 11 (6107) is the P2O5 rules' end.
TEST(ReportLayout, ColumnStartsOfTheWorkedExample) {
    const std::vector<int> expected = {340,  1311, 2282, 2707, 3132, 3557, 3982,
                                       4407, 4832, 5257, 5682, 6107, 6532};
    for (int k = 0; k < static_cast<int>(expected.size()); ++k)
        EXPECT_EQ(ReportColumnStart(kPW, k), expected[k]) << "x" << k;
}

// The blanks after each value are fixed and are not padding to a width. They stay in place even
// when every value is empty.
TEST(ReportLayout, HeaderLineKeepsItsBlanks) {
    EXPECT_EQ(ReportHeaderLine({"Hof Meyer", "4711", "01.03.2018"}),
              "Betrieb:Hof Meyer           Betr.Nr.: 4711            Datum:  01.03.2018");
    EXPECT_EQ(ReportHeaderLine({}), "Betrieb:           Betr.Nr.:             Datum:  ");
}

// With L = 96 the title is at 100 and the header at 250. The middle heading line is at 250 + 2L =
// 442, with its neighbours a step above and below. The first row is at 490 + 96 = 586.
TEST(ReportLayout, VerticalPositionsOfTheWorkedExample) {
    for (ReportKind kind : {ReportKind::N, ReportKind::P2O5}) {
        SCOPED_TRACE(kind == ReportKind::N ? "N" : "P2O5");
        const int ruleEnd = kind == ReportKind::N ? 6532 : 6107;
        const ReportPages doc =
            LayoutReport(FilledSheet(kind, 60), kind, {"Hof", "1", "heute"}, kPW, kPH, kL);
        // 60 fields plus the trailing row make 61 rows, split as 43 on the first page and 18 on
        // the second.
        ASSERT_EQ(doc.pages.size(), 2u);
        const ReportPage& page = doc.pages[0];

        const auto header = TextsAt(page, 250);
        ASSERT_EQ(header.size(), 1u);
        // The header line may take the width up to the rules' end.
        EXPECT_EQ(
            header[0],
            (ReportText{1311, 250, 12, "Betrieb:Hof           Betr.Nr.: 1            Datum:  heute",
                        ruleEnd - 1311, true}));
        // All three heading lines print at 10 pt, whatever column they belong to.
        for (int y : {394, 442, 490})
            for (const ReportText& t : TextsAt(page, y)) EXPECT_EQ(t.pointSize, 10) << t.text;

        // Rule under the headings, then one rule per row, L - 2 below its top.
        ASSERT_EQ(page.lines.size(), 44u);
        // The rule under the headings sits at 586 - 2, just above the first row.
        EXPECT_EQ(page.lines[0], (ReportLine{340, 584, ruleEnd, 584}));
        // Row 1's rule is at 586 + 94, and the list holds 1 + 43 rules in all.
        EXPECT_EQ(page.lines[1], (ReportLine{340, 680, ruleEnd, 680}));
        EXPECT_EQ(page.lines[43], (ReportLine{340, 4618 + 94, ruleEnd, 4618 + 94}));

        const auto first = TextsAt(page, 586);
        ASSERT_FALSE(first.empty());
        // The first column's text may take up to the next column's start less the gap, and may be
        // cut.
        EXPECT_EQ(first[0], (ReportText{340, 586, 11, "0/1", 1311 - 340 - kColumnGap, true}));
        const auto last = TextsAt(page, 4618);
        ASSERT_FALSE(last.empty());
        // 586 + 42 * 96 = 4618 is the top of row 43, the last row that fits on the page.
        EXPECT_EQ(last[0].text, "0/43");
        // The next row top, 4714, would no longer fit, so page 1 ends there.
        EXPECT_TRUE(TextsAt(page, 4618 + 96).empty());
    }
}

// Where a text stands and what it says, without the room it may take.
ReportText Placed(const ReportText& t) { return {t.x, t.y, t.pointSize, t.text}; }

// Only N skips worksheet column 4: x 3132 prints column 5. P2O5 prints columns 0..9 in order, and
// column 9 at 5257 has no heading.
TEST(ReportLayout, HeadingsAndPrintedColumns) {
    struct Case {
        ReportKind kind;
        std::vector<ReportText> headings;             // y 394, 442 and 490
        std::vector<std::pair<int, int>> rowColumns;  // x, worksheet column
    };
    // The first line of a two-line heading stands a full step above its
    // second: half a step apart the 10 pt lines would overlap.
    const std::vector<Case> cases = {
        {ReportKind::N,
         {{340, 442, 10, "Schlag"},
          {1311, 442, 10, "Frucht"},
          {2282, 442, 10, "ha"},
          {2707, 394, 10, "Basis-"},
          {2707, 490, 10, "ertrag"},
          {3132, 394, 10, "Ertrags-"},
          {3132, 490, 10, "erwartung"},
          {3557, 442, 10, "N-Sollwert"},
          {3982, 442, 10, "Zu-/Abschlag"},
          {4407, 442, 10, "N-Min"},
          {4832, 442, 10, "Humus"},
          {5257, 394, 10, "organisch"},
          {5257, 490, 10, "Vorjahr"},
          {5682, 442, 10, "Vorfrucht"},
          {6107, 442, 10, "N-Bedarf"}},
         {{340, 0},
          {1311, 1},
          {2282, 2},
          {2707, 3},
          {3132, 5},
          {3557, 6},
          {3982, 7},
          {4407, 8},
          {4832, 9},
          {5257, 10},
          {5682, 11},
          {6107, 12}}},
        {ReportKind::P2O5,
         {{340, 442, 10, "Schlag"},
          {1311, 442, 10, "Frucht"},
          {2282, 442, 10, "ha"},
          {2707, 394, 10, "Ertrags-"},
          {2707, 490, 10, "erwartung"},
          {3132, 394, 10, "Erntereste"},
          {3132, 490, 10, "abgefahren"},
          {3557, 442, 10, "Gehalt"},
          {3982, 442, 10, "Bodenart"},
          {4407, 442, 10, "Klasse"},
          {4832, 442, 10, "Entzug"}},
         {{340, 0},
          {1311, 1},
          {2282, 2},
          {2707, 3},
          {3132, 4},
          {3557, 5},
          {3982, 6},
          {4407, 7},
          {4832, 8},
          {5257, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind == ReportKind::N ? "N" : "P2O5");
        // Three fields fit on one page, and the header values are left empty.
        const ReportPages doc = LayoutReport(FilledSheet(c.kind, 3), c.kind, {}, kPW, kPH, kL);
        ASSERT_EQ(doc.pages.size(), 1u);
        std::vector<ReportText> headings;
        for (int y : {394, 442, 490})
            for (const ReportText& t : TextsAt(doc.pages[0], y)) headings.push_back(Placed(t));
        // The texts are compared as sets, not in emission order, so both lists are sorted by (y,
        // x) first.
        auto byPlace = [](const ReportText& a, const ReportText& b) {
            return std::tie(a.y, a.x) < std::tie(b.y, b.x);
        };
        std::vector<ReportText> expected = c.headings;
        std::sort(headings.begin(), headings.end(), byPlace);
        std::sort(expected.begin(), expected.end(), byPlace);
        EXPECT_EQ(headings, expected);

        // Row 2 prints exactly the listed columns, nothing of the others.
        std::vector<ReportText> row;
        // 586 + 96 = 682 is the top of row 2. Placed drops the room and cut flags, so only place
        // and text are compared.
        for (const ReportText& t : TextsAt(doc.pages[0], 586 + 96)) row.push_back(Placed(t));
        std::vector<ReportText> want;
        // This is built in ascending x, which matches the sorted row because all its y are equal.
        for (auto [x, col] : c.rowColumns) want.push_back({x, 682, 11, std::to_string(col) + "/2"});
        std::sort(row.begin(), row.end(), byPlace);
        EXPECT_EQ(row, want);
    }
}

// A text may take the room up to the next column's start, less the gap; the
// last up to the rules' end. Only words may be cut, never figures.
TEST(ReportLayout, RoomOfTheTextsAndWhichMayBeCut) {
    struct Case {
        ReportKind kind;
        std::vector<int> maxWidths;  // row texts left to right
        std::vector<int> cutColumns;
    };
    // The gaps between widths imply a column gap of 25: 1311 - 340 - 25 = 946, 425 - 25 = 400, and
    // P2O5's last width is 6107 - 5257 - 25 = 825.
    const std::vector<Case> cases = {
        {ReportKind::N, {946, 946, 400, 400, 400, 400, 400, 400, 400, 400, 400, 400}, {0, 1}},
        {ReportKind::P2O5, {946, 946, 400, 400, 400, 400, 400, 400, 400, 825}, {0, 1, 6, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind == ReportKind::N ? "N" : "P2O5");
        const ReportPage page =
            LayoutReport(FilledSheet(c.kind, 1), c.kind, {}, kPW, kPH, kL).pages[0];
        const auto row = TextsAt(page, 586);
        ASSERT_EQ(row.size(), c.maxWidths.size());
        for (std::size_t k = 0; k < row.size(); ++k) {
            EXPECT_EQ(row[k].maxWidth, c.maxWidths[k]) << row[k].text;
            // stoi stops at the '/', so "6/1" yields column 6.
            const int col = std::stoi(row[k].text);
            // A text may be cut exactly when its column is listed in cutColumns.
            EXPECT_EQ(row[k].mayCut, std::count(c.cutColumns.begin(), c.cutColumns.end(), col) == 1)
                << row[k].text;
        }
    }
}

TEST(ReportLayout, TitleLineAndPageNumbersOnEveryPage) {
    // 100 fields plus the trailing row give 101 rows, which split 43, 43 and 15 over three pages.
    for (auto [kind, title, units, ruleEnd] :
         {std::tuple{ReportKind::N, "Düngebedarfsermittlung Stickstoff (N) 2018",
                     "N in kg/ha, Erträge in dt/ha", 6532},
          std::tuple{ReportKind::P2O5, "Düngebedarfsermittlung Phosphat (P2O5) 2018",
                     "P2O5 in kg/ha, Erträge in dt/ha", 6107}}) {
        const ReportPages doc = LayoutReport(FilledSheet(kind, 100), kind, {}, kPW, kPH, kL);
        ASSERT_EQ(doc.pages.size(), 3u);
        for (int p = 0; p < 3; ++p) {
            const ReportPage& page = doc.pages[static_cast<std::size_t>(p)];
            EXPECT_EQ(page.title, title);
            // The title and units are joined by five blanks at x 340. The page number is
            // right-aligned at the rules' end and has no room limit.
            const std::vector<ReportText> want = {
                {340, 100, 12, std::string(title) + "     " + units},
                {ruleEnd, 100, 12, "Seite " + std::to_string(p + 1) + " von 3", 0, false,
                 ReportAlign::Right}};
            EXPECT_EQ(TextsAt(page, 100), want) << title;
        }
    }
}

TEST(ReportLayout, HeadingCellTextsComeFromTheWorksheet) {
    Worksheet w = FilledSheet(ReportKind::N, 1);
    // Single-line headings take their text from worksheet row 0.
    w.SetCell(ncol::NBedarf, 0, "Bedarf kg/ha");
    // Two-line headings keep their fixed texts, so this cell must not show up.
    w.SetCell(ncol::BasisErtrag, 0, "ignored: two-line heading");
    const ReportPages doc = LayoutReport(w, ReportKind::N, {}, kPW, kPH, kL);
    std::vector<std::string> texts;
    // NBedarf's heading is single-line at 442 and "Basis-" is the upper line at 394, so these two
    // heights are enough.
    for (int y : {394, 442}) {
        for (const ReportText& t : TextsAt(doc.pages[0], y)) texts.push_back(t.text);
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Bedarf kg/ha"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Basis-"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "ignored: two-line heading"), texts.end());
}

TEST(ReportLayout, PageBreaks) {
    struct Case {
        int fields;
        std::vector<int> rowsPerPage;  // rows printed, trailing row included
        bool trailingPrinted;
    };
    // The trailing row is printed in these cases only when it lands on a page that already holds a
    // field row. With 0, 43 or 86 fields it would stand alone, so it is dropped and no page is
    // added for it.
    const std::vector<Case> cases = {
        {0, {0}, false},     {1, {2}, true},        {42, {43}, true},     {43, {43}, false},
        {44, {43, 2}, true}, {86, {43, 43}, false}, {85, {43, 43}, true}, {100, {43, 43, 15}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("fields " + std::to_string(c.fields));
        Worksheet w = FilledSheet(ReportKind::N, c.fields);
        const int trailing = w.RowCount() - 1;
        const ReportPages doc = LayoutReport(w, ReportKind::N, {}, kPW, kPH, kL);
        ASSERT_EQ(doc.pages.size(), c.rowsPerPage.size());
        // next follows the rows across pages, so a repeated or skipped row breaks the match with
        // Row(next).
        int next = 1;
        bool trailingSeen = false;
        for (std::size_t p = 0; p < doc.pages.size(); ++p) {
            const ReportPage& page = doc.pages[p];
            const auto rows = PrintedRows(page);
            ASSERT_EQ(static_cast<int>(rows.size()), c.rowsPerPage[p]) << "page " << p;
            // Every printed row has its rule; an empty page has none at all.
            EXPECT_EQ(page.lines.size(), rows.empty() ? 0u : rows.size() + 1);
            for (const std::string& r : rows) {
                EXPECT_EQ(r, Row(next));
                trailingSeen |= next == trailing;
                ++next;
            }
            if (!rows.empty()) {
                // The header and the headings repeat on every page.
                EXPECT_EQ(TextsAt(page, 250).size(), 1u);
                // For N, 394 holds three upper heading lines and 442 holds nine single-line
                // headings.
                EXPECT_EQ(TextsAt(page, 394).size() + TextsAt(page, 442).size(), 12u);
            }
        }
        EXPECT_EQ(trailingSeen, c.trailingPrinted);
    }
}

TEST(ReportLayout, EmptyWorksheetGivesOneEmptyPage) {
    // Two rows are only the heading row and the trailing row, so they print nothing, just like
    // zero or one row.
    for (int rows : {0, 1, 2}) {
        Worksheet w = MakeNWorksheet();
        w.SetRowCount(rows);
        const ReportPages doc = LayoutReport(w, ReportKind::N, {"a", "b", "c"}, kPW, kPH, kL);
        ASSERT_EQ(doc.pages.size(), 1u) << rows;
        EXPECT_TRUE(doc.pages[0].texts.empty()) << rows;
        // The title is set even on a page with no texts.
        EXPECT_EQ(doc.pages[0].title, "Düngebedarfsermittlung Stickstoff (N) 2018");
        EXPECT_TRUE(doc.pages[0].lines.empty()) << rows;
    }
    // The P2O5 worksheet of a start without fields: 4 empty ruled rows.
    const ReportPages doc = LayoutReport(MakePWorksheet(), ReportKind::P2O5, {}, kPW, kPH, kL);
    ASSERT_EQ(doc.pages.size(), 1u);
    // One rule under the headings plus one for each of the four empty rows.
    EXPECT_EQ(doc.pages[0].lines.size(), 5u);
    // Title line, page number, header line and headings.
    EXPECT_EQ(doc.pages[0].texts.size(), 2u + 1u + 11u);
}

// A 400-character remark would overflow its room; the layout keeps it whole and marks it as
// cuttable, so fitting it is left to whoever draws it.
TEST(ReportLayout, LongRemarkKeepsItsTextAndMayBeCutAtTheRulesEnd) {
    Worksheet w = MakePWorksheet();
    const std::string remark(400, 'x');
    w.SetCell(pcol::Anmerkung, 1, remark + " Ende");
    const ReportPages doc = LayoutReport(w, ReportKind::P2O5, {}, kPW, kPH, kL);
    const auto row = TextsAt(doc.pages[0], 586);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0],
              (ReportText{5257, 586, 11, remark + " Ende", 6107 - 5257 - kColumnGap, true}));
    // Row 1's rule also ends at 6107, not at the page width.
    EXPECT_EQ(doc.pages[0].lines[1].x2, 6107);
}

// H is L / 2 rounded half to even: 97 gives 48.5 -> 48, 99 gives 49.5 -> 50, 5 gives 2 and 3 gives
// 2. For L = 97: the middle line is at 444, the lower at 492, the upper at 395, the rule at 587
// and the first row at 589.
TEST(ReportLayout, SecondHeadingLineHalfStepRoundsToEven) {
    struct Case {
        int L;
        int H;
    };
    for (const Case c :
         {Case{96, 48}, Case{97, 48}, Case{99, 50}, Case{120, 60}, Case{5, 2}, Case{3, 2}}) {
        const ReportPages doc =
            LayoutReport(FilledSheet(ReportKind::N, 1), ReportKind::N, {}, kPW, kPH, c.L);
        const int y = 250 + 2 * c.L;
        const auto second = TextsAt(doc.pages[0], y + c.H);
        // The lower lines are "ertrag", "erwartung" and "Vorjahr", and the leftmost comes first.
        ASSERT_EQ(second.size(), 3u) << "L " << c.L;
        EXPECT_EQ(second[0].text, "ertrag");
        const auto first = TextsAt(doc.pages[0], y + c.H - c.L);
        ASSERT_EQ(first.size(), 3u) << "L " << c.L;
        EXPECT_EQ(first[0].text, "Basis-");
        // The heading rule lies 2 above the first row, which starts one step below the lower
        // heading line.
        EXPECT_EQ(doc.pages[0].lines[0].y1, y + c.H + c.L - 2) << "L " << c.L;
        EXPECT_EQ(PrintedRows(doc.pages[0])[0], "0/1");
        EXPECT_EQ(TextsAt(doc.pages[0], y + c.H + c.L)[0].text, "0/1") << "L " << c.L;
    }
}

// A page takes at least one row even when none fits, so 5 fields need 5 pages. The trailing row is
// dropped because it would stand alone on a sixth page.
TEST(ReportLayout, PageTooShortForOneRowPrintsOneRowPerPage) {
    // The first row starts at 586; with PH - 150 <= 586 no row fits.
    for (int ph : {736, 700, 0}) {
        SCOPED_TRACE("PH " + std::to_string(ph));
        const ReportPages doc =
            LayoutReport(FilledSheet(ReportKind::N, 5), ReportKind::N, {}, kPW, ph, kL);
        ASSERT_EQ(doc.pages.size(), 5u);
        for (int p = 0; p < 5; ++p) {
            EXPECT_EQ(PrintedRows(doc.pages[p]), std::vector<std::string>{Row(p + 1)});
            // The heading rule plus the single row's rule.
            EXPECT_EQ(doc.pages[p].lines.size(), 2u);
        }
    }
    // Two rows fit from PH = 586 + 96 + 150 + 1 on.
    struct Case {
        int ph;
        std::vector<std::vector<std::string>> pages;
    };
    // At 832, row 2's top (682) equals PH - 150 and does not fit. At 833 it does, and the trailing
    // row 4 shares page 2 with row 3.
    for (const Case& c : {Case{832, {{Row(1)}, {Row(2)}, {Row(3)}}},
                          Case{833, {{Row(1), Row(2)}, {Row(3), Row(4)}}}}) {
        SCOPED_TRACE("PH " + std::to_string(c.ph));
        const ReportPages doc =
            LayoutReport(FilledSheet(ReportKind::N, 3), ReportKind::N, {}, kPW, c.ph, kL);
        ASSERT_EQ(doc.pages.size(), c.pages.size());
        for (std::size_t p = 0; p < c.pages.size(); ++p)
            EXPECT_EQ(PrintedRows(doc.pages[p]), c.pages[p]);
    }
}

// A totals table of `rows` rows below its heading row, cells "t<col>/<row>".
Worksheet TotalsOf(int rows) {
    // tcol::Count columns and rows + 1 rows, with row 0 as the block's heading row.
    Worksheet t(tcol::Count, rows + 1);
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c < tcol::Count; ++c)
            t.SetCell(c, r, "t" + std::to_string(c) + "/" + std::to_string(r));
    return t;
}

// Where the block's heading and rows land: the page and the top of each line.
TEST(ReportLayout, TotalsBlockAfterTheRows) {
    struct Case {
        const char* name;
        int fields;
        int totalsRows;
        std::vector<std::pair<int, int>> headings;  // page, y of each block heading
        int pages;
    };
    const Case cases[] = {
        {"below the rows", 10, 4, {{0, 1738}}, 1},
        // The trailing row 37 at 4042, a blank line, the last block line at 4618.
        {"just fits", 36, 4, {{0, 4234}}, 1},
        {"one row more: a page of its own", 37, 4, {{1, 490}}, 2},
        {"longer than a page", 1, 60, {{1, 490}, {2, 490}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Worksheet totals = TotalsOf(c.totalsRows);
        const ReportPages doc = LayoutReport(FilledSheet(ReportKind::N, c.fields), ReportKind::N,
                                             {"Hof", "1", "heute"}, kPW, kPH, kL, &totals);
        ASSERT_EQ(doc.pages.size(), static_cast<std::size_t>(c.pages));
        std::vector<std::pair<int, int>> headings;
        int next = 1;
        for (int p = 0; p < c.pages; ++p) {
            const ReportPage& page = doc.pages[static_cast<std::size_t>(p)];
            // Every page numbered, and no two texts in one place.
            EXPECT_EQ(TextsAt(page, 100).back().text,
                      "Seite " + std::to_string(p + 1) + " von " + std::to_string(c.pages));
            std::vector<std::pair<int, int>> places;
            for (const ReportText& t : page.texts) places.emplace_back(t.x, t.y);
            std::sort(places.begin(), places.end());
            // After sorting, any two texts sharing an (x, y) would sit next to each other.
            EXPECT_EQ(std::adjacent_find(places.begin(), places.end()), places.end());
            for (const ReportText& t : page.texts) {
                if (t.text == kTotalsBlockTitle) headings.emplace_back(p, t.y);
                // Only column 1's text identifies a block row; the rest of the row is gathered by
                // its y.
                if (t.text != "t1/" + std::to_string(next)) continue;
                // The crop under "Frucht", then area, fields, kilograms, open rows.
                std::vector<std::string> row;
                for (const ReportText& u : TextsAt(page, t.y)) row.push_back(u.text);
                const std::string r = std::to_string(next);
                // Totals column 4 is not printed.
                EXPECT_EQ(row, (std::vector<std::string>{"t0/" + r, "t2/" + r, "t1/" + r, "t3/" + r,
                                                         "t5/" + r}));
                // Every block row starts above the bottom margin, including rows on continuation
                // pages.
                EXPECT_LT(t.y, kPH - kBottomMargin);
                ++next;
            }
        }
        // Each totals row was printed exactly once and in order across all pages.
        EXPECT_EQ(next, c.totalsRows + 1);
        EXPECT_EQ(headings, c.headings);
        // A page of the block alone carries no worksheet headings.
        if (c.headings.front().first > 0) {
            EXPECT_TRUE(TextsAt(doc.pages.back(), 442).empty());
        }
    }
    // Nothing printed, nothing summed: the blank page stays blank.
    const Worksheet totals = TotalsOf(1);
    EXPECT_TRUE(LayoutReport(MakeNWorksheet(), ReportKind::N, {}, kPW, kPH, kL, &totals)
                    .pages[0]
                    .texts.empty());
}

}  // namespace
}  // namespace kv4
