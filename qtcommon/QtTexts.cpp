/*
 * Keeps at most one Qt translator installed, held in a static QPointer that becomes null if the
 * application deletes it. Each call first removes and deletes the previous translator.
 */
#include "QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <memory>

namespace okran {
namespace {

// The catalogue while installed; a child of the application, so it goes with it.
QPointer<QTranslator>& installed() {
    static QPointer<QTranslator> translator;
    return translator;
}

} // namespace

QString qtTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool useQtTexts(bool russian, const QString& folder) {
    if (QTranslator* old = installed()) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    if (!russian) return true;
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    // On a failed load the unique_ptr deletes the translator, so none stays installed.
    if (!translator->load(QStringLiteral("qtbase_ru"), folder)) return false;
    QCoreApplication::installTranslator(translator.get());
    installed() = translator.release();
    return true;
}

} // namespace okran
