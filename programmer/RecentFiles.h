#pragma once
// File > Recent files: the last files the window opened or saved (data files and images),
// newest first, kept in the window's settings file across runs.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;

namespace okran {

class RecentFiles : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxFiles = 10;

    // Fills `menu` with the files, greying those that are gone each time it opens; choosing an
    // entry calls `open` with its path.
    RecentFiles(QMenu* menu, std::function<void(const QString& path)> open);

    // Puts `path` first, dropping an older entry of it and the entries beyond the tenth.
    void add(const QString& path);
    void clear();
    QStringList files() const;
    // Opens `path` as its entry in the menu does (the start panel's entries).
    void open(const QString& path) { open_(path); }

    // The menu's texts in the window's language (0 Russian, 1 English).
    void setLanguage(int languageFlag);

signals:
    // The list was stored anew (a file added, the list cleared) and the menu shows it.
    void changed();

private:
    void fillMenu();
    // Greys the entries whose file is gone (and not those that came back).
    void showFilesPresent();
    void store(const QStringList& files);

    QMenu* menu_;
    std::function<void(const QString&)> open_;
    int languageFlag_ = 0;
};

} // namespace okran
