// The file commands, the conversion menu, the report and the code filling of the programmer
// window, run through its tool buttons and menus with scripted prompts and file dialogs.
#include "FileSizeLimit.h"
#include "WindowFixture.h"

#include "ChipBackups.h"
#include "Conversion.h"
#include "DataFile.h"
#include "FileIo.h"
#include "ImageDecoding.h"
#include "Layouts.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstring>
#include <functional>
#include <optional>

namespace okran {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Answer = Prompts::Answer;

const QString kDataFilter = QStringLiteral("data file(*.okr)");
const QString kRawFilter = QStringLiteral("binary file(*.bin)");
const QString kFixtures = QStringLiteral(OKRAN_FIXTURES_DIR "/report/");

// Reads at most 1 << 20 = 1048576 bytes, far more than any file these tests write, so every file
// comes back whole and can be compared byte for byte with an encoded record or image.
Bytes readBytes(const QString& path) {
    return readFileStart(QFile::encodeName(path).toStdString(), 1 << 20).bytes;
}

// The encode-and-write call reports an error as a non-empty string, so an empty result means the
// file was replaced. A failed QVERIFY returns only from this helper, not from the calling test.
void writeBytes(const QString& path, const Bytes& bytes) {
    QVERIFY(writeFileReplacing(QFile::encodeName(path).toStdString(), bytes).empty());
}

// The low byte of n goes first and the next byte second, with the third byte fixed. Keys built
// from different values below 0x10000 therefore differ; for example, key(479) and key(480) are
// distinct.
KeyCode key(unsigned n) {
    return KeyCode::fromMemory(static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                               0x5A);
}

// A model of `type` whose keys, codes and extra keys all hold something.
ControllerModel filledModel(ControllerType type) {
    // Starting from the program's start model and then resetting to `type` leaves the fields not
    // set below as a reset gives them. Every key slot is then set to key(i), every code to 0x1234,
    // and every extra key to key(0x7000 + g), so clearing or keeping any single slot is visible in
    // a comparison.
    ControllerModel model = programStartModel();
    resetModel(model, type);
    for (int i = 0; i < kKeySlots; ++i)
        model.keys[i] = key(static_cast<unsigned>(i));
    for (int a = 0; a < kCodeSlots; ++a)
        model.individualCodes[a] = 0x1234;
    for (int g = 0; g < kExtraKeySlots; ++g)
        model.extraKeys[g] = key(0x7000u + g);
    model.masterKey = key(0x8000);
    model.configFlags = 0xFF;
    return model;
}

// The earlier, shorter record: 2400 key slots and 7 extra keys, the other fields as they are.
Bytes shortForm(const ControllerModel& model) {
    // The record is cut from the full encoding in three pieces, assuming the first 9600 bytes hold
    // the 2400 keys the comment names, which is four bytes per key.
    const Bytes full = encodeDataFile(model);
    // Keeps bytes 0 to 9599, the first 2400 key slots.
    Bytes out(full.begin(), full.begin() + 9600);
    // Drops the 1120 bytes from 9600 to 10719, which are 280 more keys at four bytes each. It then
    // keeps 10720 up to 11148, which is 11120 plus 28 bytes, or seven four-byte extra keys.
    out.insert(out.end(), full.begin() + 10720, full.begin() + 11120 + 28);
    // Skips the 84 bytes from 11148 to 11231 and keeps everything from 11232 to the end unchanged.
    out.insert(out.end(), full.begin() + 11232, full.end());
    return out;
}

using test::FileSizeLimit;

// Each slot runs against a fresh window and a fresh temporary folder made in init, and cleanup
// tears them down in reverse order. No state passes from one test to the next.
class FileCommandsTest : public QObject {
    Q_OBJECT

private:
    // This folder is made the process's current folder in init, so path() names and the report
    // written beside an opened file land here.
    std::unique_ptr<QTemporaryDir> dir_; // the current folder
    QString oldFolder_;
    std::unique_ptr<test::Window> window_;
    // init replaces the window's text-editor hook with a lambda that only appends the file name
    // here, so no editor is started and the print tests can check what would have been opened.
    QStringList opened_; // files handed to the text editor

    TForm1& form() { return **window_; }
    ScriptedPrompts& prompts() { return window_->prompts; }
    QString path(const QString& name) const { return dir_->filePath(name); }

    // Picks a type-list entry with the keyboard, as a user does.
    void pickType(ControllerType type) {
        QComboBox* box = form().CBox2;
        // When the wanted entry is already current, pressing keys would not move the list and
        // would fire no change. The handler is called directly instead, so the rest of the test
        // sees the same effect as a real pick.
        if (box->currentIndex() == type) {
            form().CBox2Change(type); // the list reports only a change of entry
            return;
        }
        // Moves from the current index to `type` with key presses. The comparison after it catches
        // a list whose order or length differs from what the type numbers assume.
        test::pickWithKeys(box, box->currentIndex(), type);
        QCOMPARE(box->currentIndex(), type);
    }

    void clickMenu(QMenu* menu, QAction* item) {
        // Clicking a disabled menu item would do nothing silently. Failing here with the item's
        // name shows which command the window left off.
        QVERIFY2(item->isEnabled(), qPrintable(item->objectName() + " is disabled"));
        test::clickMenuItem(menu, item);
    }

    void clickButton(QToolButton* button) {
        // The same guard as for menu items: a disabled tool button fails the test by name instead
        // of ignoring the click.
        QVERIFY2(button->isEnabled(), qPrintable(button->objectName() + " is disabled"));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QAction* conversion(const char* action) {
        // Returns null when no action of that object name exists. The conversion test checks for
        // null before clicking.
        return form().findChild<QAction*>(QLatin1String(action));
    }

    // A new model of `type`, whatever the window held.
    void newModel(ControllerType type) {
        // With the modified flag cleared first, New does not ask the save question, so a caller
        // needs no queued answer. Any answer it had queued would stay for the next prompt.
        form().DataModified = false;
        pickType(type);
        clickButton(form().ToolButton1);
    }

    void open(const QString& file, const QString& filter) {
        // Queues the file and filter the scripted open dialog returns, then presses the tool
        // button the tests use as Open. A test that clicks without queuing a file gets a cancelled
        // dialog.
        prompts().files.enqueue({file, filter});
        clickButton(form().ToolButton2);
    }

    QString shownPage() {
        // Returns an empty name while the page control is hidden, so a comparison against a page
        // name fails rather than reading a page that is not shown.
        return form().PageControl1->isHidden() ? QString()
                                               : form().PageControl1->currentWidget()->objectName();
    }
    bool enabled(const char* name) { return test::isEnabled(&form(), name); }
    QString lastText() { return prompts().lastText(); }

private slots:
    void init() {
        // A fresh temporary folder per test keeps files from one case out of the folder listings
        // checked in another.
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        oldFolder_ = QDir::currentPath();
        QDir::setCurrent(dir_->path());
        // The language is stored before the window is built, so the window starts in language 1.
        // The message texts expected throughout are that language's English strings.
        test::storeLanguage(1);
        window_ = std::make_unique<test::Window>();
        // The hook captures this, so it must not outlive the test object. cleanup destroys the
        // window before anything else.
        form().openTextFile = [this](const QString& file) { opened_.append(file); };
        opened_.clear();
    }

    void cleanup() {
        // The window goes first, while the temporary folder is still current, then the old folder
        // is restored. The temporary folder is removed only after that.
        window_.reset();
        QDir::setCurrent(oldFolder_);
        dir_.reset();
    }

    void newGivesEveryTypeItsDefaultsAndPage() {
        struct Case {
            ControllerType type;
            const char* page;
            const char* write; // the one write command left on
        };
        const Case cases[] = {
            {0, "TabSheet1", "Write24c16"}, {1, "TabSheet1", "Write24c16"},
            {2, "TabSheet2", "Write24c16"}, {3, "TabSheet3", "Write24c16"},
            {4, "TabSheet4", "Write24c64"}, {5, "TabSheet5", "WriteDS1996"},
            {6, "TabSheet7", "Write24c64"}, {7, "TabSheet8", "Write24c64"},
            {8, "TabSheet1", "Write24c16"}, {9, "TabSheet1", "Write24c16"},
        };
        for (const Case& c : cases) {
            // Before each New, the model holds filled data of type 0, the DS1995 form flag is on
            // and a file name is marked. New must clear all three to match a plain reset of
            // `type`.
            form().model() = filledModel(0);
            form().ds1995Form = c.type == 5;
            form().HasFileName = true;
            // The expected model is reset from the window's own filled model, so the check covers
            // what resetModel keeps as well as what it clears.
            ControllerModel expected = form().model();
            resetModel(expected, c.type);
            newModel(c.type);
            QVERIFY2(form().model() == expected, c.page);
            QCOMPARE(typeNameOf(form().model()), std::string(typeListText(c.type)));
            QCOMPARE(shownPage(), QString::fromLatin1(c.page));
            QVERIFY(!form().HasFileName);
            QVERIFY(!form().DataModified);
            QVERIFY(!form().ds1995Form);
            // Exactly one write command matches the case. N24c323 never matches any case, so it
            // must be off for every type.
            for (const char* write : {"Write24c16", "Write24c64", "WriteDS1996", "N24c323"})
                QCOMPARE(enabled(write), std::strcmp(write, c.write) == 0);
            // The language list stays usable with the new data.
            for (const char* on : {"MCmd_Write", "ASave", "ASaveAs", "ToolButton3", "ToolButton5",
                                   "ToolButton6", "N1", "ComboBox1"})
                QVERIFY2(enabled(on), on);
        }
        // No prompt at all, because newModel cleared the modified flag each time.
        QCOMPARE(prompts().shown.size(), 0);
    }

    void newAsksAboutUnsavedDataAndNeedsAType() {
        newModel(0);
        form().model().keys[0] = key(1);
        form().DataModified = true;
        const ControllerModel edited = form().model();
        // Cancel to the save question must stop New before anything changes: the edited key stays
        // and the data stay marked as modified.
        prompts().answers.enqueue(Answer::Cancel);
        clickButton(form().ToolButton1);
        QVERIFY(form().model() == edited);
        QVERIFY(form().DataModified);
        QCOMPARE(lastText(), QStringLiteral("Data have been modified. Do you want to save?"));

        form().DataModified = false;
        // An index of -1 leaves the type list with no entry. New then shows the type hint instead
        // of resetting, and the edited model from the first part stays.
        form().CBox2->setCurrentIndex(-1);
        clickButton(form().ToolButton1);
        QCOMPARE(lastText(), QStringLiteral("First, select the type of doorphone"));
        QVERIFY(form().model() == edited);
    }

    // New, Open and Restore backup… ask about unsaved data first. Answered No, the data stay the
    // user's until a model replaces them: a cancelled dialog or a file that cannot be opened
    // leaves them on screen and modified, so the next type change asks about them again.
    void noToTheSaveQuestionKeepsTheEditsUntilAModelReplacesThem() {
        // One 24C16 image is put into the window's backup folder, so the backup folder is not
        // empty when Restore backup is tried. No file answer is queued, so its dialog comes back
        // cancelled.
        BackupFolder backups(window_->backups.path().toStdString());
        QCOMPARE(backups.keep(ChipKind::C24C16, ChipImage(2048, 0xFF)), std::string());
        // 100 bytes is not a record length, and 2049 bytes is one more than the 2048 the raw-image
        // test expects for the type 0 chip. Both files are refused, so the edits must survive.
        writeBytes(path("short.okr"), Bytes(100, 0));
        writeBytes(path("good.okr"), encodeDataFile(filledModel(0)));
        writeBytes(path("long.bin"), Bytes(2049, 0));
        struct Case {
            const char* name;
            std::function<void()> command;
            bool replaced;
        };
        const Case cases[] = {
            {"Open, the dialog cancelled", [this] { clickButton(form().ToolButton2); }, false},
            {"Open, a file of the wrong length", [this] { open(path("short.okr"), kDataFilter); },
             false},
            {"Open, an image longer than the chip", [this] { open(path("long.bin"), kRawFilter); },
             false},
            {"Restore backup, the dialog cancelled",
             [this] { clickMenu(form().MFile, form().MFile_RestoreBackup); }, false},
            {"New with no type selected",
             [this] {
                 // With no type selected New only shows its hint. The selection is set back to 0
                 // so the edit-and-pick steps after the command start from type 0.
                 form().selectType(kNoType);
                 clickButton(form().ToolButton1);
                 form().selectType(0);
             },
             false},
            {"Open, a good file", [this] { open(path("good.okr"), kDataFilter); }, true},
        };
        for (const Case& c : cases) {
            newModel(0);
            form().model().keys[0] = key(1);
            form().DataModified = true;
            const ControllerModel edited = form().model();
            prompts().clear();
            prompts().answers.enqueue(Answer::No);
            // Each command is answered No to the save question. Only a model that really loads may
            // clear the modified flag; a cancelled dialog or refused file must leave it set.
            c.command();
            QCOMPARE(prompts().shown.value(0).text,
                     QStringLiteral("Data have been modified. Do you want to save?"));
            QCOMPARE(form().DataModified, !c.replaced);
            // After a good file is opened the edits are gone, so the type-change check below does
            // not apply.
            if (c.replaced) continue;
            QVERIFY2(form().model() == edited, c.name);

            prompts().clear();
            prompts().answers.enqueue(Answer::Cancel);
            // Picking type 2 must ask again, because the edits are still marked. Cancel keeps both
            // the model and the type list at index 0.
            test::pickWithKeys(form().CBox2, 0, 2);
            QCOMPARE(lastText(), QStringLiteral("Data have been modified. Do you want to save?"));
            QVERIFY2(form().model() == edited, c.name);
            QCOMPARE(form().CBox2->currentIndex(), 0);
        }
    }

    void openTakesDataFilesAndImagesOfEveryKind() {
        const ControllerModel zeb51 = filledModel(1);
        ControllerModel lowerCase = zeb51;
        // The file holds the ZEB51 record with its type name in lower case. Opening must accept it
        // as type 1 and give back the upper-case model `zeb51`.
        setTypeName(lowerCase, "zeb-51");
        writeBytes(path("lower.okr"), encodeDataFile(lowerCase));
        Bytes longer = encodeDataFile(lowerCase);
        // 100 extra bytes after a full record are still read as that record.
        longer.resize(longer.size() + 100, 0x55);
        writeBytes(path("longer.okr"), longer);
        const ControllerModel td8 = filledModel(5);
        writeBytes(path("short.okr"), shortForm(td8));
        ControllerModel td8Short = td8;
        // The short form carries only 2400 key slots and 7 extra keys, so the rest must come back
        // empty. TD8's filled values there are cleared in the expected model.
        for (int i = 2400; i < kKeySlots; ++i)
            td8Short.keys[i].clear();
        for (int g = 7; g < kExtraKeySlots; ++g)
            td8Short.extraKeys[g].clear();
        struct Case {
            const char* file;
            ControllerType typeBefore;
            ControllerType type;
            const ControllerModel* model;
            const char* page;
        };
        const Case cases[] = {
            {"lower.okr", 0, 1, &zeb51, "TabSheet1"},
            {"longer.okr", 6, 1, &zeb51, "TabSheet1"},
            {"short.okr", 0, 5, &td8Short, "TabSheet5"},
        };
        for (const Case& c : cases) {
            newModel(c.typeBefore);
            // The DS1995 form flag is set before each open. The TD8 case must still land on
            // TabSheet5, so opening shows the type's ordinary page.
            form().ds1995Form = true;
            open(path(c.file), kDataFilter);
            QCOMPARE(prompts().dialogs.back().dialog.caption,
                     QStringLiteral("Open a file to write to the programmer"));
            QCOMPARE(prompts().dialogs.back().dialog.filters,
                     (QStringList{kDataFilter, kRawFilter}));
            QVERIFY2(form().model() == *c.model, c.file);
            QCOMPARE(form().selectedType(), c.type);
            QCOMPARE(shownPage(), QString::fromLatin1(c.page));
            QVERIFY(form().HasFileName);
            QCOMPARE(form().CurrentFileName, path(c.file));
            QCOMPARE(form().CurrentFileFormat, FileFormat::DataFile);
            // The title carries the file's name and the [*] modified placeholder.
            QCOMPARE(form().windowTitle(),
                     QString::fromLatin1(c.file) + QStringLiteral("[*] — Program OKRAN_KX21"));
            QVERIFY(!form().DataModified);
        }
        QCOMPARE(prompts().shown.size(), 0);

        // The short form is saved again in the full form.
        clickButton(form().ToolButton3);
        QCOMPARE(readBytes(path("short.okr")), encodeDataFile(td8Short));
    }

    void openRefusesFilesOfTheWrongLengthAndKeepsTheWindow() {
        const Bytes full = encodeDataFile(filledModel(4));
        struct Case {
            const char* file;
            std::size_t size;
            const char* message;
            const char* caption;
        };
        // The first four cases cut a real ZEB66 record to a length other than a record length,
        // down to an empty file. Each must fail as a read error with the caption ERROR. Only the
        // file that does not exist fails to open, and its message has an empty caption.
        const Case cases[] = {
            {"11119.okr", 11119, "Error: cannot read the file", "ERROR"},
            {"11121.okr", 11121, "Error: cannot read the file", "ERROR"},
            {"12323.okr", 12323, "Error: cannot read the file", "ERROR"},
            {"empty.okr", 0, "Error: cannot read the file", "ERROR"},
            {"missing.okr", 0, "Error: cannot open the file", ""},
        };
        newModel(0);
        const ControllerModel before = form().model();
        for (const Case& c : cases) {
            // missing.okr is never written, so that case reaches the open error.
            if (std::strcmp(c.file, "missing.okr") != 0)
                writeBytes(path(c.file), Bytes(full.begin(), full.begin() + c.size));
            prompts().clear();
            open(path(c.file), kDataFilter);
            // One message per refused file, with no save question, because newModel left the data
            // unmodified.
            QCOMPARE(prompts().shown.size(), 1);
            QCOMPARE(lastText(), QString::fromUtf8(c.message));
            QCOMPARE(prompts().shown.back().caption, QString::fromLatin1(c.caption));
            QVERIFY(form().model() == before);
            QCOMPARE(form().selectedType(), 0);
            QVERIFY(!form().HasFileName);
            QVERIFY(form().isVisible());
        }
    }

    void damagedTypeNameAsksWhetherToOpen() {
        ControllerModel damaged = filledModel(2);
        setTypeName(damaged, "ZEB-99");
        writeBytes(path("damaged.okr"), encodeDataFile(damaged));

        newModel(4);
        const ControllerModel before = form().model();
        // An unknown type name makes the window ask whether to go on. No must leave the type 4
        // model and its missing file name as they were.
        prompts().answers.enqueue(Answer::No);
        open(path("damaged.okr"), kDataFilter);
        QCOMPARE(lastText(),
                 QStringLiteral("Data have been damaged. Do you really want to continue?"));
        QVERIFY(form().model() == before);
        QVERIFY(!form().HasFileName);

        // Yes loads the record as the type selected before opening, which is 4, and renames it to
        // that type's list text. The other fields stay as written.
        prompts().answers.enqueue(Answer::Yes);
        open(path("damaged.okr"), kDataFilter);
        ControllerModel expected = damaged;
        setTypeName(expected, typeListText(4));
        QVERIFY(form().model() == expected);
        QCOMPARE(form().selectedType(), 4);
        QCOMPARE(shownPage(), QStringLiteral("TabSheet4"));
        QVERIFY(form().HasFileName);
    }

    void openOfARawImageDecodesItAsTheSelectedType() {
        struct Case {
            ControllerType type;
            ChipKind chip;
            const char* page;
        };
        const Case cases[] = {{0, ChipKind::C24C16, "TabSheet1"},
                              {3, ChipKind::C24C16, "TabSheet3"},
                              {4, ChipKind::C24C64, "TabSheet4"},
                              {5, ChipKind::DS1996, "TabSheet5"},
                              {6, ChipKind::C24C64, "TabSheet7"}};
        for (const Case& c : cases) {
            // For each type and chip, an image of a filled model is made. The model the window
            // should show is found by decoding that image into a fresh model of the same type,
            // because decoding writes into a model that already exists.
            const auto image = saveImage(c.type, c.chip, filledModel(c.type));
            QVERIFY(image);
            writeBytes(path("chip.bin"), *image);
            newModel(c.type);
            form().ds1995Form = c.type == 5;
            ControllerModel expected = form().model();
            LoadContext context;
            QCOMPARE(decodeChipImage(c.type, c.chip, *image, expected, context),
                     ImageDecodeStatus::Ok);
            open(path("chip.bin"), kRawFilter);
            QVERIFY2(form().model() == expected, c.page);
            QCOMPARE(shownPage(), QString::fromLatin1(c.page));
            QCOMPARE(form().CurrentFileFormat, FileFormat::RawImage);
            QVERIFY(form().HasFileName);
            // Opening an image may use files named ~dev… but must leave none behind in the folder.
            QVERIFY(QDir(dir_->path()).entryList({QStringLiteral("~dev*")}, QDir::Files).isEmpty());

            // Saved again without a dialog, it stays an image.
            clickButton(form().ToolButton3);
            // The save goes back to the image format it was opened in, without a dialog, and
            // reproduces the same bytes.
            QCOMPARE(readBytes(path("chip.bin")), *image);
        }
        QCOMPARE(prompts().shown.size(), 0);
    }

    void rawImageLargerThanTheChipIsRefused() {
        newModel(0);
        const ControllerModel before = form().model();
        // 2049 bytes is one more than the 2048 a type 0 chip takes, so the refusal names 2048.
        writeBytes(path("big.bin"), Bytes(2049, 0x11));
        open(path("big.bin"), kRawFilter);
        QVERIFY(lastText().contains(QStringLiteral("2048")));
        QVERIFY(form().model() == before);
        QVERIFY(!form().HasFileName);

        // The same file fits a 24C64 type.
        newModel(7);
        open(path("big.bin"), kRawFilter);
        QCOMPARE(form().CurrentFileName, path("big.bin"));
    }

    // ZEB-64 lives on a 24C16 (apartments 1 to 16) and on a 24C64 (all 40): an image is read by
    // its size, and saved for the chip that holds every key.
    void zeb64ImagesAreReadByTheirSize() {
        ControllerModel fortyApartments = test::newModel(3);
        fortyApartments.keys[0] = key(1);
        // Slot 1199 is 39 × 30 + 29, the last key of apartment 40 at 30 keys per apartment. The
        // 24C16 image, which holds apartments 1 to 16 (slots 0 to 479), cannot carry it.
        fortyApartments.keys[1199] = key(1199); // apartment 40, key 30
        const Bytes image64 = *saveImage(3, ChipKind::C24C64, fortyApartments);
        const Bytes image16 = *saveImage(3, ChipKind::C24C16, fortyApartments);
        struct Case {
            const char* name;
            Bytes bytes;
            std::optional<ChipKind> chip; // nullopt: refused
            const char* message;
        };
        // Only the exact sizes of the two images are accepted. One byte short of the 24C16 image
        // and the 4096 bytes between the sizes are read errors. 8193 bytes, one over the 24C64,
        // gets the size message containing 8192.
        const Case cases[] = {
            {"24C16 image", image16, ChipKind::C24C16, ""},
            {"24C64 image", image64, ChipKind::C24C64, ""},
            {"short of a 24C16",
             Bytes(image16.begin(), image16.end() - 1),
             {},
             "Error: cannot read the file"},
            {"between the two", Bytes(4096, 0xFF), {}, "Error: cannot read the file"},
            {"longer than a 24C64", Bytes(8193, 0xFF), {}, "8192"},
        };
        for (const Case& c : cases) {
            newModel(3);
            const ControllerModel before = form().model();
            prompts().clear();
            writeBytes(path("zeb64.bin"), c.bytes);
            open(path("zeb64.bin"), kRawFilter);
            // A refused image must leave the type 3 model and the missing file name as they were,
            // and show the expected message.
            if (!c.chip) {
                QVERIFY2(lastText().contains(QString::fromLatin1(c.message)), c.name);
                QVERIFY(form().model() == before);
                QVERIFY(!form().HasFileName);
                continue;
            }
            QVERIFY2(prompts().shown.isEmpty(), qPrintable(lastText()));
            ControllerModel expected = before;
            LoadContext context;
            QCOMPARE(decodeChipImage(3, *c.chip, c.bytes, expected, context),
                     ImageDecodeStatus::Ok);
            QVERIFY2(form().model() == expected, c.name);
            // Key 1199 survives only from the 24C64 image. From the 24C16 image it stays empty, as
            // in `before`.
            QCOMPARE(form().model().keys[1199] == key(1199), c.chip == ChipKind::C24C64);
            QCOMPARE(shownPage(), QStringLiteral("TabSheet3"));
            // Saved again, the image keeps its chip.
            clickButton(form().ToolButton3);
            // Saving again chooses the chip the image came from, not the larger one, so the bytes
            // read back unchanged.
            QCOMPARE(readBytes(path("zeb64.bin")), c.bytes);
        }
    }

    void zeb64ImageKeepsKeysBeyondThe24C16() {
        struct Case {
            const char* name;
            int slot; // the one key of the model
            ChipKind chip;
        };
        // Slot 479 is the last key of apartment 16 (15 × 30 + 29) and still fits a 24C16. Slot 480
        // is the first key of apartment 17, and it or any later slot makes Save As write a 24C64
        // image.
        const Case cases[] = {
            {"apartment 16, key 30", 479, ChipKind::C24C16},
            {"apartment 17, key 1", 480, ChipKind::C24C64},
            {"apartment 40, key 30", 1199, ChipKind::C24C64},
        };
        for (const Case& c : cases) {
            // The file is removed before Save As, so no overwrite question comes up, and no answer
            // is queued for one.
            QFile::remove(path("zeb64.bin"));
            newModel(3);
            form().model().keys[c.slot] = key(static_cast<unsigned>(c.slot));
            const ControllerModel saved = form().model();
            prompts().files.enqueue({path("zeb64.bin"), kRawFilter});
            // N3 is the Save As item. The queued file and raw filter choose the image format.
            clickMenu(form().MFile, form().N3);
            QCOMPARE(readBytes(path("zeb64.bin")), *saveImage(3, c.chip, saved));

            newModel(3);
            open(path("zeb64.bin"), kRawFilter);
            // Reopening the written image as type 3 must bring the one key back, which proves the
            // chip choice kept it.
            QVERIFY2(form().model().keys[c.slot] == saved.keys[c.slot], c.name);
        }
    }

    // The real save dialog: a name typed without a suffix gets that of the format chosen. (Both
    // cases in one folder: the dialog starts where the last one was accepted.)
    void saveAsGivesATypedNameTheSuffixOfTheChosenFormat() {
        struct Case {
            int filter;
            const char* written;
            bool raw;
        };
        const Case cases[] = {{1, "site.bin", true}, {0, "site.okr", false}};
        // Real save dialogs replace the scripted ones for this test only. They are dropped again
        // at the end, so later tests get scripted dialogs.
        window_->prompts.saveDialogs = std::make_unique<DialogPrompts>(&form());
        for (const Case& c : cases) {
            newModel(3);
            form().model().keys[0] = key(1);
            // Filter 1 is the raw image filter and 0 the data file filter. Both cases type "site"
            // with no suffix and expect .bin and .okr respectively.
            test::answerNextFileDialog(c.filter, QStringLiteral("site"));
            clickMenu(form().MFile, form().N3);

            const QString written = QString::fromLatin1(c.written);
            // The folder holds only the written file, with no temporary or backup file beside it.
            // The file is removed afterwards so the second case sees a single file too.
            QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{written});
            QCOMPARE(form().CurrentFileName, path(written));
            QCOMPARE(form().CurrentFileFormat == FileFormat::RawImage, c.raw);
            QCOMPARE(readBytes(path(written)), c.raw
                                                   ? *saveImage(3, ChipKind::C24C16, form().model())
                                                   : encodeDataFile(form().model()));
            QFile::remove(path(written));
        }
        window_->prompts.saveDialogs.reset();
    }

    void saveAndSaveAsWriteWhatOpenReadsBack() {
        newModel(6);
        form().model().keys[7] = key(77);
        form().DataModified = true;
        // The first Save asks for a name, proposing the type's name.
        prompts().files.enqueue({path("zeb.okr"), kDataFilter});
        clickButton(form().ToolButton3);
        // No file name yet, so Save opens a save dialog that proposes the type name and the okr
        // suffix.
        QCOMPARE(prompts().dialogs.back().save, true);
        QCOMPARE(prompts().dialogs.back().dialog.fileName, QStringLiteral("ZEB-52R"));
        QCOMPARE(prompts().dialogs.back().dialog.defaultSuffix, QStringLiteral("okr"));
        const ControllerModel saved = form().model();
        QCOMPARE(readBytes(path("zeb.okr")), encodeDataFile(saved));
        QVERIFY(!form().DataModified);
        QVERIFY(form().HasFileName);
        QCOMPARE(form().windowTitle(), QStringLiteral("zeb.okr[*] — Program OKRAN_KX21"));

        newModel(0);
        open(path("zeb.okr"), kDataFilter);
        QVERIFY(form().model() == saved);
        // Open then Save gives the same bytes.
        clickButton(form().ToolButton3);
        QCOMPARE(readBytes(path("zeb.okr")), encodeDataFile(saved));
        // Two dialogs in all: the first Save and the Open. The second Save rewrote the opened file
        // without asking.
        QCOMPARE(prompts().dialogs.size(), 2);

        // Save As in the image format for TD8 writes the DS1996 image and leaves no image file.
        newModel(5);
        form().model().keys[0] = key(5);
        prompts().files.enqueue({path("td8.bin"), kRawFilter});
        clickMenu(form().MFile, form().N3);
        // Save As with the raw filter writes the DS1996 image for type 5 and switches the window
        // to the image format. The checks below find no ~dev1996.tmp and no file named with
        // "okran" left in the folder.
        QCOMPARE(readBytes(path("td8.bin")), *saveImage(5, ChipKind::DS1996, form().model()));
        QCOMPARE(form().CurrentFileFormat, FileFormat::RawImage);
        QVERIFY(!QFile::exists(path("~dev1996.tmp")));
        QVERIFY(QDir(dir_->path())
                    .entryList(QDir::Files | QDir::Hidden)
                    .filter(QStringLiteral("okran"))
                    .isEmpty());
        QCOMPARE(prompts().shown.size(), 0);
    }

    void overwriteQuestionNoGoesBackToTheDialog() {
        writeBytes(path("old.okr"), Bytes{1, 2, 3});
        newModel(1);
        form().DataModified = true;
        // No, then the dialog again, cancelled: nothing written, nothing changed.
        prompts().files.enqueue({path("old.okr"), kDataFilter});
        // No to the overwrite question opens the dialog again, proposing the path just refused. No
        // second file is queued, so that dialog is cancelled and the save is abandoned.
        prompts().answers.enqueue(Answer::No);
        clickMenu(form().MFile, form().N3);
        QCOMPARE(prompts().dialogs.size(), 2);
        QCOMPARE(prompts().dialogs.back().dialog.fileName, path("old.okr"));
        QCOMPARE(lastText(), QStringLiteral("File name already exists. Do you want to overwrite?"));
        // The overwrite question has an empty caption, unlike the error messages.
        QCOMPARE(prompts().shown.back().caption, QString());
        QCOMPARE(readBytes(path("old.okr")), (Bytes{1, 2, 3}));
        QVERIFY(form().DataModified);
        QVERIFY(!form().HasFileName);

        // No, then another name.
        prompts().clear();
        // File answers are used in order: old.okr is refused with No, and the dialog that follows
        // takes new.okr. Only the new file gets the record.
        prompts().files.enqueue({path("old.okr"), kDataFilter});
        prompts().answers.enqueue(Answer::No);
        prompts().files.enqueue({path("new.okr"), kDataFilter});
        clickMenu(form().MFile, form().N3);
        QCOMPARE(readBytes(path("old.okr")), (Bytes{1, 2, 3}));
        QCOMPARE(readBytes(path("new.okr")), encodeDataFile(form().model()));

        // Yes replaces the file.
        prompts().files.enqueue({path("old.okr"), kDataFilter});
        // Yes replaces old.okr, and the window then names it as its current file.
        prompts().answers.enqueue(Answer::Yes);
        clickMenu(form().MFile, form().N3);
        QCOMPARE(readBytes(path("old.okr")), encodeDataFile(form().model()));
        QCOMPARE(form().CurrentFileName, path("old.okr"));
    }

    void failedSaveKeepsTheOldFileTheWindowAndTheChanges() {
        newModel(4);
        prompts().files.enqueue({path("keep.okr"), kDataFilter});
        clickButton(form().ToolButton3);
        const Bytes old = readBytes(path("keep.okr"));
        // A first save without a limit gives a full-size record to compare against after the
        // failed save.
        QCOMPARE(old.size(), kDataFileSize);

        form().model().keys[3] = key(3);
        form().DataModified = true;
        {
            // The block holds the size limit of 1000 only for this one click. The record is longer
            // than 1000 bytes, so the save fails.
            const FileSizeLimit full(1000);
            clickButton(form().ToolButton3);
        }
        QCOMPARE(lastText(), QStringLiteral("Failed to create file"));
        QCOMPARE(prompts().shown.back().caption, QStringLiteral("Error"));
        // The failed save leaves the old file byte for byte, keeps the changes marked, and leaves
        // no file named with "okran" behind.
        QCOMPARE(readBytes(path("keep.okr")), old);
        QVERIFY(form().DataModified);
        QVERIFY(form().isVisible());
        QVERIFY(QDir(dir_->path())
                    .entryList(QDir::Files | QDir::Hidden)
                    .filter(QStringLiteral("okran"))
                    .isEmpty());

        // Closing: Yes to saving fails again, so the window stays with its changes.
        prompts().clear();
        // On close, Yes to the save question runs the save under the limit. It fails, so the close
        // is refused and the window stays open with its changes.
        prompts().answers.enqueue(Answer::Yes);
        {
            const FileSizeLimit full(1000);
            form().close();
        }
        QVERIFY(form().isVisible());
        QVERIFY(form().DataModified);
        QCOMPARE(readBytes(path("keep.okr")), old);
    }

    void conversionsRelabelTheModelAndShowTheTarget() {
        struct Case {
            const char* action;
            ControllerType from;
            ControllerType to;
            std::uint8_t flags;
            // Extra keys from this index to the end are emptied by the conversion. The cases use
            // 28 and 8, and 0 empties all of them.
            int firstEmptied; // extra keys from here on are emptied
            const char* page;
            const char* write;
        };
        const Case cases[] = {
            {"toTA6", 6, 0, 0x5F, 28, "TabSheet1", "Write24c16"},
            {"toZEB51", 0, 1, 0x10, 28, "TabSheet1", "Write24c16"},
            {"toZEB64", 0, 3, 0x00, 28, "TabSheet3", "Write24c16"},
            {"toLOR32", 7, 2, 0x00, 8, "TabSheet2", "Write24c16"},
            {"toZEB66", 0, 4, 0x1F, 28, "TabSheet4", "Write24c64"},
            {"toTD8", 4, 5, 0xBB, 28, "TabSheet5", "WriteDS1996"},
            {"toZEB52R", 9, 6, 0x5F, 0, "TabSheet7", "Write24c64"},
            {"toLOR3x_4450", 2, 7, 0x00, 8, "TabSheet8", "Write24c64"},
            {"toZEB52S", 6, 9, 0x5F, 28, "TabSheet1", "Write24c16"},
        };
        for (const Case& c : cases) {
            newModel(c.from);
            // The window first gets a model of the source type with every slot filled, so both
            // kept and emptied slots are visible. The page-change handler is called after setting
            // the model directly, before the conversion runs.
            form().model() = filledModel(c.from);
            form().PageControl1Change();
            ControllerModel expected = form().model();
            // A conversion keeps the keys and codes. It sets the target's flags, relabels the
            // model with the target's list text, and empties extra keys from firstEmptied on.
            expected.configFlags = c.flags;
            setTypeName(expected, typeListText(c.to));
            for (int g = c.firstEmptied; g < kExtraKeySlots; ++g)
                expected.extraKeys[g].clear();

            QVERIFY2(conversion(c.action), c.action);
            clickMenu(form().N1, conversion(c.action));
            QVERIFY2(form().model() == expected, c.action);
            QCOMPARE(form().selectedType(), c.to);
            QCOMPARE(shownPage(), QString::fromLatin1(c.page));
            QVERIFY(form().DataModified);
            for (const char* write : {"Write24c16", "Write24c64", "WriteDS1996"})
                if (std::strcmp(write, c.write) == 0) QVERIFY2(enabled(write), c.action);
        }
        QCOMPARE(prompts().shown.size(), 0);
    }

    void conversionMenuOffersTheNineTargetsInOrder() {
        QStringList captions;
        for (QAction* action : form().N1->actions())
            captions << action->text().remove(u'&'); // without the Alt letter
        QCOMPARE(captions, (QStringList{"to TA6", "to ZEB51", "to ZEB64", "to LOR32", "to ZEB66",
                                        "to TD8", "to ZEB52R", "to LOR3x_4450", "toZEB52S"}));
    }

    void conversionToTheSameTypeOnlyAppliesTheFlags() {
        newModel(0);
        form().model().configFlags = 0xFF;
        ControllerModel expected = form().model();
        // Converting type 0 to TA6 keeps the type and changes only the flags, from 0xFF to 0x5F.
        expected.configFlags = 0x5F;
        clickMenu(form().N1, conversion("toTA6"));
        QVERIFY(form().model() == expected);
        QCOMPARE(form().selectedType(), 0);

        // A TD8 in its DS1995 form goes over to the DS1996 form.
        newModel(5);
        form().ds1995Form = true;
        // Page 6 is the TD8 DS1995 page. Converting to TD8 from there drops that form and shows
        // TabSheet5.
        form().showPage(6);
        QCOMPARE(shownPage(), QStringLiteral("TabSheet6"));
        clickMenu(form().N1, conversion("toTD8"));
        QVERIFY(!form().ds1995Form);
        QCOMPARE(shownPage(), QStringLiteral("TabSheet5"));
        QCOMPARE(typeNameOf(form().model()), std::string("TD8"));

        // Closing now asks about the changes.
        prompts().clear();
        // The conversion marked the data as modified, so closing asks about saving. Cancel keeps
        // the window open.
        prompts().answers.enqueue(Answer::Cancel);
        form().close();
        QCOMPARE(lastText(), QStringLiteral("Data have been modified. Do you want to save?"));
        QVERIFY(form().isVisible());
    }

    void printWritesTheReportOfThePageShownAndOpensIt() {
        struct Case {
            ControllerType type;
            bool ds1995;
            const char* expected;
        };
        const Case cases[] = {
            {0, false, "type0"}, {2, false, "type2"}, {3, false, "type3"},
            {4, false, "type4"}, {5, false, "type5"}, {5, true, "type5-ds1995"},
            {6, false, "type6"}, {7, false, "type7"}, {9, false, "type0"},
        };
        // Both languages are tried, and each writes its own report, compared with its .ru.txt or
        // .en.txt fixture.
        for (const int language : {0, 1}) {
            form().LanguageFlag = language;
            form().ApplyLanguage();
            for (const Case& c : cases) {
                // The fixture's record, named for the type.
                ControllerModel model = programStartModel();
                QVERIFY(
                    loadDataFile((kFixtures + QStringLiteral("model.okr")).toStdString(), model));
                setTypeName(model, typeListText(c.type));
                writeBytes(path("model.okr"), encodeDataFile(model));
                open(path("model.okr"), kDataFilter);
                QCOMPARE(form().selectedType(), c.type);
                // For TD8 in its DS1995 form, the flag and page 6 are set after opening, so the
                // report follows the page shown.
                if (c.ds1995) {
                    form().ds1995Form = true;
                    form().showPage(6);
                }
                opened_.clear();
                clickMenu(form().MFile, form().N4);
                const QString report = path("report.txt");
                // The report is written as report.txt beside the opened file and handed to the
                // editor hook exactly once.
                QCOMPARE(opened_, QStringList{report});
                const QString expected =
                    kFixtures + QLatin1String(c.expected) + (language == 0 ? ".ru.txt" : ".en.txt");
                QVERIFY2(readBytes(report) == readBytes(expected), qPrintable(expected));
                QVERIFY(QFile::remove(report)); // the next one is not numbered
            }
        }
    }

    void reportThatCannotBeWrittenSaysSoAndOpensNothing() {
        newModel(0);
        {
            // The size limit makes writing the report fail. The block ends the limit before the
            // checks.
            const FileSizeLimit full(1000);
            clickMenu(form().MFile, form().N4);
        }
        // Data without a file report into the documents folder.
        const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        // A model never saved has no file to write beside, so the report goes to the documents
        // folder. The message names that folder.
        QVERIFY(lastText().startsWith(
            QStringLiteral("Cannot create report.txt in %1: ").arg(documents.path())));
        QVERIFY(opened_.isEmpty());
        // After the failure, nothing is opened in the editor, and the documents folder holds no
        // entry at all.
        QCOMPARE(documents.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void fillCodesGivesTheTypesApartmentsNewCodes() {
        struct Case {
            ControllerType type;
            int filled;
        };
        // Each type is paired with how many of its apartments get codes: 100 for types 0 and 9,
        // and 200 for types 4, 5 and 6.
        const Case cases[] = {{0, 100}, {4, 200}, {5, 200}, {6, 200}, {9, 100}};
        for (const Case& c : cases) {
            newModel(c.type);
            // Every code slot is set to 0x0042, so both counts in the question equal the apartment
            // count. Slots past the count must still hold this value afterwards.
            for (int a = 0; a < kCodeSlots; ++a)
                form().model().individualCodes[a] = 0x0042;
            const ControllerModel before = form().model();
            prompts().answers.enqueue(Prompts::Answer::Yes);
            clickMenu(form().MCmd, form().N5);
            QCOMPARE(prompts().shown.size(), 1);
            QCOMPARE(prompts().shown[0].text,
                     QStringLiteral("All %1 apartments get new random individual codes. The codes "
                                    "stored now will be replaced: %1. Go on?")
                         .arg(c.filled));
            QCOMPARE(prompts().shown[0].buttons, Prompts::Buttons::YesNo);
            prompts().clear();
            ControllerModel after = form().model();
            for (int a = 0; a < kCodeSlots; ++a) {
                const DigitWord code = after.individualCodes[a];
                if (a >= c.filled) {
                    QCOMPARE(code, DigitWord{0x0042});
                    continue;
                }
                // A code is four hexadecimal digits. The first and last must be 1 to 9 and the
                // middle two 0 to 9. For example, 0x1024 splits into 1, 0, 2 and 4 and passes,
                // while 0x0042 fails on its leading 0.
                const unsigned d1 = code >> 12, d2 = code >> 8 & 0xF, d3 = code >> 4 & 0xF,
                               d4 = code & 0xF;
                QVERIFY2(d1 >= 1 && d1 <= 9 && d2 <= 9 && d3 <= 9 && d4 >= 1 && d4 <= 9,
                         qPrintable(QString::number(code, 16)));
                // Each new code is set back to the marker after its check. The final comparison
                // with `before` then proves that nothing outside the codes changed.
                after.individualCodes[a] = 0x0042;
            }
            QVERIFY(after == before);
            QVERIFY(form().DataModified);
        }
        // The code column shows the new codes at once.
        newModel(0);
        prompts().answers.enqueue(Prompts::Answer::Yes);
        clickMenu(form().MCmd, form().N5);
        // Cells below the header row and right of the label column.
        const auto* grid = form().findChild<QTableWidget*>(QStringLiteral("SGrid1"));
        QVERIFY(grid);
        for (int a = 0; a < 100; ++a) {
            const QTableWidgetItem* code = grid->item(a, 0);
            QVERIFY(code);
            QCOMPARE(code->text(), QString::asprintf("%04X", form().model().individualCodes[a]));
        }
        // No keeps every code; the question counts the codes stored now, in the user's language.
        newModel(9);
        // Two codes stored within the type's 100 apartments give the count 2. The code at index
        // 150 lies outside those apartments and is not counted.
        form().model().individualCodes[0] = 0x1234;
        form().model().individualCodes[99] = 0x4321;
        form().model().individualCodes[150] = 0x1111; // not one of the type's apartments
        // Language 0 is used for the No case, and afterwards the window is set back to language 1
        // for the checks after it.
        form().LanguageFlag = 0;
        form().ApplyLanguage();
        const ControllerModel kept = form().model();
        prompts().clear();
        prompts().answers.enqueue(Prompts::Answer::No);
        clickMenu(form().MCmd, form().N5);
        QCOMPARE(prompts().shown.size(), 1);
        QCOMPARE(prompts().shown[0].text,
                 QStringLiteral("Все квартиры (100) получат новые случайные индивидуальные коды. "
                                "Записанные сейчас коды будут заменены: 2. Продолжить?"));
        QCOMPARE(prompts().shown[0].caption, QStringLiteral("Заполнить инд.коды"));
        // No keeps all codes, and the modified flag stays clear as newModel left it.
        QVERIFY(form().model() == kept);
        QVERIFY(!form().DataModified);
        form().LanguageFlag = 1;
        form().ApplyLanguage();

        // The types without codes do not offer the command.
        for (const ControllerType type : {2, 3, 7}) {
            newModel(type);
            QVERIFY(!form().N5->isEnabled());
        }
    }
};

} // namespace
} // namespace okran

// The macro builds the test's main function around FileCommandsTest, and the moc include after it
// supplies the slot table Qt Test needs to run the private slots.
OKRAN_WINDOW_TEST_MAIN(okran::FileCommandsTest)
#include "FileCommandsTest.moc"
