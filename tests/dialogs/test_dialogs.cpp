// The two start-up dialogs: the information notice and the data folder dialog.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <cerrno>
#include <memory>
#include <stdexcept>

#include "dialogs/DataFolderDialog.h"
#include "dialogs/NoticeDialog.h"
#include "guisupport/GuiTestSupport.h"

using kv4gui::DataFolderDialog;
using kv4gui::NoticeDialog;
using kv4guitest::Widget;

namespace {

// Returns one entry per text block of the memo's document, which is one per line of the plain
// text, with empty lines as empty strings. A document always has at least one block, so an empty
// memo yields a single empty string.
QStringList MemoLines(const QPlainTextEdit* memo) {
    QStringList lines;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
        lines << block.text();
    }
    return lines;
}

// Runs dialog.exec() while `answer` acts on the shown dialog; returns exec's
// result. The answer comes in any case, so a failure cannot leave exec hanging.
template <class F>
int ExecAnswered(QDialog& dialog, F answer, bool& exposed) {
    // The zero-delay timer fires only once exec has started its own event loop, so answer acts on
    // the dialog while it is shown. The result of the exposure wait is stored in exposed rather
    // than checked here, because a QVERIFY inside this lambda would only leave the lambda, not the
    // test. The caller checks exposed after exec returns.
    QTimer::singleShot(0, &dialog, [&dialog, answer, &exposed] {
        exposed = QTest::qWaitForWindowExposed(&dialog);
        answer();
    });
    return dialog.exec();
}

// Matches items on the path stored via FolderList::ItemPath, not on their display text, because
// path rows show a single component only. Returns nullptr when no item matches, and every caller
// checks that with QVERIFY.
QListWidgetItem* ItemFor(QListWidget* list, const QString& path) {
    for (int i = 0; i < list->count(); ++i) {
        if (kv4gui::FolderList::ItemPath(list->item(i)) == path) return list->item(i);
    }
    return nullptr;
}

// Scrolling first puts the item's rectangle inside the viewport, so the double-click at its centre
// lands on that item and not outside the visible area.
void DoubleClick(QListWidget* list, QListWidgetItem* item) {
    list->scrollToItem(item);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                       list->visualItemRect(item).center());
}

}  // namespace

// DataFolderDialog changes the process's current directory, and several tests compare
// QDir::currentPath. init and cleanup wrap every test slot so that each one starts from the same
// working directory.
class TestDialogs : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void infoNoticeLines();
    void infoShownFromTheTop();
    void infoCannotBeEdited();
    void infoClosesWithOkOrCloseBox_data();
    void infoClosesWithOkOrCloseBox();

    void setFolderOpensIt_data();
    void setFolderOpensIt();
    void emptyFolderKeepsTheStartFolder();
    void listShowsPathAndSubfolders();
    void doubleClickOpensFolder();
    void doubleClickOnVanishedFolderShowsError();
    void unopenableFolderThrows_data();
    void unopenableFolderThrows();
    void folderErrorTexts_data();
    void folderErrorTexts();
    void everyCloseAccepts_data();
    void everyCloseAccepts();
    void driveListHoldsRootAndSelectsVolume();
    void otherDriveSwitchesList();
    void folderExtendingADrivesNameIsNotOnIt();

  private:
    // A tree: <root>/Äcker Daten/Unter, beta, Gamma, alpha, .versteckt, datei.txt
    void MakeTree();

    // Holds the working directory from before the test, restored in cleanup because opening a
    // folder in the dialog also makes it current.
    QString savedCurrent_;
    // Destroying the QTemporaryDir deletes the tree. For that reason cleanup moves the working
    // directory back out of it before the reset.
    std::unique_ptr<QTemporaryDir> tree_;
    // Canonical so that comparisons with QDir::currentPath and with stored item paths still hold
    // when the temporary location is reached through a symbolic link.
    QString root_;  // canonical path of the tree
};

// Recorded before each test so that cleanup can undo any folder change made by a dialog.
void TestDialogs::init() { savedCurrent_ = QDir::currentPath(); }

void TestDialogs::cleanup() {
    // Restoring the working directory comes before tree_.reset(), so the tree is no longer current
    // when it is removed.
    QVERIFY(QDir::setCurrent(savedCurrent_));
    tree_.reset();
}

// The root of the drive a folder is on, "C:/" on Windows, "/" elsewhere.
static QString DriveRoot(const QString& folder) {
#ifdef Q_OS_WIN
    // Canonical Qt paths use '/', so the first three characters give the drive root, e.g.
    // "C:/Users/x" gives "C:/".
    return folder.left(3);
#else
    Q_UNUSED(folder);
    return QStringLiteral("/");
#endif
}

// The mixed-case names "beta", "Gamma" and "alpha" test case-insensitive ordering. "Äcker Daten"
// covers non-ASCII names and blanks. ".versteckt" and "datei.txt" must stay out of the folder
// list.
void TestDialogs::MakeTree() {
    tree_ = std::make_unique<QTemporaryDir>();
    QVERIFY(tree_->isValid());
    // Taken from the created directory after isValid passed, so canonicalFilePath has an existing
    // path to resolve.
    root_ = QFileInfo(tree_->path()).canonicalFilePath();
    QDir dir(root_);
    // mkpath also creates missing parents, so "Äcker Daten/Unter" yields both folders. fromUtf8 is
    // needed because the literals are UTF-8 bytes.
    for (const char* sub : {"Äcker Daten/Unter", "beta", "Gamma", "alpha", ".versteckt"}) {
        QVERIFY(dir.mkpath(QString::fromUtf8(sub)));
    }
    QFile file(dir.filePath(QStringLiteral("datei.txt")));
    // Opening for writing creates the empty file. QFile closes it when it goes out of scope.
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// ---- NoticeDialog -------------------------------------------------------------

void TestDialogs::infoNoticeLines() {
    // The title and button text are compared literally, so any change to the wording in
    // NoticeDialog breaks this test.
    NoticeDialog info;
    QCOMPARE(info.windowTitle(), QStringLiteral("Informationen"));
    QCOMPARE(Widget<QPushButton>(info, "okButton")->text(), QStringLiteral("ok"));

    const QStringList lines = MemoLines(Widget<QPlainTextEdit>(info, "noticeText"));
    // The whole notice has exactly 42 lines, counting the empty separator lines.
    QCOMPARE(lines.size(), 42);

    // Opening lines and the closing notes exactly as they stand, line-end blanks included.
    const QStringList head = {
        QStringLiteral("Sehr geehrter Nutzer,"),
        QString(),
        QStringLiteral("bitte beachten Sie, dass dieses Programm keine automatische "
                       "Düngebedarfermittlung durchführt. "),
        QStringLiteral("Es ist nur eine Übergangslösung für das Jahr 2018 da der Kornavis 5 auf "
                       "Grund der ganzen "),
    };
    const QStringList tail = {
        QString(),
        QStringLiteral("Beachten Sie bitte:"),
        QString(),
        QStringLiteral("a: Es können keine Daten gespeichert werden! Die Kornavisdaten werden "
                       "nicht verändert!"),
        QStringLiteral("    Somit sind alle Daten die Sie hier eingeben wie z.B. N-min, nach dem "
                       "Beenden des Programms "),
        QStringLiteral("    verloren."),
        QString(),
        QStringLiteral("b: Stellen Sie sicher das Ihre Daten plausibel sind, denn eine "
                       "Fehleranalyse der bestehenden Daten "),
        QStringLiteral("    erfolgt nicht. (Wurde z.B. Eine Ernte ohne Ertragsmenge eingegeben, "
                       "so veringert das automatisch "),
        QStringLiteral("    den Durchschnittsertrag)"),
        QString(),
        QStringLiteral("Viel Erfolg im Kampf mit den Akten"),
    };
    // mid(0, n) and mid(size - n) cut exactly head.size() and tail.size() lines. Trailing blanks
    // in the literals must therefore match the memo character for character.
    QCOMPARE(lines.mid(0, head.size()), head);
    QCOMPARE(lines.mid(lines.size() - tail.size()), tail);

    // Salutation, four paragraphs and the notes, each pair parted by one empty line.
    QCOMPARE(lines.count(QString()), 8);
    // No two neighbouring lines may both be empty. QVERIFY2 reports the index of the second line
    // on failure.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QVERIFY2(!(lines[i].isEmpty() && lines[i - 1].isEmpty()), qPrintable(QString::number(i)));
    }
    // True when some line directly follows an empty line and starts with the given text, i.e. it
    // opens a paragraph.
    const auto paragraphStarting = [&lines](const QString& start) {
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (lines[i - 1].isEmpty() && lines[i].startsWith(start)) return true;
        }
        return false;
    };
    // Each of these three paragraphs must start right after a blank line, not merely appear
    // somewhere in the notice.
    QVERIFY(paragraphStarting(QStringLiteral("Stickstoff")));
    QVERIFY(paragraphStarting(QStringLiteral("Abzüge für die Vorfrucht")));
    QVERIFY(paragraphStarting(QStringLiteral("Phosphat")));
}

// Only meaningful when the text overflows the box, which the first check asserts.
void TestDialogs::infoShownFromTheTop() {
    NoticeDialog info;
    QVERIFY(kv4guitest::ShowActive(info));
    // The scroll bar is taken once and reused after hide and show. This works because the same
    // memo widget stays in the dialog.
    QScrollBar* bar = Widget<QPlainTextEdit>(info, "noticeText")->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);  // the notice is longer than the box
    QCOMPARE(bar->value(), 0);
    // A point near the top-left of the viewport lies in the first visible block, so its text shows
    // which line is at the top.
    QCOMPARE(
        Widget<QPlainTextEdit>(info, "noticeText")->cursorForPosition(QPoint(4, 4)).block().text(),
        QStringLiteral("Sehr geehrter Nutzer,"));

    // Shown again after scrolling down, it starts at the top again.
    bar->setValue(bar->maximum());
    // Hiding and showing again checks that the dialog resets the scroll position on every show,
    // not only when it is constructed.
    info.hide();
    QVERIFY(kv4guitest::ShowActive(info));
    QCOMPARE(bar->value(), 0);
    QCOMPARE(Widget<QPlainTextEdit>(info, "noticeText")
                 ->cursorForPosition(QPoint(4, 4))
                 .block()
                 .blockNumber(),
             0);
}

// Every key here would change an editable text: typing inserts, Return breaks the line, Delete
// removes, Ctrl+End then Backspace removes the last character, and Ctrl+X cuts.
void TestDialogs::infoCannotBeEdited() {
    NoticeDialog info;
    QVERIFY(kv4guitest::ShowActive(info));
    const QString before = Widget<QPlainTextEdit>(info, "noticeText")->toPlainText();
    Widget<QPlainTextEdit>(info, "noticeText")->setFocus();
    QTest::keyClicks(Widget<QPlainTextEdit>(info, "noticeText"), QStringLiteral("xyz"));
    QTest::keyClick(Widget<QPlainTextEdit>(info, "noticeText"), Qt::Key_Return);
    QTest::keyClick(Widget<QPlainTextEdit>(info, "noticeText"), Qt::Key_Delete);
    QTest::keyClick(Widget<QPlainTextEdit>(info, "noticeText"), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(Widget<QPlainTextEdit>(info, "noticeText"), Qt::Key_Backspace);
    QTest::keyClick(Widget<QPlainTextEdit>(info, "noticeText"), Qt::Key_X, Qt::ControlModifier);
    // The text must be unchanged, and the memo must report read-only as well.
    QCOMPARE(Widget<QPlainTextEdit>(info, "noticeText")->toPlainText(), before);
    QVERIFY(Widget<QPlainTextEdit>(info, "noticeText")->isReadOnly());
}

// Each row runs the closing test once, via the OK button or via the close box.
void TestDialogs::infoClosesWithOkOrCloseBox_data() {
    QTest::addColumn<bool>("viaOk");
    QTest::newRow("ok") << true;
    QTest::newRow("close box") << false;
}

// close() stands in for the close box. Only the OK row compares the exec result; the close-box row
// checks just that the dialog is hidden.
void TestDialogs::infoClosesWithOkOrCloseBox() {
    QFETCH(bool, viaOk);
    NoticeDialog info;
    bool exposed = false;
    const int result = ExecAnswered(
        info,
        [&info, viaOk] {
            if (viaOk) {
                QTest::mouseClick(Widget<QPushButton>(info, "okButton"), Qt::LeftButton);
            } else {
                info.close();
            }
        },
        exposed);
    QVERIFY(exposed);
    QVERIFY(!info.isVisible());
    if (viaOk) QCOMPARE(result, int(QDialog::Accepted));
}

// ---- DataFolderDialog ---------------------------------------------------------------

void TestDialogs::setFolderOpensIt_data() {
    // For example, "umlauts and blank" with root_ "/t/r" opens "/t/r/Äcker Daten".
    QTest::addColumn<QString>("given");     // below the tree; "/" prefix: absolute
    QTest::addColumn<QString>("expected");  // below the tree
    QTest::newRow("umlauts and blank") << "Äcker Daten"
                                       << "Äcker Daten";
    QTest::newRow("deeper") << "Äcker Daten/Unter"
                            << "Äcker Daten/Unter";
    QTest::newRow("trailing separator") << "Äcker Daten/"
                                        << "Äcker Daten";
    // SetFolder must normalise "..", so "beta/../Gamma" ends in Gamma, both in the list and in the
    // current directory.
    QTest::newRow("dot-dot") << "beta/../Gamma"
                             << "Gamma";
    // "/": the root of the tree's drive on Windows.
    QTest::newRow("root") << "/"
                          << "/";
}

// inTree maps a row value to an absolute path: "/" becomes DriveRoot(root_), other values starting
// with '/' stay as they are, and the rest are appended to root_. For example, "Äcker Daten/" with
// root_ "/t/r" gives "/t/r/Äcker Daten/", which must open as "/t/r/Äcker Daten".
void TestDialogs::setFolderOpensIt() {
    QFETCH(QString, given);
    QFETCH(QString, expected);
    MakeTree();
    const auto inTree = [this](const QString& rel) {
        if (rel == u'/') return DriveRoot(root_);
        return rel.startsWith(u'/') ? rel : root_ + u'/' + rel;
    };
    DataFolderDialog dialog;
    dialog.SetFolder(inTree(given));
    // Folder() and the edit field use native separators, whereas QDir::currentPath and ItemPath
    // use '/'.
    const QString folder = QDir::toNativeSeparators(inTree(expected));
    QCOMPARE(dialog.Folder(), folder);
    QCOMPARE(Widget<QLineEdit>(dialog, "folderEdit")->text(), folder);
    QCOMPARE(QDir::currentPath(), inTree(expected));
    QCOMPARE(kv4gui::FolderList::ItemPath(
                 Widget<kv4gui::FolderList>(dialog, "folderList")->currentItem()),
             inTree(expected));
}

// The dialog takes its start folder from the working directory when it is constructed. Here that
// is root_/Gamma.
void TestDialogs::emptyFolderKeepsTheStartFolder() {
    MakeTree();
    QVERIFY(QDir::setCurrent(root_ + QStringLiteral("/Gamma")));
    DataFolderDialog dialog;
    QVERIFY(QDir::setCurrent(root_));  // later changes elsewhere do not move the list
    // An empty string falls back to that start folder, not to the present working directory, which
    // is root_ by now.
    dialog.SetFolder(QString());
    QCOMPARE(dialog.Folder(), QDir::toNativeSeparators(root_ + QStringLiteral("/Gamma")));
    QCOMPARE(Widget<QLineEdit>(dialog, "folderEdit")->text(), dialog.Folder());
}

// The list starts with the drive root and then one row per path component, with the current row on
// the last component. For example, root_ "/t/r" gives drive "/", components {"t","r"}, expected
// {"/","t","r"} and current row 2.
void TestDialogs::listShowsPathAndSubfolders() {
    MakeTree();
    DataFolderDialog dialog;
    dialog.SetFolder(root_);
    QListWidget* list = Widget<kv4gui::FolderList>(dialog, "folderList");

    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    const QString drive = DriveRoot(root_);
    // Cutting off the drive prefix and skipping empty parts leaves only the folder names, with no
    // empty first entry.
    const QStringList components = root_.mid(drive.size()).split(u'/', Qt::SkipEmptyParts);
    QStringList expected{QDir::toNativeSeparators(drive)};
    expected << components;
    const int current = static_cast<int>(components.size());
    QCOMPARE(list->currentRow(), current);
    QCOMPARE(texts.mid(0, current + 1), expected);
    // Subfolders after the path, by name regardless of case; hidden ones and files left out.
    QStringList subfolders = texts.mid(current + 1);
    // "Äcker Daten" is taken out rather than placed in the expected order, so only the
    // case-insensitive order of the three ASCII names is checked.
    QVERIFY(subfolders.removeOne(QStringLiteral("Äcker Daten")));
    QCOMPARE(subfolders, (QStringList{"alpha", "beta", "Gamma"}));
}

void TestDialogs::doubleClickOpensFolder() {
    MakeTree();
    DataFolderDialog dialog;
    dialog.SetFolder(root_);
    // The dialog must be shown and active for the synthesized mouse events to reach the list's
    // viewport.
    QVERIFY(kv4guitest::ShowActive(dialog));
    const QString acker = root_ + QStringLiteral("/Äcker Daten");

    QListWidgetItem* item = ItemFor(Widget<kv4gui::FolderList>(dialog, "folderList"), acker);
    QVERIFY(item);
    DoubleClick(Widget<kv4gui::FolderList>(dialog, "folderList"), item);
    QCOMPARE(dialog.Folder(), QDir::toNativeSeparators(acker));
    QCOMPARE(QDir::currentPath(), acker);
    // folderEdit_ shows the folder that was current before the double-click.
    QCOMPARE(Widget<QLineEdit>(dialog, "folderEdit")->text(), QDir::toNativeSeparators(root_));

    // Up again through the path part of the list.
    item = ItemFor(Widget<kv4gui::FolderList>(dialog, "folderList"), root_);
    // root_ is reachable here through the path part of the list, since "Äcker Daten" is now the
    // open folder.
    QVERIFY(item);
    DoubleClick(Widget<kv4gui::FolderList>(dialog, "folderList"), item);
    QCOMPARE(dialog.Folder(), QDir::toNativeSeparators(root_));
    QCOMPARE(QDir::currentPath(), root_);
    // The edit field lags one step behind, now showing "Äcker Daten", the folder open before this
    // double-click.
    QCOMPARE(Widget<QLineEdit>(dialog, "folderEdit")->text(), QDir::toNativeSeparators(acker));

    // OK after the double-clicks: the folder opened last is the result.
    QTest::mouseClick(Widget<QPushButton>(dialog, "okButton"), Qt::LeftButton);
    // The OK button accepts even without exec, and Folder() keeps the last opened folder.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Folder(), QDir::toNativeSeparators(root_));
}

void TestDialogs::doubleClickOnVanishedFolderShowsError() {
    MakeTree();
    DataFolderDialog dialog;
    dialog.SetFolder(root_);
    QVERIFY(kv4guitest::ShowActive(dialog));
    const QString beta = root_ + QStringLiteral("/beta");
    QListWidgetItem* item = ItemFor(Widget<kv4gui::FolderList>(dialog, "folderList"), beta);
    QVERIFY(item);
    // Removing beta after the list was built leaves its item in place while the folder is gone.
    QVERIFY(QDir(beta).removeRecursively());

    // While hook exists, Seen() lists each modal message shown, with title and text. Exactly one
    // message is expected, and its text ends with a period, unlike the thrown messages below.
    kv4guitest::ScopedModalHook hook;
    DoubleClick(Widget<kv4gui::FolderList>(dialog, "folderList"), item);
    QCOMPARE(hook.Seen().size(), std::size_t{1});
    QCOMPARE(hook.Seen()[0].title, QStringLiteral("KV_D_Bedarf"));
    QCOMPARE(hook.Seen()[0].text, QStringLiteral("Datei nicht gefunden."));
    // A failed double-click leaves both the dialog's folder and the working directory at root_.
    QCOMPARE(dialog.Folder(), QDir::toNativeSeparators(root_));
    QCOMPARE(QDir::currentPath(), root_);
}

void TestDialogs::unopenableFolderThrows_data() {
    QTest::addColumn<QString>("given");  // below the tree
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "fehlt"
                             << "Datei nicht gefunden";
    QTest::newRow("missing below missing") << "fehlt/auch"
                                           << "Datei nicht gefunden";
    QTest::newRow("a file") << "datei.txt"
                            << "Ungültiger Dateiname";
    // Windows finds no path below a file where POSIX finds no folder.
#ifdef Q_OS_WIN
    QTest::newRow("below a file") << "datei.txt/x"
                                  << "Datei nicht gefunden";
#else
    // On POSIX a path below a file fails as "not a folder", which maps to the invalid-name text.
    QTest::newRow("below a file") << "datei.txt/x"
                                  << "Ungültiger Dateiname";
#endif
}

// Gamma is opened first to give a known state. A failing SetFolder must throw std::runtime_error
// whose what() is the UTF-8 text. QFAIL is reached only if nothing is thrown.
void TestDialogs::unopenableFolderThrows() {
    QFETCH(QString, given);
    QFETCH(QString, message);
    MakeTree();
    DataFolderDialog dialog;
    dialog.SetFolder(root_ + QStringLiteral("/Gamma"));
    try {
        dialog.SetFolder(root_ + u'/' + given);
        QFAIL("no error");
    } catch (const std::runtime_error& e) {
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }
    // Nothing moved.
    QCOMPARE(dialog.Folder(), QDir::toNativeSeparators(root_ + QStringLiteral("/Gamma")));
    // A failed SetFolder must leave both the dialog and the process working directory where they
    // were.
    QCOMPARE(QDir::currentPath(), root_ + QStringLiteral("/Gamma"));
}

// Several codes share a text, e.g. EACCES and EPERM. A code without its own text gives "E/A-Fehler
// " followed by the code number.
void TestDialogs::folderErrorTexts_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("ENOENT") << ENOENT << "Datei nicht gefunden";
    QTest::newRow("EACCES") << EACCES << "Zugriff verweigert";
    QTest::newRow("EPERM") << EPERM << "Zugriff verweigert";
    QTest::newRow("ENOTDIR") << ENOTDIR << "Ungültiger Dateiname";
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << "Ungültiger Dateiname";
    QTest::newRow("EMFILE") << EMFILE << "Zu viele geöffnete Dateien";
    QTest::newRow("EIO") << EIO << QStringLiteral("E/A-Fehler %1").arg(EIO);
}

void TestDialogs::folderErrorTexts() {
    QFETCH(int, code);
    QFETCH(QString, text);
    // generic_category makes the int be read as an errno value, which matches the constants in the
    // data rows.
    QCOMPARE(QString::fromStdString(
                 kv4gui::FolderErrorText(std::error_code(code, std::generic_category()))),
             text);
}

// The way is an int: 0 OK button, 1 close box, 2 Escape. The switch sends every other value to
// Escape.
void TestDialogs::everyCloseAccepts_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("OK button") << 0;
    QTest::newRow("close box") << 1;
    QTest::newRow("Escape") << 2;
}

// Every way must yield Accepted, including Escape and the close box, which reject a plain QDialog.
void TestDialogs::everyCloseAccepts() {
    QFETCH(int, way);
    MakeTree();
    DataFolderDialog dialog;
    dialog.SetFolder(root_);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Kornavis Daten"));
    QCOMPARE(Widget<QPushButton>(dialog, "okButton")->text(), QStringLiteral("OK"));
    bool exposed = false;
    const int result = ExecAnswered(
        dialog,
        [&dialog, way] {
            switch (way) {
                case 0:
                    QTest::mouseClick(Widget<QPushButton>(dialog, "okButton"), Qt::LeftButton);
                    break;
                case 1:
                    dialog.close();
                    break;
                default:
                    QTest::keyClick(&dialog, Qt::Key_Escape);
                    break;
            }
        },
        exposed);
    QVERIFY(exposed);
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    // Closing by any route keeps the folder set before exec.
    QCOMPARE(dialog.Folder(), QDir::toNativeSeparators(root_));
}

void TestDialogs::driveListHoldsRootAndSelectsVolume() {
    MakeTree();
    DataFolderDialog dialog;
    QComboBox* drives = Widget<QComboBox>(dialog, "driveCombo");
    QVERIFY(drives->count() >= 1);
#ifdef Q_OS_WIN
    // The machine's drive letters, as Windows lists them (Wine: C: and Z:).
    const QFileInfoList letters = QDir::drives();
    // On Windows the combo must list QDir::drives in the same order, with native separators.
    QCOMPARE(drives->count(), letters.size());
    for (int i = 0; i < drives->count(); ++i)
        QCOMPARE(drives->itemText(i), QDir::toNativeSeparators(letters[i].absolutePath()));
    dialog.SetFolder(root_);
    QCOMPARE(drives->currentText(), QDir::toNativeSeparators(DriveRoot(root_)));
    // Opening a bare drive root must work and must report it with native separators.
    dialog.SetFolder(DriveRoot(root_));
    QCOMPARE(dialog.Folder(), QDir::toNativeSeparators(DriveRoot(root_)));
#else
    // On other systems the first combo entry is always "/".
    QCOMPARE(drives->itemText(0), QStringLiteral("/"));

    dialog.SetFolder(root_);
    const QString volume = drives->currentText();
    // The selected volume must contain root_. For "/" no separator is added; otherwise '/' is
    // appended, so that "/tm" would not match "/tmp/...".
    QVERIFY(root_ == volume ||
            root_.startsWith(volume == QStringLiteral("/") ? volume : volume + '/'));
    // No other listed volume holds the folder more closely.
    for (int i = 0; i < drives->count(); ++i) {
        const QString other = drives->itemText(i);
        if (other.size() > volume.size())
            QVERIFY2(!root_.startsWith(other + '/'), qPrintable(other));
    }

    // Opening "/" selects the first entry, which is "/".
    dialog.SetFolder(QStringLiteral("/"));
    QCOMPARE(drives->currentIndex(), 0);
    QCOMPARE(dialog.Folder(), QStringLiteral("/"));
#endif
}

void TestDialogs::otherDriveSwitchesList() {
    MakeTree();
    DataFolderDialog dialog;
    QComboBox* drives = Widget<QComboBox>(dialog, "driveCombo");
#ifdef Q_OS_WIN
    // Another drive letter opens the folder current on that drive; choosing
    // the list's own drive changes nothing.
    dialog.SetFolder(root_);
    // Reselecting the current index must not reopen anything, so Folder() stays at root_.
    const int treeDrive = drives->currentIndex();
    drives->setCurrentIndex(treeDrive);
    QCOMPARE(dialog.Folder(), QDir::toNativeSeparators(root_));
    int other = -1;
    for (int i = 0; i < drives->count() && other < 0; ++i)
        if (i != treeDrive && QFileInfo(drives->itemData(i).toString()).isReadable()) other = i;
    if (other < 0) QSKIP("only one drive");
    drives->setCurrentIndex(other);
    // Only the drive letter and colon are compared, because the folder current on that drive is
    // unknown.
    QCOMPARE(dialog.Folder().left(2), drives->itemText(other).left(2));
    QCOMPARE(QDir::toNativeSeparators(QDir::currentPath()).left(2),
             drives->itemText(other).left(2));
#else
    // A volume mounted at <tree>/Gamma, so the test opens no folder outside its tree.
    const QString gamma = root_ + QStringLiteral("/Gamma");
    // The item's text is the native form and its data is the '/' path, matching how the dialog's
    // own entries are compared above.
    drives->addItem(QDir::toNativeSeparators(gamma), gamma);
    const int gammaDrive = drives->count() - 1;
    const QString acker = root_ + QStringLiteral("/Äcker Daten");
    dialog.SetFolder(acker);
    const int treeDrive = drives->currentIndex();
    // "Äcker Daten" is not below Gamma, so the added entry must not be selected.
    QVERIFY(treeDrive != gammaDrive);

    // Choosing the drive the list is on changes nothing.
    drives->setCurrentIndex(treeDrive);
    QCOMPARE(dialog.Folder(), QDir::toNativeSeparators(acker));

    // Switching to the added entry opens its path and makes it the working directory.
    drives->setCurrentIndex(gammaDrive);
    QCOMPARE(dialog.Folder(), QDir::toNativeSeparators(gamma));
    QCOMPARE(QDir::currentPath(), gamma);
    QCOMPARE(Widget<QLineEdit>(dialog, "folderEdit")->text(),
             QDir::toNativeSeparators(acker));  // a drive change leaves it

    // Leaving the volume through the list shows the drive the list is on now.
    QVERIFY(kv4guitest::ShowActive(dialog));
    // With Gamma open, root_ appears in the path part of the list, so double-clicking it leaves
    // the added volume.
    QListWidgetItem* up = ItemFor(Widget<kv4gui::FolderList>(dialog, "folderList"), root_);
    QVERIFY(up);
    DoubleClick(Widget<kv4gui::FolderList>(dialog, "folderList"), up);
    QCOMPARE(dialog.Folder(), QDir::toNativeSeparators(root_));
    // The combo follows the list back to the tree's drive, and going down into Gamma selects the
    // added entry again.
    QCOMPARE(drives->currentIndex(), treeDrive);
    QListWidgetItem* down = ItemFor(Widget<kv4gui::FolderList>(dialog, "folderList"), gamma);
    QVERIFY(down);
    DoubleClick(Widget<kv4gui::FolderList>(dialog, "folderList"), down);
    QCOMPARE(drives->currentIndex(), gammaDrive);
#endif
}

// A volume mounted at <tree>/Gam does not hold <tree>/Gamma.
void TestDialogs::folderExtendingADrivesNameIsNotOnIt() {
    // Mount points must be matched on whole folder names: "/r/Gam" is a string prefix of
    // "/r/Gamma" but does not hold it.
    MakeTree();
    DataFolderDialog dialog;
    QComboBox* drives = Widget<QComboBox>(dialog, "driveCombo");
    const QString gamma = root_ + QStringLiteral("/Gamma");
    dialog.SetFolder(gamma);
    // The selection is recorded before "Gam" is added, so it reflects only the real volumes.
    const int treeDrive = drives->currentIndex();
    const QString gam = root_ + QStringLiteral("/Gam");
    drives->addItem(QDir::toNativeSeparators(gam), gam);
    // Opening root_ and then gamma again makes the dialog choose a volume anew with the extra
    // entry present.
    dialog.SetFolder(root_);
    dialog.SetFolder(gamma);
    QCOMPARE(drives->currentIndex(), treeDrive);
    QCOMPARE(dialog.Folder(), QDir::toNativeSeparators(gamma));
}

// QTEST_MAIN provides main, creates the application object the dialogs need, and runs each private
// slot as a test, with init and cleanup around each one.
QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
