/*
 * Keeps the recent-files list under one key of an INI file and rebuilds the menu from it. add and
 * clear go through store, which writes the list and queues fillMenu. fillMenu reads the file
 * again, numbers the entries, adds Clear list, greys the entries whose file is missing and emits
 * changed. Every read goes back to the file, so the menu shows what was stored.
 */
#include "RecentFiles.h"

#include "IniSettings.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace okran {
namespace {

const QString kSettingsFile = QStringLiteral("okran_kx21.ini");
const QString kFilesKey = QStringLiteral("recent/files");

// Flag 0 gives Russian; any other value gives English.
QString text(int languageFlag, const char* russian, const char* english) {
    return QString::fromUtf8(languageFlag == 0 ? russian : english);
}

} // namespace

RecentFiles::RecentFiles(QMenu* menu, std::function<void(const QString& path)> open)
    : QObject(menu), menu_(menu), open_(std::move(open)) {
    menu_->setObjectName(QStringLiteral("MFile_Recent"));
    menu_->setToolTipsVisible(true);
    // A file may have gone or come back since the list was made.
    connect(menu_, &QMenu::aboutToShow, this, &RecentFiles::showFilesPresent);
    setLanguage(0);
    fillMenu();
}

void RecentFiles::setLanguage(int languageFlag) {
    languageFlag_ = languageFlag;
    menu_->setTitle(text(languageFlag, "Последние &файлы", "Recent &files"));
    fillMenu();
}

QStringList RecentFiles::files() const {
    const QSettings settings(settingsFilePath(kSettingsFile), QSettings::IniFormat);
    // Caps the list at kMaxFiles even if the file holds more entries.
    return settings.value(kFilesKey).toStringList().mid(0, kMaxFiles);
}

void RecentFiles::add(const QString& path) {
    QStringList list = files();
    // Removing the path before prepending keeps entries unique. For example, [a, b, c] with add(b)
    // gives [b, a, c].
    list.removeAll(path);
    list.prepend(path);
    store(list.mid(0, kMaxFiles));
}

void RecentFiles::clear() {
    store({});
}

void RecentFiles::store(const QStringList& list) {
    const QString path = settingsFilePath(kSettingsFile);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(kFilesKey, list);
    settings.sync();
    // Queued: the entry that asked for this may be running its own signal.
    QMetaObject::invokeMethod(this, &RecentFiles::fillMenu, Qt::QueuedConnection);
}

void RecentFiles::fillMenu() {
    menu_->clear();
    const QStringList list = files();
    int number = 0;
    for (const QString& path : list) {
        QAction* item = menu_->addAction(
            QStringLiteral("&%1 %2")
                .arg(++number % 10)
                .arg(QFileInfo(path).fileName().replace(QLatin1Char('&'), QStringLiteral("&&"))));
        item->setToolTip(path);
        // The data marks the action as a file entry. showFilesPresent skips the separator and
        // Clear list because their data is invalid.
        item->setData(path);
        connect(item, &QAction::triggered, this, [this, path] { open_(path); });
    }
    menu_->addSeparator();
    QAction* clearItem = menu_->addAction(text(languageFlag_, "&Очистить список", "&Clear list"));
    clearItem->setObjectName(QStringLiteral("MFile_RecentClear"));
    clearItem->setEnabled(!list.isEmpty());
    connect(clearItem, &QAction::triggered, this, &RecentFiles::clear);
    showFilesPresent();
    emit changed();
}

void RecentFiles::showFilesPresent() {
    // A file that is gone stays listed, greyed, until the list is cleared.
    for (QAction* item : menu_->actions())
        if (item->data().isValid()) item->setEnabled(QFileInfo(item->data().toString()).isFile());
}

} // namespace okran
