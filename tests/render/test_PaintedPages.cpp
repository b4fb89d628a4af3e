// What the painter puts on each page against the report layout: its lines,
// end points included, and its texts: the title line at full size, no figure
// or mark cut, and a text set smaller still on the baseline of its line. The
// PDF tests read only words, which tell neither sizes nor baselines.
#include <QLineF>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QTextItem>
#include <QtTest>
#include <climits>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "render/ReportPrinter.h"
#include "worksheets/ReportLayout.h"
#include "worksheets/Totals.h"
#include "worksheets/Worksheet.h"

Q_DECLARE_METATYPE(kv4::ReportKind)

namespace {

struct PaintedText {
    QPointF origin;  // left end of the baseline
    QString text;
    qreal pointSize = 0;
};

struct PaintedPage {
    std::vector<QLineF> lines;
    std::vector<PaintedText> texts;
};
using Pages = std::vector<PaintedPage>;

class RecordingEngine : public QPaintEngine {
  public:
    explicit RecordingEngine(Pages& pages) : QPaintEngine(AllFeatures), pages_(pages) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& origin, const QTextItem& item) override {
        pages_.back().texts.push_back({origin, item.text(), item.font().pointSizeF()});
    }
    void drawLines(const QLine* lines, int count) override {
        for (int i = 0; i < count; ++i) pages_.back().lines.push_back(QLineF(lines[i]));
    }
    void drawLines(const QLineF* lines, int count) override {
        pages_.back().lines.insert(pages_.back().lines.end(), lines, lines + count);
    }
    Type type() const override { return User; }

  private:
    Pages& pages_;
};

// A landscape A4 page at 600 dpi that keeps what is painted on it. The paged
// base keeps its page layout in a part only Qt's own devices create; the
// painter never asks for it.
class PageRecorder : public QPagedPaintDevice {
  public:
    PageRecorder() : QPagedPaintDevice(nullptr) {}
    bool newPage() override {
        pages.emplace_back();
        return true;
    }
    QPaintEngine* paintEngine() const override { return &engine_; }

    Pages pages{1};

  protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return 7016;
            case PdmHeight:
                return 4961;
            case PdmWidthMM:
                return 297;
            case PdmHeightMM:
                return 210;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 600;
            case PdmDepth:
                return 32;
            case PdmNumColors:
                return INT_MAX;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return int(devicePixelRatioFScale());
            default:
                return QPagedPaintDevice::metric(metric);
        }
    }

  private:
    mutable RecordingEngine engine_{pages};
};

kv4::Worksheet Sheet(kv4::ReportKind kind, int fields) {
    kv4::Worksheet sheet =
        kind == kv4::ReportKind::N ? kv4::MakeNWorksheet() : kv4::MakePWorksheet();
    sheet.SetRowCount(fields + 2);
    for (int row = 1; row <= fields; ++row) sheet.SetCell(0, row, "S" + std::to_string(row));
    return sheet;
}

// Every text of the layout beside the one the painter drew for it.
struct TextPair {
    int page;
    kv4::ReportText want;
    PaintedText got;
};
struct PaintedReport {
    kv4::ReportPages layout;
    PageRecorder device;
    std::vector<TextPair> texts;
};

void Paint(PaintedReport& report, const kv4::Worksheet& sheet, kv4::ReportKind kind,
           const kv4::Worksheet* totals = nullptr) {
    report.layout = kv4gui::LayoutForPrinter(report.device, sheet, kind,
                                             {"Hof Meyer", "4711", "01.03.2018"}, 96, totals);
    QVERIFY(kv4gui::PrintReport(report.device, report.layout));
    QCOMPARE(report.device.pages.size(), report.layout.pages.size());
    for (std::size_t p = 0; p < report.layout.pages.size(); ++p) {
        const auto& want = report.layout.pages[p].texts;
        const auto& got = report.device.pages[p].texts;
        QCOMPARE(got.size(), want.size());  // one text item per text
        for (std::size_t i = 0; i < want.size(); ++i)
            report.texts.push_back({static_cast<int>(p), want[i], got[i]});
    }
}

// Figures far too wide for their columns even at the smallest size, beside
// words that may be cut, on both worksheets and in the totals block.
kv4::Worksheets WideFigures() {
    const std::string figure = "123456789012345678901234567890";
    kv4::Worksheets s;
    s.n.SetRowCount(3);
    s.p.SetRowCount(3);
    const std::string crop = "Winterweizen Elite-Qualität nach Mais, pfluglos, Vertrag Mühle";
    for (kv4::Worksheet* w : {&s.n, &s.p}) {
        w->SetCell(0, 1, "S1");
        w->SetCell(1, 1, crop);
        w->SetCell(2, 1, "170141183460469231731687303715884105728,00");
    }
    for (int c : {kv4::ncol::BasisErtrag, kv4::ncol::Ertragserwartung, kv4::ncol::NSollwert,
                  kv4::ncol::ZuAbschlag, kv4::ncol::NMin, kv4::ncol::Humus, kv4::ncol::OrgVorjahr,
                  kv4::ncol::Vorfrucht, kv4::ncol::NBedarf})
        s.n.SetCell(c, 1, figure);
    for (int c : {kv4::pcol::Ertragserwartung, kv4::pcol::Gehalt, kv4::pcol::Entzug})
        s.p.SetCell(c, 1, figure);
    s.p.SetCell(kv4::pcol::Erntereste, 1, "    X");
    s.p.SetCell(kv4::pcol::Klasse, 1, "B");
    s.p.SetCell(kv4::pcol::Bodenart, 1, "sandiger Lehm über Ton, stellenweise steinig");
    s.p.SetCell(kv4::pcol::Anmerkung, 1, crop + ", Gülle im Herbst, Kalkung geplant, Probe 2017");
    return s;
}

// The report of `kind` on the wide figures, with their totals block.
void PaintWideFigures(PaintedReport& report, kv4::ReportKind kind) {
    const kv4::Worksheets s = WideFigures();
    const kv4::Worksheet totals = kv4::TotalsTable(kv4::ComputeTotals(s.n, s.p, ','), ',', true);
    Paint(report, kind == kv4::ReportKind::N ? s.n : s.p, kind, &totals);
}

void BothReports() {
    QTest::addColumn<kv4::ReportKind>("kind");
    QTest::newRow("N") << kv4::ReportKind::N;
    QTest::newRow("P2O5") << kv4::ReportKind::P2O5;
}

}  // namespace

class TestPaintedPages : public QObject {
    Q_OBJECT

  private slots:
    void linesAreTheLayoutsLines_data() { BothReports(); }
    void linesAreTheLayoutsLines() {
        QFETCH(kv4::ReportKind, kind);
        PaintedReport report;
        Paint(report, Sheet(kind, 60), kind);
        QVERIFY(report.layout.pages.size() > 1);
        for (std::size_t p = 0; p < report.layout.pages.size(); ++p) {
            std::vector<QLineF> want;
            for (const kv4::ReportLine& l : report.layout.pages[p].lines)
                want.emplace_back(l.x1, l.y1, l.x2, l.y2);
            QVERIFY(!want.empty());
            QCOMPARE(report.device.pages[p].lines, want);
        }
    }

    // The title and "Seite i von n" have no width limit: nothing shrinks them.
    void titleAndPageNumberAtFullSize() {
        PaintedReport report;
        Paint(report, Sheet(kv4::ReportKind::N, 60), kv4::ReportKind::N);
        int titleLines = 0;
        for (const auto& [page, want, got] : report.texts) {
            if (want.y != kv4::kTitleY) continue;
            ++titleLines;
            QCOMPARE(got.text, kv4gui::ToQString(want.text));
            QCOMPARE(got.pointSize, qreal(kv4::kTitlePointSize));
        }
        QCOMPARE(titleLines, 4);  // title and page number on both pages
    }

    // A cut figure would be a wrong one: figures, the residue mark and the
    // class are painted whole, however small they must be set; only words
    // are cut.
    void figuresMarksAndClassNeverCut_data() { BothReports(); }
    void figuresMarksAndClassNeverCut() {
        QFETCH(kv4::ReportKind, kind);
        PaintedReport report;
        PaintWideFigures(report, kind);
        int smallest = 0;
        int cut = 0;
        for (const auto& [page, want, got] : report.texts) {
            if (want.mayCut) {
                cut += got.text.endsWith(QChar(0x2026));
                continue;
            }
            QCOMPARE(got.text, kv4gui::ToQString(want.text));
            smallest += got.pointSize == kv4::kMinPointSize;
        }
        // Too wide even at 6 pt: the figures of the row and of the block.
        QVERIFY2(smallest >= 3, qPrintable(QString::number(smallest)));
        QVERIFY(cut >= 1);
    }

    // A text set smaller hangs from the same baseline as the full-size texts
    // of its line, in the rows and in the totals block.
    void shrunkTextOnTheBaselineOfItsRow() {
        PaintedReport report;
        PaintWideFigures(report, kv4::ReportKind::N);
        // The baselines painted per page, line and layout size.
        std::map<std::tuple<int, int, int>, std::vector<qreal>> baselines;
        int shrunkRows = 0;
        for (const auto& [page, want, got] : report.texts) {
            baselines[{page, want.y, want.pointSize}].push_back(got.origin.y());
            shrunkRows += want.pointSize == kv4::kRowPointSize && got.pointSize < want.pointSize;
        }
        QVERIFY(shrunkRows >= 4);
        for (const auto& [line, ys] : baselines)
            for (qreal y : ys)
                QVERIFY2(qAbs(y - ys.front()) < 0.01,
                         qPrintable(QStringLiteral("line at %1: %2 against %3")
                                        .arg(std::get<1>(line))
                                        .arg(y)
                                        .arg(ys.front())));
    }
};

QTEST_MAIN(TestPaintedPages)
#include "test_PaintedPages.moc"
