// The export run over a data folder with a stand-in PDF writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ExportTestFiles.h"
#include "data/FileAccess.h"
#include "data/Records.h"
#include "export/ExportRun.h"
#include "export/WorksheetCsv.h"
#include "farmwriter/DemoFarm.h"
#include "farmwriter/RecordWriter.h"
#include "reference/NutrientClasses.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using kv4exporttest::Entries;
using kv4exporttest::ReadText;
using kv4exporttest::WriteText;

namespace {

// The demo farm once for all runs; each run writes into a folder of its own.
class ExportRun : public ::testing::Test {
  protected:
    // Runs once before the first test; the demo farm is only read by the runs, so every test
    // shares it, while each test writes into its own out_ folder.
    static void SetUpTestSuite() {
        farm_ = new kv4test::TempDir;
        kv4farm::WriteDemoFarm(farm_->path());
    }
    // Deletes the shared folder object after the last test and resets the pointer, so nothing
    // later sees a dangling one.
    static void TearDownTestSuite() {
        delete farm_;
        farm_ = nullptr;
    }

    // Points a run at the demo farm's Daten folder and its NKlassen.dat and sets no output path,
    // so each test names its own targets through Out.
    kv4::ExportOptions Options() const {
        kv4::ExportOptions o;
        o.dataFolder = kv4::PathToUtf8(farm_->path() / "Daten");
        o.nutrientFile = kv4::PathToUtf8(farm_->path() / "NKlassen.dat");
        return o;
    }
    // UTF-8 path of a file in this test's output folder; out_ is a member of the fixture, so each
    // test gets a folder of its own.
    std::string Out(const std::string& name) const { return kv4::PathToUtf8(out_.path() / name); }

    // Runs with a PDF writer that records its calls and writes a marker file.
    kv4::ExportStatus Run(const kv4::ExportOptions& o) {
        // Clears the error text and the recorded calls, so a second Run in the same test sees only
        // its own messages and PDF calls.
        err_.str("");
        pdfCalls_.clear();
        // The writer logs "N" or "P" per call and writes a marker with the sheet's row count and
        // the header's farm name. It returns pdfSucceeds_, so a test can make PDF output fail. It
        // ignores the totals worksheet.
        const kv4::PdfWriter pdf = [this](const fs::path& file, const kv4::Worksheet& sheet,
                                          kv4::ReportKind kind, const kv4::ReportHeader& header,
                                          const kv4::Worksheet&) {
            pdfCalls_.push_back(kind == kv4::ReportKind::N ? "N" : "P");
            std::ofstream(file) << "PDF " << sheet.RowCount() << ' ' << header.farmName;
            return pdfSucceeds_;
        };
        // The comma is the run's decimal separator; CoreN loads with the same one, so the CSV
        // texts can be compared as they stand.
        return kv4::RunExport(o, ',', pdf, err_);
    }

    // Gives the N worksheet as the library's loader fills it, with no crops file and no
    // recalculation. It is the reference the run's CSV is held against.
    kv4::Worksheet CoreN(const kv4::ExportOptions& o) const {
        kv4::NutrientClasses classes;
        classes.LoadFromBytes(kv4::ReadFileBytes(kv4::PathFromUtf8(o.nutrientFile)).bytes);
        kv4::ExportWorksheets sheets;
        // The load must give a false result for the demo farm; the sheet is returned whatever it
        // holds.
        EXPECT_FALSE(kv4::LoadExportWorksheets(o.dataFolder, classes, ',', sheets));
        return sheets.n;
    }

    // Shared by all tests and owned through this raw pointer from SetUpTestSuite until
    // TearDownTestSuite.
    static kv4test::TempDir* farm_;
    kv4test::TempDir out_;
    std::ostringstream err_;
    std::vector<std::string> pdfCalls_;
    // A test sets this to false to make every later PDF call in that test report failure; each
    // test starts with a fresh fixture, and so with true.
    bool pdfSucceeds_ = true;
};

kv4test::TempDir* ExportRun::farm_ = nullptr;

}  // namespace

// Without a crops file the CSV must equal the plain fill, and the writer is called for N, then P.
// Only the three requested files may appear.
TEST_F(ExportRun, WithoutCropsTheFillAsItStands) {
    kv4::ExportOptions o = Options();
    o.nCsv = Out("n.csv");
    o.nPdf = Out("n.pdf");
    o.pPdf = Out("p.pdf");
    o.header.farmName = "Hof";
    ASSERT_EQ(Run(o), kv4::ExportStatus::Ok) << err_.str();
    EXPECT_EQ(err_.str(), "");
    // WorksheetCsv of the reference sheet gives the exact text the file must hold.
    EXPECT_EQ(ReadText(o.nCsv), kv4::WorksheetCsv(CoreN(o)));
    EXPECT_EQ(pdfCalls_, (std::vector<std::string>{"N", "P"}));
    // The marker ends with the farm name, which shows that the header given in the options reaches
    // the writer.
    EXPECT_TRUE(ReadText(o.pPdf).ends_with(" Hof"));
    // Only the three targets are present; no temporary or half-written file is left in the folder.
    EXPECT_EQ(Entries(out_.path()), (std::vector<std::string>{"n.csv", "n.pdf", "p.pdf"}));
}

TEST_F(ExportRun, CropsRecalculateAndWarnAboutUnknownFarmCrops) {
    kv4::ExportOptions o = Options();
    o.cropsFile = Out("crops.txt");
    WriteText(o.cropsFile, "Winterweizen;Winterweizen A,B\nDinkel;Hafer\n");
    o.nCsv = Out("n.csv");
    ASSERT_EQ(Run(o), kv4::ExportStatus::Ok) << err_.str();
    EXPECT_NE(err_.str().find("Warnung: Fruchtdatei \"" + o.cropsFile +
                              "\", Zeile 2: kein Schlag mit der Frucht \"Dinkel\"."),
              std::string::npos)
        << err_.str();
    const std::string csv = ReadText(o.nCsv);
    // The recalculation changes cells, so the text must differ from the plain fill.
    EXPECT_NE(csv, kv4::WorksheetCsv(CoreN(o)));
    // Every wheat row now has its base yield, and N-Bedarf is filled everywhere.
    const kv4::Worksheet core = CoreN(o);
    int wheat = 0;
    std::istringstream lines(csv);
    std::string line;
    // Skips the heading row.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        // The field separator on both sides matches the crop cell exactly, not a crop whose name
        // only contains the word.
        if (line.find(";Winterweizen;") != std::string::npos) {
            ++wheat;
            // Each recalculated wheat row carries base yield 80, followed by its V cell.
            EXPECT_NE(line.find(";80;V;"), std::string::npos) << line;
        }
    }
    // At least two wheat rows, so the loop cannot pass by finding none.
    EXPECT_GE(wheat, 2);
    // The plain fill leaves N-Bedarf of the first row empty; only the recalculation fills it.
    EXPECT_EQ(core.Cells(kv4::ncol::NBedarf, 1), "");
}

TEST_F(ExportRun, BadCropsFileWritesNothing) {
    kv4::ExportOptions o = Options();
    o.cropsFile = Out("crops.txt");
    WriteText(o.cropsFile, "Winterweizen;Winterweizen A,B\nGerste;Gerste\n");
    o.nCsv = Out("n.csv");
    o.pPdf = Out("p.pdf");
    EXPECT_EQ(Run(o), kv4::ExportStatus::BadCrops);
    EXPECT_NE(err_.str().find("Zeile 2: \"Gerste\" ist keine Frucht der Standardtabelle."),
              std::string::npos)
        << err_.str();
    // Only the crops file the test wrote itself is there; neither the CSV nor the PDF appears.
    EXPECT_EQ(Entries(out_.path()), (std::vector<std::string>{"crops.txt"}));
    EXPECT_TRUE(pdfCalls_.empty());

    // A crops file that does not exist ends as a general failure, not as BadCrops.
    o.cropsFile = Out("fehlt.txt");
    EXPECT_EQ(Run(o), kv4::ExportStatus::Failed);
    EXPECT_NE(err_.str().find("Die Fruchtdatei"), std::string::npos);
}

TEST_F(ExportRun, ConversionErrorStillWritesTheSheets) {
    // Two fields of 2018; the second has an N-min sample too large for a cell.
    kv4test::TempDir farm;
    kv4farm::FieldSpec a{1, 0, "Acker", 5, "lS", 20, 10, 0, "Weizen"};
    kv4farm::FieldSpec b{2, 0, "Breite", 4, "lS", 20, 10, 0, "Weizen"};
    kv4farm::WorkSpec nmin;
    nmin.fieldNo = 2;
    nmin.workType = kv4::kWorkTypeFertilisation;
    nmin.nminMark = 1;
    // 5e9 does not fit a 32-bit int; the error text shows -5000000000, the value with its sign
    // turned.
    nmin.nutrient1 = 5e9;
    // Writes the 2018 year only, with two fields and the one N-min sample on field 2.
    kv4farm::WriteYear(farm.path() / "Daten", 2018, {a, b}, {nmin});
    kv4::ExportOptions o = Options();
    o.dataFolder = kv4::PathToUtf8(farm.path() / "Daten");
    o.cropsFile = Out("crops.txt");
    WriteText(o.cropsFile, "Weizen;Winterweizen A,B\n");
    o.nCsv = Out("n.csv");
    o.pCsv = Out("p.csv");
    // ConversionFailed still writes the requested sheets with what was calculated before the stop.
    EXPECT_EQ(Run(o), kv4::ExportStatus::ConversionFailed);
    EXPECT_NE(err_.str().find("Fehler bei der Neuberechnung: '-5000000000' ist kein gültiger "
                              "Integerwert."),
              std::string::npos)
        << err_.str();
    const std::string n = ReadText(o.nCsv);
    // Row 1 recalculated (230 - 80 / 10 * 15 = 110), row 2 stopped before N-Bedarf.
    EXPECT_NE(n.find("Acker;Weizen; 5,00;80;V;    0;230;-120;;;    0;;  110;10;10;15\r\n"),
              std::string::npos)
        << n;
    // The second row holds the unconvertible N-min text and an empty N-Bedarf, but the rates after
    // it are still there.
    EXPECT_NE(n.find("Breite;Weizen; 4,00;80;V;    0;230;-120;-5000000000;;    0;;;10;10;15\r\n"),
              std::string::npos)
        << n;
    // The P file is written as well, despite the failure.
    EXPECT_TRUE(fs::exists(o.pCsv));
}

TEST_F(ExportRun, FolderAndOutputFailures) {
    kv4::ExportOptions o = Options();
    o.nCsv = Out("n.csv");

    // A data folder that does not exist.
    o.dataFolder = kv4::PathToUtf8(out_.path() / "fehlt");
    EXPECT_EQ(Run(o), kv4::ExportStatus::Failed);
    EXPECT_NE(err_.str().find("ist nicht vorhanden."), std::string::npos) << err_.str();

    o.dataFolder = o.nutrientFile;  // a file
    EXPECT_EQ(Run(o), kv4::ExportStatus::Failed);
    EXPECT_NE(err_.str().find("ist kein Ordner."), std::string::npos) << err_.str();

    // A farm with only 2017 has no fields for 2018, the year the export needs. The expected text
    // is the whole error output, tool prefix and line end included.
    kv4test::TempDir only2017;
    kv4farm::WriteYear(only2017.path(), 2017, {{1, 0, "Alt", 1, "lS", 20, 10, 0, "Hafer"}}, {});
    o.dataFolder = kv4::PathToUtf8(only2017.path());
    EXPECT_EQ(Run(o), kv4::ExportStatus::Failed);
    EXPECT_EQ(err_.str(),
              "kv4-export: Es sind keine Schl\xC3\xA4ge f\xC3\xBCr 2018 vorhanden. Legen Sie "
              "gegebnenfalls zun\xC3\xA4"
              "chst das Erntejahr 2018 an.\n");

    // The options are reset, so that the earlier bad data folder cannot hide the missing class
    // table.
    o = Options();
    o.nutrientFile = Out("fehlt.dat");
    o.nCsv = Out("n.csv");
    EXPECT_EQ(Run(o), kv4::ExportStatus::Failed);
    EXPECT_NE(err_.str().find("Die N\xC3\xA4hrstoffklassentabelle"), std::string::npos);

    // Never into the data folder, not even a new file.
    o = Options();
    o.pCsv = o.dataFolder + "/p.csv";
    EXPECT_EQ(Run(o), kv4::ExportStatus::Failed);
    EXPECT_NE(err_.str().find("liegt im Datenordner"), std::string::npos);
    // The refusal comes before any writing, so the file must not exist afterwards.
    EXPECT_FALSE(fs::exists(kv4::PathFromUtf8(o.pCsv)));

    // A PDF that cannot be made: the CSV does not appear either.
    o = Options();
    o.nCsv = Out("n.csv");
    o.pPdf = Out("p.pdf");
    // From here on every PDF call fails; the next test gets a new fixture, so it is not affected.
    pdfSucceeds_ = false;
    EXPECT_EQ(Run(o), kv4::ExportStatus::Failed);
    EXPECT_NE(err_.str().find("p.pdf\" kann nicht geschrieben werden."), std::string::npos)
        << err_.str();
    // The CSV is not left behind although it is a separate target: a failing PDF leaves no output
    // at all.
    EXPECT_TRUE(Entries(out_.path()).empty());
}

#ifdef __linux__
// A read error of a farm file does not end the run: the tool says so, with
// its prefix, and goes on with what was read.
TEST_F(ExportRun, ReadErrorsOfTheFarmAreWarnings) {
    kv4::ExportOptions o = Options();
    kv4test::TempDir copy;
    fs::copy(farm_->path() / "Daten", copy.path());
    fs::remove(copy.path() / "ARB2017.DAT");
    // Reading /proc/self/mem from offset zero fails on Linux, so this file gives a read error
    // without the farm data being changed.
    fs::create_symlink("/proc/self/mem", copy.path() / "ARB2017.DAT");
    o.dataFolder = kv4::PathToUtf8(copy.path());
    o.nCsv = Out("n.csv");
    // The read error is only a warning, and the run still ends Ok.
    ASSERT_EQ(Run(o), kv4::ExportStatus::Ok) << err_.str();
    EXPECT_EQ(err_.str(), "kv4-export: Warnung: Fehler beim Lesen der Datei ARB2017.DAT\n");
    // The warning changes nothing about the outputs: the requested CSV is written.
    EXPECT_EQ(Entries(out_.path()), (std::vector<std::string>{"n.csv"}));
}
#endif
