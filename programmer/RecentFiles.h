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

    // The menu's texts in the window's language (0 Russian, 1 English).
    void setLanguage(int languageFlag);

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
