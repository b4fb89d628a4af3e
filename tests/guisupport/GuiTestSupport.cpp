/*
 * Answers modal dialogs for window tests and records each dialog it sees. The same file has
 * helpers that press dialog buttons, show and activate windows, point the window at a registry
 * file and click worksheet cells. The hook object puts its own answerer in the modal seam in the
 * constructor and puts back the previous one in the destructor, so hooks nest and end in reverse
 * order. Answer records the dialog first. It then uses the front queued responder, or else a
 * message box's default or first button, or else a plain accept.
 */
#include "guisupport/GuiTestSupport.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <utility>
#ifdef Q_OS_WIN
#include <windows.h>

#include <QDir>
#include <QProcess>
#endif

#include "app/WorksheetView.h"

namespace kv4guitest {

ScopedModalHook::ScopedModalHook() {
    // The lambda captures this; the hook cannot be copied, so the pointer stays valid until the
    // destructor puts back the previous hook.
    previous_ = kv4gui::SetModalHook([this](QDialog& dialog) { return Answer(dialog); });
}

ScopedModalHook::~ScopedModalHook() { kv4gui::SetModalHook(std::move(previous_)); }

ScopedModalHook& ScopedModalHook::AnswerButton(const QString& text) {
    // The text is captured by value because the responder runs later, when a dialog appears.
    return Respond([text](QDialog& dialog) { return PressButton(dialog, text); });
}

ScopedModalHook& ScopedModalHook::Accept() {
    return Respond([](QDialog& dialog) {
        dialog.accept();
        // The result read after accept() is the dialog's accepted code, returned as the answer.
        return dialog.result();
    });
}

ScopedModalHook& ScopedModalHook::Reject() {
    return Respond([](QDialog& dialog) {
        dialog.reject();
        return dialog.result();
    });
}

ScopedModalHook& ScopedModalHook::Respond(Responder responder) {
    answers_.push_back(std::move(responder));
    return *this;
}

int ScopedModalHook::Answer(QDialog& dialog) {
    SeenDialog seen;
    seen.className = QString::fromLatin1(dialog.metaObject()->className());
    seen.title = dialog.windowTitle();
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    if (box) {
        seen.text = box->text();
        seen.detail = box->informativeText();
        if (box->defaultButton()) seen.preset = box->defaultButton()->text();
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons()) seen.buttons.push_back(button->text());
    }
    seen_.push_back(seen);
    // An index, not a reference: the responder may open a nested dialog whose Answer pushes to
    // seen_, and the vector can then reallocate.
    const std::size_t index = seen_.size() - 1;

    int result = 0;
    if (!answers_.empty()) {
        // Moved out and popped before the call, so a nested dialog opened by this responder takes
        // the next queued answer.
        Responder responder = std::move(answers_.front());
        answers_.pop_front();
        result = responder(dialog);
    } else if (box) {
        QAbstractButton* button = box->defaultButton();
        // Without a default button the first listed button is pressed; a box with no buttons
        // answers 0.
        if (!button && !box->buttons().isEmpty()) button = box->buttons().front();
        result = button ? PressButton(dialog, button->text()) : 0;
    } else {
        dialog.accept();
        result = dialog.result();
    }
    // The button pressed is recorded whichever path pressed it; other dialogs leave answer empty.
    if (box && box->clickedButton()) seen_[index].answer = box->clickedButton()->text();
    return result;
}

int PressButton(QDialog& dialog, const QString& text) {
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        // Hidden or disabled buttons are skipped because a user could not press them; the first
        // match wins.
        if (button->text() == text && button->isVisible() && button->isEnabled()) {
            button->click();
            return dialog.result();
        }
    }
    return -1;
}

bool ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    // Returns false when the window does not become active within the wait.
    return QTest::qWaitForWindowActive(&window);
}

bool UseRegistryFile(const QString& file) {
#ifdef Q_OS_WIN
    // Only Wine's ntdll exports wine_get_version, so its presence tells Wine from a real Windows.
    const bool underWine =
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    if (!underWine) return false;
    const auto reg = [](const QStringList& args) {
        QProcess process;
        process.start(QStringLiteral("reg.exe"), args);
        return process.waitForFinished(60000) && process.exitCode() == 0;
    };
    // The delete's result is ignored because the key may not exist yet; a missing file then leaves
    // the key removed.
    reg({QStringLiteral("delete"), QStringLiteral("HKCU\\Software\\Agrar"), QStringLiteral("/f")});
    return !QFile::exists(file) || reg({QStringLiteral("import"), QDir::toNativeSeparators(file)});
#else
    // Off Windows the path reaches the window through KV4_REGISTRY, encoded as the file system
    // expects.
    qputenv("KV4_REGISTRY", QFile::encodeName(file));
    return true;
#endif
}

void ClickCell(kv4gui::WorksheetView* grid, int col, int row) {
    // Scrolling first puts the cell in the viewport, so the centre of its rectangle is a point the
    // click can hit.
    grid->ScrollToCell(col, row);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->CellRect(col, row).center());
}

}  // namespace kv4guitest
