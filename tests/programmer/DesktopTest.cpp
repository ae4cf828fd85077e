// What the window does for the desktop around its files: the title with the file's name and
// the modified mark, File > Recent files across a restart, files dropped onto the window, and
// each kind of file dialog starting in its own folder.
#include "WindowFixture.h"

#include "DataFile.h"
#include "FileIo.h"
#include "ImageDecoding.h"
#include "IniSettings.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

namespace okran {
namespace {

using Answer = Prompts::Answer;
using test::Window;

// The filter a queued file choice names picks the format the window writes or reads: b.bin, saved
// under kRawFilter in recentFilesOutliveTheWindow, opens later as a raw image.
const QString kDataFilter = QStringLiteral("файл данных(*.okr)");
const QString kRawFilter = QStringLiteral("бинарный файл(*.bin)");
// The question the window asks before anything replaces modified data; Open, a recent entry and a
// drop all ask it.
const QString kSaveQuestion = QStringLiteral("Data have been modified. Do you want to save?");

// Keys that differ only in their first byte, so key(1), key(5) or key(6) in the model tells which
// file was loaded.
KeyCode key(unsigned n) {
    return KeyCode::fromMemory(static_cast<std::uint8_t>(n), 0x22, 0x33);
}

// A data file of type 0 whose first key is `first`.
void writeDataFile(const QString& path, unsigned first) {
    // A fresh model of type 0; only its first key is set, so files written here differ in nothing
    // else.
    ControllerModel model = test::newModel(0);
    model.keys[0] = key(first);
    // writeFileReplacing returns an empty string when the write succeeded, so an empty result is
    // the pass.
    QVERIFY(
        writeFileReplacing(QFile::encodeName(path).toStdString(), encodeDataFile(model)).empty());
}

// The menu is found by object name; null if the window has none of that name, and callers
// dereference it.
QMenu* recentMenu(Window& window) {
    return window->findChild<QMenu*>(QStringLiteral("MFile_Recent"));
}

// The recent files' entries as the menu shows them when it opens: "name|tooltip|enabled".
QStringList recentEntries(Window& window) {
    QCoreApplication::processEvents(); // the menu is refilled once the command has returned
    QMenu* menu = recentMenu(window);
    // Emitting aboutToShow makes the window fill the menu as it does when the user opens it, so
    // the entries read below are current.
    emit menu->aboutToShow();
    QStringList entries;
    // Only actions that carry data are file entries; the clear command and separators have none
    // and are left out, so a cleared list reads as empty.
    for (const QAction* item : menu->actions())
        if (item->data().isValid())
            entries << item->text() + QLatin1Char('|') + item->toolTip() + QLatin1Char('|') +
                           (item->isEnabled() ? QLatin1Char('1') : QLatin1Char('0'));
    // For example "&2 c.okr|/tmp/x/c.okr|0": the accelerator number, the file name, the full path
    // as tooltip and 0 for a disabled entry.
    return entries;
}

// The menu is refilled first; the entry is matched by the full path in its data, and null comes
// back when no entry has it.
QAction* recentEntry(Window& window, const QString& path) {
    recentEntries(window);
    for (QAction* item : recentMenu(window)->actions())
        if (item->data().toString() == path) return item;
    return nullptr;
}

// Drops `paths` onto the window as a file manager does; true when the window took the drag.
bool dropFiles(Window& window, const QStringList& paths) {
    // The mime data lives on the stack for both events, which only point to it.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPoint place(100, 100);
    // The enter event goes first: a drop is sent only after the window accepts the drag, as a
    // desktop drag would deliver it.
    QDragEnterEvent enter(place, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&*window, &enter);
    // A refused enter means no drop at all; a list holding only notes.txt is refused this way.
    if (!enter.isAccepted()) return false;
    // The drop goes to the same point; QDropEvent takes a QPointF where QDragEnterEvent takes a
    // QPoint.
    QDropEvent drop(QPointF(place), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&*window, &drop);
    QCoreApplication::processEvents(); // the file is opened once the drop has returned
    // The drop's own acceptance is returned; whether the file opened is checked on the window by
    // the caller.
    return drop.isAccepted();
}

} // namespace

// Each test runs in a fresh temporary folder made current, with language 1 stored and no settings
// file, so the recent list starts empty and the dialogs start in a known folder.
class DesktopTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // The current folder before init, put back in cleanup.
    QString oldFolder_;

    // Paths inside this test's temporary folder, so files never collide between tests.
    QString path(const QString& name) const { return dir_->filePath(name); }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        oldFolder_ = QDir::currentPath();
        // Making the temporary folder current is what lets eachDialogKeepsItsFolder expect the
        // first Open and CSV export dialogs to start there.
        QDir::setCurrent(dir_->path());
        // Language 1 gives the English texts the titles and menus are compared against;
        // recentFilesKeepTheLastTen switches to the Russian ones by hand.
        test::storeLanguage(1);
        // The settings outlive a window, as the restart in recentFilesOutliveTheWindow shows, so
        // an earlier test's recent files would leak in without this.
        QFile::remove(settingsFilePath(QStringLiteral("okran_kx21.ini")));
    }
    void cleanup() {
        // The old folder is made current again before the temporary one is removed, so the process
        // never sits in a deleted folder.
        QDir::setCurrent(oldFolder_);
        dir_.reset();
    }

    // The title carries the file name and Qt's "[*]" placeholder, and the modified mark follows
    // DataModified.
    void titleNamesTheFileAndMarksUnsavedChanges() {
        Window window;
        // With no file open the title is the program's name alone, without a placeholder.
        QCOMPARE(window->windowTitle(), QStringLiteral("Program OKRAN_KX21"));
        writeDataFile(path("house_lenina12.okr"), 1);
        writeDataFile(path("house[*]2.okr"), 2);

        QVERIFY(window->openFileAtStart(path("house_lenina12.okr")));
        // "[*]" is where Qt puts the modified mark; the file name comes before the program's name.
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("house_lenina12.okr[*] — Program OKRAN_KX21"));
        QVERIFY(!window->isWindowModified());
        window->DataModified = true;
        // Setting DataModified alone turns on the window's modified state, with no other call.
        QVERIFY(window->isWindowModified());

        // Another file replaces the name; the title does not grow.
        window.prompts.answers << Answer::No;
        // Answered No to the save question, so the edits are dropped and the second file opens.
        QVERIFY(window->openFileAtStart(path("house[*]2.okr")));
        // The "[*]" inside the file name is doubled, the form Qt shows as a literal "[*]", so it
        // is not taken for the mark; the title is rebuilt, not appended to.
        QCOMPARE(window->windowTitle(), QStringLiteral("house[*][*]2.okr[*] — Program OKRAN_KX21"));
        QVERIFY(!window->isWindowModified());

        // The dialog that N3 opens will get saved.okr with the data filter, so the modified data
        // are saved there.
        window.prompts.files << Prompts::FileChoice{path("saved.okr"), kDataFilter};
        window->DataModified = true;
        test::clickMenuItem(window->MFile, window->N3);
        // After the save the title names the new file and the mark is off.
        QCOMPARE(window->windowTitle(), QStringLiteral("saved.okr[*] — Program OKRAN_KX21"));
        QVERIFY(!window->isWindowModified());
    }

    void recentFilesOutliveTheWindow() {
        // Three data files of type 0, all with key(1) first.
        for (const char* name : {"a.okr", "b.okr", "c.okr"})
            writeDataFile(path(QString::fromLatin1(name)), 1);
        {
            // The first window opens a, saves as b.bin through the raw filter, opens c, then a
            // again; reopening a moves it to the top rather than adding it twice.
            Window window;
            QCOMPARE(recentEntries(window), QStringList());
            test::pickType(window, 0);
            QVERIFY(window->openFileAtStart(path("a.okr")));
            window.prompts.files << Prompts::FileChoice{path("b.bin"), kRawFilter};
            test::clickMenuItem(window->MFile, window->N3);
            QVERIFY(window->openFileAtStart(path("c.okr")));
            // Leaves the list as a, c, b, most recent first.
            QVERIFY(window->openFileAtStart(path("a.okr")));
        }
        // With c gone its entry stays in place but is disabled, as the "|0" below shows.
        QFile::remove(path("c.okr"));

        Window window;
        test::pickType(window, 0);
        // Entries are numbered &1, &2, &3 as accelerators, tooltips hold the full path, and only
        // the missing file is disabled.
        QCOMPARE(recentEntries(window), (QStringList{"&1 a.okr|" + path("a.okr") + "|1",
                                                     "&2 c.okr|" + path("c.okr") + "|0",
                                                     "&3 b.bin|" + path("b.bin") + "|1"}));
        QVERIFY(!recentEntry(window, path("c.okr"))->isEnabled());

        // Chosen with unsaved data: the save question first, as Open asks it; Cancel keeps all.
        window->model().keys[0] = key(9);
        window->DataModified = true;
        // Cancel to the save question: neither the model, the key typed in nor the no-file state
        // change.
        window.prompts.answers << Answer::Cancel;
        test::clickMenuItem(recentMenu(window), recentEntry(window, path("b.bin")));
        QCOMPARE(test::shownTexts(window.prompts), QStringList{kSaveQuestion});
        QCOMPARE(window->model().keys[0], key(9));
        // The window still has no file name, so nothing was opened.
        QVERIFY(!window->HasFileName);

        // No drops the edits; b.bin opens as a raw image and its model is a's, key(1), saved as
        // raw by the first window.
        window.prompts.answers << Answer::No;
        test::clickMenuItem(recentMenu(window), recentEntry(window, path("b.bin")));
        QCOMPARE(window->CurrentFileName, path("b.bin"));
        QCOMPARE(window->CurrentFileFormat, FileFormat::RawImage);
        QCOMPARE(window->model().keys[0], key(1));
        // The file just opened moves to the top of the list.
        QCOMPARE(recentEntries(window).value(0), "&1 b.bin|" + path("b.bin") + "|1");

        // The clear command is found by object name and carries the English caption.
        QAction* clear = window->findChild<QAction*>(QStringLiteral("MFile_RecentClear"));
        QCOMPARE(clear->text(), QStringLiteral("&Clear list"));
        test::clickMenuItem(recentMenu(window), clear);
        QCOMPARE(recentEntries(window), QStringList());
        // A new window starts with the list still empty, so clearing also reaches the stored
        // settings.
        Window restarted;
        QCOMPARE(recentEntries(restarted), QStringList());
    }

    void recentFilesKeepTheLastTen() {
        Window window;
        // The language box is moved from item 1 to item 0 with the keyboard; the recent menu and
        // its clear command then show Russian captions.
        test::pickWithKeys(window->ComboBox1, 1, 0);
        QCOMPARE(recentMenu(window)->title(), QStringLiteral("Последние &файлы"));
        QCOMPARE(window->findChild<QAction*>(QStringLiteral("MFile_RecentClear"))->text(),
                 QStringLiteral("&Очистить список"));
        // Twelve files opened in turn, f0 to f11.
        for (int i = 0; i < 12; ++i) {
            const QString name = path(QStringLiteral("f%1.okr").arg(i));
            writeDataFile(name, 1);
            QVERIFY(window->openFileAtStart(name));
        }
        const QStringList entries = recentEntries(window);
        // Only the last ten are kept: f11 first, f2 last; f0 and f1 are dropped.
        QCOMPARE(entries.size(), 10);
        QVERIFY(entries.front().startsWith(QStringLiteral("&1 f11.okr|")));
        // The tenth entry gets "&0", the digit after 9 on the keyboard.
        QVERIFY(entries.back().startsWith(QStringLiteral("&0 f2.okr|")));
    }

    void droppedFilesOpenAsOpenOpensThem() {
        // The data file has key(5) and the raw image key(6), so the model tells which drop was
        // opened.
        writeDataFile(path("dropped.okr"), 5);
        ControllerModel image = test::newModel(0);
        image.keys[0] = key(6);
        // A raw image of a 24C16 chip of type 0, named with an upper-case .BIN extension, which
        // still opens as a raw image below.
        QVERIFY(writeFileReplacing(QFile::encodeName(path("dropped.BIN")).toStdString(),
                                   *saveImage(0, ChipKind::C24C16, image))
                    .empty());
        QFile text(path("notes.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.close();

        Window window;
        test::pickType(window, 0);
        // A drag of only a text file is refused at the enter event.
        QVERIFY(!dropFiles(window, {path("notes.txt")}));

        // A mix is taken: the text file is passed over and the data file opens, with no question
        // and no message.
        QVERIFY(dropFiles(window, {path("notes.txt"), path("dropped.okr")}));
        QCOMPARE(window->CurrentFileName, path("dropped.okr"));
        QCOMPARE(window->model().keys[0], key(5));
        QCOMPARE(window->windowTitle(), QStringLiteral("dropped.okr[*] — Program OKRAN_KX21"));
        QVERIFY(window.prompts.shown.isEmpty());

        window->DataModified = true;
        // With modified data a drop asks the save question as Open does; Cancel keeps the current
        // file and its edits.
        window.prompts.answers << Answer::Cancel;
        QVERIFY(dropFiles(window, {path("dropped.BIN")}));
        QCOMPARE(test::shownTexts(window.prompts), QStringList{kSaveQuestion});
        QCOMPARE(window->CurrentFileName, path("dropped.okr"));
        QVERIFY(window->DataModified);

        window.prompts.answers << Answer::No;
        // Answered No, the image replaces the model and the data are no longer modified.
        QVERIFY(dropFiles(window, {path("dropped.BIN")}));
        QCOMPARE(window->CurrentFileName, path("dropped.BIN"));
        QCOMPARE(window->CurrentFileFormat, FileFormat::RawImage);
        QCOMPARE(window->model().keys[0], key(6));
        QVERIFY(!window->DataModified);
    }

    // Restore backup… starts in the backup folder; Save As then still starts where the data
    // files were, and the CSV dialogs keep a folder of their own.
    void eachDialogKeepsItsFolder() {
        // customers holds the data file and tables the CSV, so each dialog's remembered folder can
        // be told apart.
        QDir(dir_->path()).mkpath(QStringLiteral("customers"));
        QDir(dir_->path()).mkpath(QStringLiteral("tables"));
        const QString customer = path("customers/house.okr");
        writeDataFile(customer, 1);

        Window window;
        test::pickType(window, 0);
        window.prompts.files << Prompts::FileChoice{customer, kDataFilter};
        // Open's dialog starts in the current folder, the temporary folder here.
        test::clickMenuItem(window->MFile, window->MFile_Open);
        QCOMPARE(window.prompts.dialogs.back().dialog.folder, dir_->path());

        window.prompts.files << Prompts::FileChoice{path("tables/house.csv"),
                                                    QStringLiteral("CSV (*.csv)")};
        // The first CSV dialog also starts in the current folder; it picks tables, which it keeps
        // from now on.
        test::clickMenuItem(window->MFile, window->MFile_ExportCsv);
        QCOMPARE(window.prompts.dialogs.back().dialog.folder, dir_->path());

        // A backup to restore: one write of the chip keeps it.
        window.emulator->insertChip(emu::blankChip(ChipKind::C24C16));
        test::clickMenuItem(window->MCmd_Write, window->N24c163);
        const QStringList kept = QDir(window.backups.path()).entryList(QDir::Files);
        QCOMPARE(kept.size(), 1);
        window.prompts.files << Prompts::FileChoice{QDir(window.backups.path()).filePath(kept[0]),
                                                    QStringLiteral("backup (*.bin)")};
        test::clickMenuItem(window->MFile, window->MFile_RestoreBackup);
        // Restore backup starts in the backups folder, not where the data file was opened.
        QCOMPARE(window.prompts.dialogs.back().dialog.folder, window.backups.path());

        test::clickMenuItem(window->MFile, window->N3);
        // The dialog N3 opens still starts in customers, where Open took the data file from, so
        // Restore backup did not move it.
        QCOMPARE(window.prompts.dialogs.back().dialog.folder, path("customers"));
        test::clickMenuItem(window->MFile, window->MFile_ImportCsv);
        // The CSV import starts in tables, where the export chose its file.
        QCOMPARE(window.prompts.dialogs.back().dialog.folder, path("tables"));
    }
};

} // namespace okran

OKRAN_WINDOW_TEST_MAIN(okran::DesktopTest)
#include "DesktopTest.moc"
