// The programmer window's files when the file system does not play along: a file removed
// between the dialog and the read, a folder, a FIFO or a device where a file should be, a
// folder that takes no file, a full disk. Each gets its message; the window stays with its
// data, the thing in the file's place is left as it was, and the next save works.
#include "FileSizeLimit.h"
#include "WindowFixture.h"

#include "DataFile.h"
#include "FileIo.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

#include <sys/stat.h>

using namespace okran;
using namespace okran::test;

namespace {

enum class Command { OpenData, OpenRaw, SaveAsData, SaveAsRaw, Print, ReadChip };
enum class Target {
    Missing,    // named in the dialog, gone when read
    Folder,     // a folder in the file's place
    Fifo,       // a FIFO nobody writes to or reads from
    DevNull,    // an empty device
    DevFull,    // a device that takes nothing
    GoneFolder, // the file's folder is gone
    FullDisk,   // an older file in the place, and no room for the new one
    ReadOnly,   // an older file in the place that the user made read-only
};

const QString kDataFilter = QStringLiteral("файл данных(*.okr)");
const QString kRawFilter = QStringLiteral("бинарный файл(*.bin)");
const QString kCannotOpen = QStringLiteral("Error: cannot open the file");
const QString kCannotRead = QStringLiteral("Error: cannot read the file");
const QString kCannotCreate = QStringLiteral("Failed to create file");
const QString kNoReport = QStringLiteral("Cannot create report.txt");
const QString kNoWorkingFile =
    QStringLiteral("Cannot create the chip's working file in the current folder");
const std::vector<std::uint8_t> kOldBytes(3000, 0x42);

bool isFifo(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

} // namespace

Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(Target)

class FileFaultsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_; // the current and the documents folder
    QString oldFolder_;

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        oldFolder_ = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_->path()));
        // A report of data without a file goes to the documents folder.
        setDocumentsFolder(dir_->path());
        storeLanguage(1);
    }
    void cleanup() {
        QDir::setCurrent(oldFolder_);
        dir_.reset();
    }

    void faultKeepsTheWindowAndTheFile_data() {
        QTest::addColumn<Command>("command");
        QTest::addColumn<Target>("target");
        QTest::addColumn<QString>("message");
        QTest::newRow("open: data file removed after the dialog")
            << Command::OpenData << Target::Missing << kCannotOpen;
        QTest::newRow("open: data file is a folder")
            << Command::OpenData << Target::Folder << kCannotOpen;
        QTest::newRow("open: data file is a FIFO")
            << Command::OpenData << Target::Fifo << kCannotOpen;
        QTest::newRow("open: data file is /dev/null")
            << Command::OpenData << Target::DevNull << kCannotRead;
        QTest::newRow("open: image removed after the dialog")
            << Command::OpenRaw << Target::Missing << kCannotOpen;
        QTest::newRow("open: image is a FIFO") << Command::OpenRaw << Target::Fifo << kCannotOpen;
        QTest::newRow("save: onto a folder")
            << Command::SaveAsData << Target::Folder << kCannotCreate;
        QTest::newRow("save: onto a FIFO") << Command::SaveAsData << Target::Fifo << kCannotCreate;
        QTest::newRow("save: onto /dev/full")
            << Command::SaveAsData << Target::DevFull << kCannotCreate;
        QTest::newRow("save: into a folder that is gone")
            << Command::SaveAsData << Target::GoneFolder << kCannotCreate;
        QTest::newRow("save: full disk")
            << Command::SaveAsData << Target::FullDisk << kCannotCreate;
        QTest::newRow("save image: full disk")
            << Command::SaveAsRaw << Target::FullDisk << kCannotCreate;
        QTest::newRow("save: onto a read-only file")
            << Command::SaveAsData << Target::ReadOnly << kCannotCreate;
        QTest::newRow("save image: onto a read-only file")
            << Command::SaveAsRaw << Target::ReadOnly << kCannotCreate;
        // A report never replaces what has its name (PrintReportTest): only a full disk stops it.
        QTest::newRow("report: full disk") << Command::Print << Target::FullDisk << kNoReport;
        QTest::newRow("chip read: the working folder is gone")
            << Command::ReadChip << Target::GoneFolder << kNoWorkingFile;
    }
    void faultKeepsTheWindowAndTheFile() {
        QFETCH(Command, command);
        QFETCH(Target, target);
        QFETCH(QString, message);
        Window window;
        QStringList opened; // files handed to the text editor
        window->openTextFile = [&](const QString& file) { opened << file; };

        // A new type-0 controller with an edit nobody has saved.
        QTest::mouseClick(window->ToolButton1, Qt::LeftButton);
        window->model().keys[5] = KeyCode::fromMemory(1, 2, 3);
        window->DataModified = true;
        const ControllerModel before = window->model();

        // The file the command reads or writes, and what stands in its place.
        const bool report = command == Command::Print;
        QString file = QDir::current().filePath(report ? QStringLiteral("report.txt")
                                                       : QStringLiteral("file.okr"));
        switch (target) {
        case Target::Missing:
            break;
        case Target::Folder:
            QVERIFY(QDir().mkdir(file));
            break;
        case Target::Fifo:
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
            break;
        case Target::DevNull:
            file = QStringLiteral("/dev/null");
            break;
        case Target::DevFull:
            file = QStringLiteral("/dev/full");
            break;
        case Target::GoneFolder:
            if (command == Command::ReadChip) {
                QVERIFY(QDir(window.images.path()).removeRecursively());
            } else {
                file = dir_->filePath(QStringLiteral("gone/file.okr"));
            }
            break;
        case Target::FullDisk:
            QVERIFY(writeFileReplacing(QFile::encodeName(file).toStdString(), kOldBytes).empty());
            break;
        case Target::ReadOnly:
            QVERIFY(writeFileReplacing(QFile::encodeName(file).toStdString(), kOldBytes).empty());
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
            break;
        }
        const QFileInfo placeBefore(file);

        {
            std::optional<FileSizeLimit> fullDisk;
            if (target == Target::FullDisk) fullDisk.emplace(1000);
            switch (command) {
            case Command::OpenData:
            case Command::OpenRaw:
                window.prompts.answers << Prompts::Answer::No; // keep the unsaved edit
                window.prompts.files.enqueue(
                    {file, command == Command::OpenRaw ? kRawFilter : kDataFilter});
                QTest::mouseClick(window->ToolButton2, Qt::LeftButton);
                break;
            case Command::SaveAsData:
            case Command::SaveAsRaw:
                window.prompts.files.enqueue(
                    {file, command == Command::SaveAsRaw ? kRawFilter : kDataFilter});
                if (placeBefore.exists() || placeBefore.isSymLink())
                    window.prompts.answers << Prompts::Answer::Yes; // overwrite
                clickMenuItem(window->MFile, window->N3);
                break;
            case Command::Print:
                clickMenuItem(window->MFile, window->N4);
                break;
            case Command::ReadChip:
                window.prompts.answers << Prompts::Answer::No; // keep the unsaved edit
                clickMenuItem(window->MCmd_Read, window->N24c162);
                break;
            }
        }

        QVERIFY2(window.prompts.lastText().startsWith(message),
                 qPrintable(shownTexts(window.prompts).join('|')));
        QVERIFY(window->isVisible());
        QVERIFY(window->model() == before);
        QVERIFY(!window->HasFileName);
        QVERIFY(opened.isEmpty());
        if (command == Command::ReadChip) QVERIFY(window.emulator->packets().empty());
        // What stood in the file's place is still there, as it was; nothing was left beside it.
        const QFileInfo placeAfter(file);
        QCOMPARE(placeAfter.exists(), placeBefore.exists());
        QCOMPARE(placeAfter.isDir(), placeBefore.isDir());
        if (target == Target::Fifo) QVERIFY(isFifo(file));
        if (target == Target::FullDisk || target == Target::ReadOnly)
            QVERIFY(readFileStart(QFile::encodeName(file).toStdString(), 1 << 16).bytes ==
                    kOldBytes);
        if (target == Target::ReadOnly)
            QCOMPARE(QFileInfo(file).permissions() & (QFile::WriteOwner | QFile::ReadGroup),
                     QFile::ReadGroup);
        QStringList expected;
        if (target == Target::Folder || target == Target::Fifo || target == Target::FullDisk ||
            target == Target::ReadOnly)
            expected << QFileInfo(file).fileName();
        QCOMPARE(
            QDir(dir_->path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            expected);

        // The window goes on: the edit is saved where a file can go.
        QDir::setCurrent(dir_->path());
        window.prompts.clear();
        const QString good = dir_->filePath(QStringLiteral("good.okr"));
        window.prompts.files.enqueue({good, kDataFilter});
        clickMenuItem(window->MFile, window->N3);
        QCOMPARE(shownTexts(window.prompts), QStringList());
        QVERIFY(!window->DataModified);
        ControllerModel saved = programStartModel();
        QVERIFY(loadDataFile(QFile::encodeName(good).toStdString(), saved));
        QVERIFY(saved == before);
    }

    // Save onto the window's own file after the user made that file read-only: refused in the
    // window's language, the edit kept unsaved and the file as it was.
    void saveOntoItsFileMadeReadOnly_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("Russian") << 0 << QStringLiteral("Ошибка создания файла");
        QTest::newRow("English") << 1 << kCannotCreate;
    }
    void saveOntoItsFileMadeReadOnly() {
        QFETCH(int, language);
        QFETCH(QString, message);
        storeLanguage(language);
        Window window;
        QTest::mouseClick(window->ToolButton1, Qt::LeftButton);
        const QString file = QDir::current().filePath(QStringLiteral("file.okr"));
        window.prompts.files.enqueue({file, kDataFilter});
        clickMenuItem(window->MFile, window->N3);
        QVERIFY(window->HasFileName);
        const std::string path = QFile::encodeName(file).toStdString();
        const std::vector<std::uint8_t> saved = readFileStart(path, 1 << 16).bytes;
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));

        window->model().keys[5] = KeyCode::fromMemory(1, 2, 3);
        window->DataModified = true;
        window.prompts.clear();
        QTest::mouseClick(window->ToolButton3, Qt::LeftButton);

        QCOMPARE(window.prompts.lastText(), message);
        QVERIFY(window->DataModified);
        QVERIFY(readFileStart(path, 1 << 16).bytes == saved);
        QVERIFY(!(QFileInfo(file).permissions() & QFile::WriteOwner));
        QCOMPARE(QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("file.okr")});
    }
};

OKRAN_WINDOW_TEST_MAIN(FileFaultsTest)
#include "FileFaultsTest.moc"
