#include "app/Translations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace kv4gui {

bool InstallGermanQtTranslations(QApplication& app) {
    if (QLocale::system().language() != QLocale::German) return false;
    auto translator = std::make_unique<QTranslator>();
    // Installed on Windows, the texts lie beside the program (its Qt is
    // linked in and has no folder of its own); on Linux in the system's Qt.
    const QString name = QStringLiteral("qtbase_de");
    const bool loaded = translator->load(name, QApplication::applicationDirPath() +
                                                   QStringLiteral("/translations")) ||
                        translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!loaded || !QApplication::installTranslator(translator.get())) return false;
    // The application keeps the translator until it ends.
    translator.release()->setParent(&app);
    return true;
}

}  // namespace kv4gui
