// The merge window driven by clicks and key presses, its dialogs scripted: loading two blocks
// from data files and raw images, the counts, the merge and its offers, writing the result
// (compared with what `okran merge` writes), Reset, the language setting and file errors.
#include "MergeWindow.h"
#include "FileSizeLimit.h"
#include "MergeFixtures.h"
#include "OneLanguage.h"
#include "ScriptedPrompts.h"

#include "DataFile.h"
#include "ImageDecoding.h"
#include "IniSettings.h"
#include "Layouts.h"
#include "QtTexts.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <optional>

#include <sys/stat.h>

using okran::KeyCode;
using okran::ScriptedPrompts;
using okran::combine::TForm1;
using namespace okran::test;
using okran::test::FileSizeLimit;

namespace {

// The window starts in English.
const QString kDataFilter = QStringLiteral("key databases(*.okr)");
// Choosing this filter in the open dialog makes the window read the file as a raw chip image
// instead of a data file.
const QString kRawFilter = QStringLiteral("binary file(*.bin)");
const QString kResultFilter = QStringLiteral("block file(*.okr)");
// The caption of every message box that reports a file error or a written file.
const QString kInformation = QStringLiteral("Information");
const QString kCannotOpen = QStringLiteral("Error: cannot open the file");
const QString kCannotRead = QStringLiteral("Error: cannot read the file");
const QString kCannotCreate = QStringLiteral("Failed to create file");
const QString kOverflow =
    QStringLiteral("The total number of keys exceeds the capacity of the largest block");
// The status text of a window with no block loaded, in English.
const QString kEnglishStatus =
    QStringLiteral("Select the files to databases access keys merged blocks");
// The window appends this to the merged status while ZEB-64 is offered and the total is above 480.
const QString kEnglishZeb64Chip =
    QStringLiteral("ZEB-64 holds more than 480 keys only on a 24C64 chip");
// OKRAN_VERSION comes from the build, so the expected title follows the built version.
const QString kEnglishTitle =
    QStringLiteral("Combining memory blocks doorphones OKRAN v.") + QStringLiteral(OKRAN_VERSION);
const QString kRussianTitle =
    QStringLiteral("Объединение памяти блоков домофонов OKRAN v.") + QStringLiteral(OKRAN_VERSION);

// The English status once both blocks are merged and their total fits at least one offered type.
QString mergedStatus(int total) {
    return QStringLiteral("Blocks merged, keys in total: %1").arg(total);
}

// The order in which the merge list shows the types that can be written. A larger total only cuts
// entries from the end: 600 keys fit all ten, 601 fit six, 1200 fit five, 1201 fit three, 2680 fit
// one and 2681 fit none.
const QStringList kAllOffers = {
    "LOR 3x-4450",  "ZEB-52R",           "TD8",    "ZEB-64", "ZEB-66",
    "LOR 30_31_32", "TA6_TB6_OKRAN-TC6", "ZEB-51", "TB7",    "ZEB-52S_ZEB52S-6",
};

} // namespace

// Records the links the window asks the desktop to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Each mailto link, in the order the window asked for it.
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// Every test function gets a new window and new scripted prompts from init. Settings go to
// config_, which is made the configuration home, and block files go to files_, which cleanup
// empties.
class MergeWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir config_;
    QTemporaryDir files_;
    // The window holds a reference to these prompts, so they must outlive it. That is why the
    // window is always destroyed before the prompts are replaced or reset.
    std::unique_ptr<ScriptedPrompts> prompts_;
    std::unique_ptr<TForm1> window_;

    QString path(const QString& name) const { return files_.filePath(name); }

    void startWindow() {
        // The old window is destroyed first, while the prompts it refers to still exist.
        window_.reset();
        prompts_ = std::make_unique<ScriptedPrompts>();
        window_ = std::make_unique<TForm1>(*prompts_);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    // Block 0 is Block N1, and any other value means Block N2.
    QPushButton* openButton(int block) const {
        return block == 0 ? window_->Button1 : window_->Button2;
    }

    // Presses the block's open button with `file` chosen in the dialog.
    void openBlock(int block, const QString& file, const QString& filter = kDataFilter) {
        // Queued before the click, because the click opens the dialog that takes this entry.
        prompts_->files.enqueue({file, filter});
        QTest::mouseClick(openButton(block), Qt::LeftButton);
    }

    // Picks entry `index` of a closed list with the keyboard.
    static void pick(QComboBox* list, int index) {
        // Home and Down presses change the list the way a user does, so the window reacts as it
        // would to a real pick. Setting the index in code would skip that path.
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        // Fails if the list refused one of the steps, for example when it is disabled.
        QCOMPARE(list->currentIndex(), index);
    }

    // The texts of the merge list's entries, in display order.
    QStringList offers() const {
        QStringList names;
        for (int i = 0; i < window_->ComboBox3->count(); ++i)
            names << window_->ComboBox3->itemText(i);
        return names;
    }

    // Block 2 is numbered from 100000 and no block here has that many keys, so the blocks share no
    // key and the total is count1 + count2.
    void mergeDistinct(int count1, int count2) {
        openBlock(0, writeDataFile(path("one.okr"), modelWithKeys(distinctKeys(0, count1))));
        openBlock(1, writeDataFile(path("two.okr"), modelWithKeys(distinctKeys(100000, count2))));
    }

    // Presses Write with `file` chosen in the save dialog.
    void write(const QString& file) {
        // The save dialog takes this entry when Write is pressed.
        prompts_->files.enqueue({file, kResultFilter});
        QTest::mouseClick(window_->Button4, Qt::LeftButton);
    }

    // Both open buttons usable, Write disabled, both information boxes and the merge panel hidden,
    // both type lists on their first entry and the language list unlocked.
    void verifyEmptyState() {
        QVERIFY(window_->Button1->isEnabled());
        QVERIFY(window_->Button2->isEnabled());
        QVERIFY(!window_->Button4->isEnabled());
        QVERIFY(window_->GroupBox3->isHidden());
        QVERIFY(window_->GroupBox4->isHidden());
        QVERIFY(window_->Panel1->isHidden());
        QCOMPARE(window_->ComboBox1->currentIndex(), 0);
        QCOMPARE(window_->ComboBox2->currentIndex(), 0);
        QVERIFY(window_->ComboBox4->isEnabled());
    }

private slots:
    // XDG_CONFIG_HOME points at the temporary folder, so the settings files are written there and
    // not into the user's real configuration.
    void initTestCase() {
        QVERIFY(config_.isValid() && files_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    }

    void init() {
        // Removing the language and window files gives each test the first-run language and
        // placement, whatever earlier tests stored.
        QFile::remove(okran::settingsFilePath(QStringLiteral("join_lang.ini")));
        QFile::remove(okran::settingsFilePath(QStringLiteral("okran_combine.ini")));
        startWindow();
    }

    // Also removes folders and FIFOs (hence QDir::System), so the next test's check of the
    // folder's contents sees only its own files.
    void cleanup() {
        window_.reset();
        prompts_.reset();
        QDir folder(files_.path());
        for (const QString& name :
             folder.entryList(QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot))
            QFileInfo(folder.filePath(name)).isDir()
                ? QDir(folder.filePath(name)).removeRecursively()
                : folder.remove(name);
    }

    void startsEmptyInEnglishWithFirstTypesSelected() {
        const QStringList names = {
            "GroupBox1", "Button1",   "Label1",    "ComboBox1", "GroupBox3", "Label3",  "Edit1",
            "GroupBox2", "Button2",   "Label2",    "ComboBox2", "GroupBox4", "Label5",  "Edit3",
            "Panel1",    "Label7",    "ComboBox3", "Label4",    "Edit2",     "Button4", "Button3",
            "Label9",    "ComboBox4", "Label8",    "Label6",    "StatusBar1"};
        // Every control the tests use must exist under its object name.
        for (const QString& name : names)
            QVERIFY2(window_->findChild<QWidget*>(name), qPrintable(name));
        verifyEmptyState();
        QCOMPARE(window_->windowTitle(), kEnglishTitle);
        // Index 1 is English, which is the language the window uses when no language has been
        // stored.
        QCOMPARE(window_->ComboBox4->currentIndex(), 1);
        QCOMPARE(window_->statusText(), kEnglishStatus);
        // The window spells type 9 without the first hyphen; the data file name test relies on
        // this spelling.
        QCOMPARE(window_->ComboBox1->itemText(9), QStringLiteral("ZEB52S_ZEB52S-6"));
    }

    // A larger window widens the blocks and their type lists and the offers; the counts keep
    // their size. Closed, the window comes back at that size and place, and maximised when it
    // was.
    void growsAndComesBackAsItWasClosed() {
        // Blocks are loaded first, so the merge list and all three counts are shown when their
        // widths are measured.
        mergeDistinct(3, 4);
        const QList<QWidget*> lists = {window_->ComboBox1, window_->ComboBox2, window_->ComboBox3};
        const QList<QWidget*> counts = {window_->Edit1, window_->Edit3, window_->Edit2};
        QList<int> listWidths, countWidths;
        for (QWidget* list : lists)
            listWidths << list->width();
        for (QWidget* count : counts)
            countWidths << count->width();
        // Nearly as wide as the test's screen (800 by 600), frame and all.
        QVERIFY(window_->width() <= 700);
        // Wider than the window's starting width and taller by 100 pixels, and still on an 800 by
        // 600 screen.
        const QRect area(10, 20, 780, window_->height() + 100);
        window_->setGeometry(area);
        // The window manager applies the geometry later, so the comparison retries until it
        // matches.
        QTRY_COMPARE(window_->geometry(), area);
        for (int i = 0; i < lists.size(); ++i)
            QVERIFY2(lists[i]->width() > listWidths[i], qPrintable(lists[i]->objectName()));
        for (int i = 0; i < counts.size(); ++i)
            QCOMPARE(counts[i]->width(), countWidths[i]);
        // The geometry stored on close is what the next window comes back with.
        QVERIFY(window_->close());

        startWindow();
        QCOMPARE(window_->geometry(), area);
        // A maximised close must be stored too, and the restored normal geometry must stay the one
        // set above.
        window_->showMaximized();
        QTRY_VERIFY(window_->isMaximized());
        QVERIFY(window_->close());
        startWindow();
        QTRY_VERIFY(window_->isMaximized());
        window_->showNormal();
        QTRY_COMPARE(window_->geometry(), area);
    }

    // Kept at a place no screen has any longer, the window opens where it opens the first time.
    void aPlaceOffTheScreensIsIgnored() {
        // The place a first start gives, with no settings stored.
        const QPoint first = window_->pos();
        {
            // Scoped so that QSettings writes the file when it is destroyed, before the next
            // window reads it.
            QSettings settings(okran::settingsFilePath(QStringLiteral("okran_combine.ini")),
                               QSettings::IniFormat);
            // 9000, 9000 lies outside any screen the test runs on, so the window must ignore it.
            settings.setValue(QStringLiteral("window/geometry"), QRect(9000, 9000, 700, 400));
        }
        startWindow();
        QCOMPARE(window_->pos(), first);
    }

    void totalsAndOffers_data() {
        QTest::addColumn<int>("count1");
        QTest::addColumn<int>("count2");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("status");
        // The status while ZEB-64 is offered and needs its 24C64, for example "Blocks merged, keys
        // in total: 481. ZEB-64 holds …".
        const auto zeb64 = [](int total) {
            return mergedStatus(total) + QStringLiteral(". ") + kEnglishZeb64Chip;
        };
        QTest::newRow("two empty blocks") << 0 << 0 << kAllOffers << mergedStatus(0);
        QTest::newRow("480 fit a ZEB-64's 24C16") << 480 << 0 << kAllOffers << mergedStatus(480);
        // One key above the 24C16's 480 brings the chip note, while ZEB-64 is still offered.
        QTest::newRow("481 need its 24C64") << 0 << 481 << kAllOffers << zeb64(481);
        QTest::newRow("600 fits all") << 600 << 0 << kAllOffers << zeb64(600);
        QTest::newRow("601 fits six") << 300 << 301 << kAllOffers.mid(0, 6) << zeb64(601);
        QTest::newRow("1200 fit a ZEB-64's 24C64")
            << 600 << 600 << kAllOffers.mid(0, 5) << zeb64(1200);
        // ZEB-64 is no longer among the three offers, so the status has no chip note.
        QTest::newRow("600 + 601") << 600 << 601 << kAllOffers.mid(0, 3) << mergedStatus(1201);
        QTest::newRow("2680 fits one")
            << 1340 << 1340 << kAllOffers.mid(0, 1) << mergedStatus(2680);
        // No type holds 2681 keys: the list is empty and the status shows the overflow text
        // instead of the total.
        QTest::newRow("2681 fits none") << 1340 << 1341 << QStringList() << kOverflow;
    }

    void totalsAndOffers() {
        QFETCH(int, count1);
        QFETCH(int, count2);
        QFETCH(QStringList, offered);
        QFETCH(QString, status);
        mergeDistinct(count1, count2);
        // A good merge shows no message box.
        QVERIFY(prompts_->shown.isEmpty());
        QCOMPARE(window_->Edit1->text(), QString::number(count1));
        QCOMPARE(window_->Edit3->text(), QString::number(count2));
        QCOMPARE(window_->Edit2->text(), QString::number(count1 + count2));
        QVERIFY(window_->Panel1->isVisible());
        // After the merge, both open buttons stay disabled until Reset.
        QVERIFY(!window_->Button1->isEnabled() && !window_->Button2->isEnabled());
        QCOMPARE(offers(), offered);
        // Write and the merge list are usable only when at least one type is offered.
        const bool fits = !offered.isEmpty();
        QCOMPARE(window_->Button4->isEnabled(), fits);
        QCOMPARE(window_->ComboBox3->isEnabled(), fits);
        QCOMPARE(window_->statusText(), status);
        // Block 1 is a TA6_TB6_OKRAN-TC6: its type comes first where it holds the total.
        if (fits)
            QCOMPARE(
                window_->ComboBox3->currentIndex(),
                int(std::max<qsizetype>(0, offered.indexOf(QStringLiteral("TA6_TB6_OKRAN-TC6")))));
    }

    // The status bar says it in the window's language.
    void zeb64ChipNoteInRussian() {
        // Language 0 (Russian) is stored before the window starts, so the new window starts in
        // Russian.
        okran::writeIniInt(QStringLiteral("join_lang.ini"), QStringLiteral("language"),
                           QStringLiteral("selected"), 0);
        startWindow();
        // 800 keys are more than 480, which brings the chip note.
        mergeDistinct(400, 400);
        QCOMPARE(window_->statusText(),
                 QStringLiteral("Блоки объединены, всего ключей: 800. "
                                "ZEB-64 вмещает больше 480 ключей только на микросхеме 24C64"));
    }

    // A ZEB-64 image is that of its 24C16 or of its 24C64, told by its size.
    void zeb64ImagesOfBothChips_data() {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<QString>("count"); // empty: refused
        // 1200 ZEB-64 keys. The 24C16 image keeps only 480 of them; the 24C64 image keeps all
        // 1200.
        okran::ControllerModel model = modelWithKeys(distinctKeys(0, 1200), 3);
        const auto bytes = [](const std::optional<okran::ChipImage>& image) {
            return QByteArray(reinterpret_cast<const char*>(image->data()),
                              static_cast<qsizetype>(image->size()));
        };
        QTest::newRow("24C16") << bytes(okran::saveImage(3, okran::ChipKind::C24C16, model))
                               << "480";
        QTest::newRow("24C64") << bytes(okran::saveImage(3, okran::ChipKind::C24C64, model))
                               << "1200";
        // 4096 bytes is the size of neither ZEB-64 chip (2048 and 8192 bytes), so it is refused.
        QTest::newRow("another size") << QByteArray(4096, char(0xFF)) << QString();
        // One byte more than a 24C64's 8192 is refused too.
        QTest::newRow("beyond the 24C64") << QByteArray(8193, char(0xFF)) << QString();
    }
    void zeb64ImagesOfBothChips() {
        QFETCH(QByteArray, image);
        QFETCH(QString, count);
        // Entry 3 is ZEB-64. A raw image is read as the type selected for its block, so the pick
        // comes before the open.
        pick(window_->ComboBox1, 3);
        openBlock(
            0, writeBytes(path("zeb64.bin"), std::vector<std::uint8_t>(image.begin(), image.end())),
            kRawFilter);
        // A refused image shows the read error and leaves the block's information hidden.
        if (count.isEmpty()) {
            QCOMPARE(prompts_->lastText(), kCannotRead);
            QVERIFY(window_->GroupBox3->isHidden());
            return;
        }
        QVERIFY(prompts_->shown.isEmpty());
        QCOMPARE(window_->Edit1->text(), count);
    }

    // Block 1's repeated key stays, block 2's repeats and its zero slot go.
    void duplicatesAndZeroSlots() {
        // Block 1 counts 3 (a, b, a): repeats count, while empty and zero slots do not. Block 2
        // also counts 3 (b, c, c). The total of 4 is a, b, a from block 1 plus c: block 2's b is
        // already in block 1, and its second c is a repeat.
        const KeyCode a = key(1), b = key(2), c = key(3);
        const KeyCode none = KeyCode::empty();
        openBlock(0, writeDataFile(path("one.okr"), modelWithKeys({a, none, b, kZeroKey, a})));
        openBlock(1, writeDataFile(path("two.okr"), modelWithKeys({kZeroKey, b, c, none, c})));
        QCOMPARE(window_->Edit1->text(), QStringLiteral("3"));
        QCOMPARE(window_->Edit3->text(), QStringLiteral("3"));
        QCOMPARE(window_->Edit2->text(), QStringLiteral("4"));

        write(path("result.okr"));
        // The data file is loaded over the start-up model, so any slot the file does not fill
        // keeps that model's value.
        okran::ControllerModel result = okran::programStartModel();
        QVERIFY(okran::loadDataFile(path("result.okr").toStdString(), result));
        // Block 1's keys come first in their slot order, then the keys block 2 adds.
        const KeyCode expected[] = {a, b, a, c};
        for (int i = 0; i < 4; ++i)
            QVERIFY(result.keys[i] == expected[i]);
        // Every slot after the four merged keys is empty, including where the zero slots stood.
        for (int i = 4; i < okran::kKeySlots; ++i)
            QVERIFY(result.keys[i].isEmpty());
    }

    // Loading block 2 alone shows only its own box and waits for block 1; there is no merge yet.
    void secondBlockFirst() {
        openBlock(1, writeDataFile(path("two.okr"), modelWithKeys(distinctKeys(0, 5))));
        QVERIFY(window_->GroupBox4->isVisible());
        QVERIFY(window_->GroupBox3->isHidden());
        QVERIFY(window_->Panel1->isHidden());
        QVERIFY(!window_->Button2->isEnabled());
        QVERIFY(window_->Button1->isEnabled());
        // Keys 3..7 against 0..4: keys 3 and 4 repeat, so the total is 5 + 5 − 2 = 8.
        openBlock(0, writeDataFile(path("one.okr"), modelWithKeys(distinctKeys(3, 5))));
        QCOMPARE(window_->Edit2->text(), QStringLiteral("8"));
        QVERIFY(window_->Panel1->isVisible());
    }

    void shortFormCountsItsSlots() {
        // The short form has no slots above 2399: a key there in the model never reaches it.
        auto keys = distinctKeys(0, okran::kKeySlots);
        // The model holds kKeySlots keys, but only slots 0..2399 reach the short file.
        writeShortDataFile(path("short.okr"), modelWithKeys(keys));
        openBlock(0, path("short.okr"));
        QVERIFY(prompts_->shown.isEmpty());
        // The count shows the short form's 2400 slots, not the model's key count.
        QCOMPARE(window_->Edit1->text(), QStringLiteral("2400"));
    }

    void dataFileTypeNameSelectsItsType_data() {
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<int>("selectedBefore");
        QTest::addColumn<int>("selectedAfter");
        // The programmer's spelling of type 9 is not in these lists: the selection stays.
        QTest::newRow("programmer type 9") << "ZEB-52S_ZEB52S-6" << 3 << 3;
        // The window's own spelling of type 9 selects it, even from entry 0.
        QTest::newRow("own type 9") << "ZEB52S_ZEB52S-6" << 0 << 9;
        // Names match regardless of letter case: "zeb-51" selects type 1.
        QTest::newRow("other letter case") << "zeb-51" << 0 << 1;
        // An empty stored name leaves the earlier selection, here 6.
        QTest::newRow("empty name") << "" << 6 << 6;
    }

    void dataFileTypeNameSelectsItsType() {
        QFETCH(QString, storedName);
        QFETCH(int, selectedBefore);
        QFETCH(int, selectedAfter);
        // The model's own type is 9, yet only the stored name decides the selection.
        okran::ControllerModel model = modelWithKeys(distinctKeys(0, 7), 9);
        okran::setTypeName(model, storedName.toStdString());
        // The list is moved to a known entry first, so the test can see whether the file moves it.
        pick(window_->ComboBox1, selectedBefore);
        openBlock(0, writeDataFile(path("block.okr"), model));
        QVERIFY(prompts_->shown.isEmpty());
        QCOMPARE(window_->ComboBox1->currentIndex(), selectedAfter);
        QCOMPARE(window_->Edit1->text(), QStringLiteral("7"));
    }

    // The type lists start on their first entry, so an image opened at once is read as type 0.
    void rawImageOfType0AtOnce() {
        // The list's starting entry is type 0, whose chip is a 24C16, so the 600 hand-laid keys
        // are counted as they are.
        openBlock(0, writeBytes(path("chip.bin"), type0Image(distinctKeys(0, 600))), kRawFilter);
        QVERIFY(prompts_->shown.isEmpty());
        QCOMPARE(window_->Edit1->text(), QStringLiteral("600"));
        // Read as a data file it is too short.
        openBlock(1, path("chip.bin"));
        QCOMPARE(prompts_->lastText(), kCannotRead);
    }

    void rawImageOfChosenType() {
        // Type 7 is LOR 3x-4450. rawImageChip picks the chip its images use, so the 1500 keys fit.
        const okran::ControllerType lor = 7;
        const auto keys = distinctKeys(0, 1500);
        const auto image =
            okran::saveImage(lor, okran::rawImageChip(lor), modelWithKeys(keys, lor));
        QVERIFY(image);
        // Block 2's type is set before its image is opened, since the image is read as that type.
        pick(window_->ComboBox2, lor);
        openBlock(1, writeBytes(path("lor.bin"), *image), kRawFilter);
        QVERIFY(prompts_->shown.isEmpty());
        QCOMPARE(window_->Edit3->text(), QStringLiteral("1500"));
    }

    // Files dropped onto the window fill the blocks not yet loaded, in the drag's order; a
    // drag of other files, or one when both blocks are loaded, is refused.
    void droppedFilesFillTheEmptyBlocks() {
        // The .BIN extension in capitals is still taken as a raw image.
        const QString data = writeDataFile(path("one.okr"), modelWithKeys(distinctKeys(0, 5)));
        const QString image = writeBytes(path("chip.BIN"), type0Image(distinctKeys(100, 7)));
        const QString text = writeBytes(path("notes.txt"), {});
        // Like a real drag, the drop is sent only after the window accepts the drag's entry. The
        // result is whether the drop was accepted.
        const auto drop = [this](const QStringList& files) {
            QMimeData mime;
            QList<QUrl> urls;
            for (const QString& file : files)
                urls << QUrl::fromLocalFile(file);
            mime.setUrls(urls);
            QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton,
                                  Qt::NoModifier);
            QCoreApplication::sendEvent(window_.get(), &enter);
            if (!enter.isAccepted()) return false;
            QDropEvent dropped(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton,
                               Qt::NoModifier);
            QCoreApplication::sendEvent(window_.get(), &dropped);
            QCoreApplication::processEvents();
            return dropped.isAccepted();
        };

        // A drag with no key database or image in it is refused.
        QVERIFY(!drop({text}));
        // The text file is skipped, and the image goes to block 1, the first empty block, read as
        // type 0 with its 7 keys.
        QVERIFY(drop({text, image}));
        QCOMPARE(window_->Edit1->text(), QStringLiteral("7"));
        QVERIFY(!window_->Button1->isEnabled());
        // Once a block is loaded, the language list is locked.
        QVERIFY(!window_->ComboBox4->isEnabled());
        // The data file fills block 2. Keys 0..4 and 100..106 do not overlap, so 5 + 7 = 12.
        QVERIFY(drop({data}));
        QCOMPARE(window_->Edit3->text(), QStringLiteral("5"));
        QCOMPARE(window_->Edit2->text(), QStringLiteral("12"));
        // With both blocks loaded, even a good file is refused.
        QVERIFY(!drop({data}));
        QVERIFY(prompts_->shown.isEmpty());

        // Both at once, after Reset.
        QTest::mouseClick(window_->Button3, Qt::LeftButton);
        // After Reset, one drag fills both blocks in the drag's order: the data file goes to block
        // 1 and the image to block 2.
        QVERIFY(drop({data, image}));
        QCOMPARE(window_->Edit1->text(), QStringLiteral("5"));
        QCOMPARE(window_->Edit3->text(), QStringLiteral("7"));
    }

    void openDialogOffersBothKinds() {
        // Nothing is queued, so the scripted dialog returns no file.
        QTest::mouseClick(window_->Button2, Qt::LeftButton);
        QCOMPARE(prompts_->dialogs.size(), 1);
        const auto& shown = prompts_->dialogs.front();
        QVERIFY(!shown.save);
        QCOMPARE(shown.dialog.caption, QStringLiteral("Open a file with access key databases"));
        // Data files come first in the filters, then raw images.
        QCOMPARE(shown.dialog.filters, QStringList({kDataFilter, kRawFilter}));
        QCOMPARE(shown.dialog.defaultSuffix, QStringLiteral("okr"));
        // Cancelled: only the language selector is locked.
        QVERIFY(!window_->ComboBox4->isEnabled());
        QVERIFY(window_->Button2->isEnabled());
        QVERIFY(window_->GroupBox4->isHidden());
        QCOMPARE(window_->windowTitle(), kEnglishTitle);
    }

    void fileErrorsLeaveTheBlockOpenable_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // null: no file
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("message");
        // A null content means no file is created at all.
        QTest::newRow("missing data file")
            << "none.okr" << QByteArray() << kDataFilter << kCannotOpen;
        QTest::newRow("missing image") << "none.bin" << QByteArray() << kRawFilter << kCannotOpen;
        // The "dir" content makes a folder where the file should be.
        QTest::newRow("folder") << "folder.okr" << QByteArray("dir") << kDataFilter << kCannotOpen;
        // One byte either side of the short form's 11120 bytes is refused with the read error.
        QTest::newRow("11119 bytes")
            << "a.okr" << QByteArray(11119, 0) << kDataFilter << kCannotRead;
        QTest::newRow("11121 bytes")
            << "a.okr" << QByteArray(11121, 0) << kDataFilter << kCannotRead;
        QTest::newRow("12323 bytes")
            << "a.okr" << QByteArray(12323, 0) << kDataFilter << kCannotRead;
        // An empty but non-null content writes a file of zero bytes, which differs from a missing
        // file.
        QTest::newRow("empty image") << "a.bin" << QByteArray("") << kRawFilter << kCannotRead;
        // Type 0's 24C16 holds 2048 bytes, so 2049 bytes is refused.
        QTest::newRow("image beyond its chip")
            << "a.bin" << QByteArray(2049, char(0xFF)) << kRawFilter << kCannotRead;
    }

    void fileErrorsLeaveTheBlockOpenable() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, filter);
        QFETCH(QString, message);
        const QString file = path(name);
        if (content == "dir")
            QVERIFY(QDir().mkpath(file));
        else if (!content.isNull())
            writeBytes(file, std::vector<std::uint8_t>(content.begin(), content.end()));
        openBlock(0, file, filter);
        // Exactly one message, carrying the expected caption and text.
        QCOMPARE(prompts_->shown.size(), 1);
        QCOMPARE(prompts_->shown.front().caption, kInformation);
        QCOMPARE(prompts_->shown.front().text, message);
        QVERIFY(window_->isVisible());
        QVERIFY(window_->Button1->isEnabled());
        QVERIFY(window_->GroupBox3->isHidden());
        QCOMPARE(window_->windowTitle(), kEnglishTitle);

        // The same block loads from a good file afterwards, and the merge follows.
        openBlock(0, writeDataFile(path("good.okr"), modelWithKeys(distinctKeys(0, 2))));
        openBlock(1, writeDataFile(path("other.okr"), modelWithKeys(distinctKeys(10, 3))));
        QCOMPARE(prompts_->shown.size(), 1);
        QCOMPARE(window_->Edit2->text(), QStringLiteral("5"));
        // Once both files are loaded, the caption names them in block order.
        QCOMPARE(window_->windowTitle(),
                 QStringLiteral("good.okr + other.okr \u2014 ") + kEnglishTitle);
    }

    void writeAsksBeforeReplacing() {
        mergeDistinct(3, 4);
        const QString target = path("result.okr");
        // A three-byte file already stands at the target, so the save must ask before replacing
        // it.
        writeBytes(target, {1, 2, 3});
        // No, then the dialog again: cancelled, nothing written.
        prompts_->files.enqueue({target, QString()});
        prompts_->answers.enqueue(ScriptedPrompts::Answer::No);
        QTest::mouseClick(window_->Button4, Qt::LeftButton);
        // Two open dialogs from mergeDistinct, then the save dialog before and after "No".
        QCOMPARE(prompts_->dialogs.size(), 4); // two open dialogs, two save dialogs
        const auto& save = prompts_->dialogs.back();
        QVERIFY(save.save);
        // The suggested file name is the selected offer: block 1 is type 0, which holds the 7
        // keys.
        QCOMPARE(save.dialog.fileName, QStringLiteral("TA6_TB6_OKRAN-TC6"));
        QCOMPARE(save.dialog.filters, QStringList({kResultFilter}));
        QCOMPARE(save.dialog.defaultSuffix, QStringLiteral("okr"));
        QCOMPARE(prompts_->shown.size(), 1);
        // The question box has no caption, unlike the information boxes.
        QCOMPARE(prompts_->shown.front().caption, QString());
        QCOMPARE(prompts_->shown.front().text,
                 QStringLiteral("A file with this name already exists. Overwrite?"));
        QCOMPARE(prompts_->shown.front().buttons, ScriptedPrompts::Buttons::YesNo);
        // Still three bytes: the file was not touched.
        QCOMPARE(readBytes(target).size(), 3u);
        QVERIFY(window_->Button4->isEnabled());

        // "Yes" lets the write replace the file with a full-form data file.
        prompts_->answers.enqueue(ScriptedPrompts::Answer::Yes);
        write(target);
        QCOMPARE(readBytes(target).size(), std::size_t(okran::kDataFileSize));
        // A written result disables Write until another type is picked.
        QVERIFY(!window_->Button4->isEnabled());
        // Another pick writes the same merge again.
        pick(window_->ComboBox3, 4);
        QVERIFY(window_->Button4->isEnabled());
        write(path("zeb66.okr"));
        okran::ControllerModel written = okran::programStartModel();
        QVERIFY(okran::loadDataFile(path("zeb66.okr").toStdString(), written));
        QCOMPARE(QString::fromStdString(okran::typeNameOf(written)), QStringLiteral("ZEB-66"));
        QCOMPARE(written.configFlags, 0x10);
        // 3 + 4 merged keys.
        QCOMPARE(okran::countUserKeys(written), 7);
    }

    void writeFailureKeepsTheResult() {
        mergeDistinct(1, 1);
        // The folder does not exist, so the file cannot be created.
        const QString target = path("missing-folder/result.okr");
        write(target);
        QCOMPARE(prompts_->shown.size(), 1);
        QCOMPARE(prompts_->shown.front().caption, kInformation);
        QCOMPARE(prompts_->shown.front().text, kCannotCreate);
        QVERIFY(window_->isVisible());
        QVERIFY(window_->Button4->isEnabled());
        // The failure keeps the merge and its status, so the user can write again straight away.
        QCOMPARE(window_->statusText(), mergedStatus(2));
        write(path("result.okr"));
        QCOMPARE(prompts_->shown.size(), 2);
        // The success message and the status both give the full path of the written file.
        QCOMPARE(prompts_->lastText(),
                 QStringLiteral("The merged key database has been written to ") +
                     path("result.okr"));
        QCOMPARE(window_->statusText(), QStringLiteral("Written: ") + path("result.okr"));
        QCOMPARE(readBytes(path("result.okr")).size(), std::size_t(okran::kDataFileSize));
    }

    // What stands where a block or the result should be: a FIFO, a device, a folder, a full
    // disk, a file made read-only. Each gets its message, the window stays and goes on, and the
    // thing is left alone (an older result whole).
    void fileFaults_data() {
        QTest::addColumn<bool>("writing");
        // "fifo", "dir", "old" (an older file), "readonly" (one made read-only) or a path
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("message");
        QTest::newRow("block: a FIFO") << false << "fifo" << kDataFilter << kCannotOpen;
        QTest::newRow("block image: a FIFO") << false << "fifo" << kRawFilter << kCannotOpen;
        QTest::newRow("block: /dev/null") << false << "/dev/null" << kDataFilter << kCannotRead;
        QTest::newRow("result: onto a FIFO") << true << "fifo" << QString() << kCannotCreate;
        QTest::newRow("result: onto a folder") << true << "dir" << QString() << kCannotCreate;
        QTest::newRow("result: onto /dev/full")
            << true << "/dev/full" << QString() << kCannotCreate;
        QTest::newRow("result: full disk") << true << "old" << QString() << kCannotCreate;
        QTest::newRow("result: onto a read-only file")
            << true << "readonly" << QString() << kCannotCreate;
    }
    void fileFaults() {
        QFETCH(bool, writing);
        QFETCH(QString, place);
        QFETCH(QString, filter);
        QFETCH(QString, message);
        // Rows whose place starts with a slash use that device path; the other rows build
        // something at place.okr in the test folder.
        QString file = place.startsWith('/') ? place : path(QStringLiteral("place.okr"));
        const std::vector<std::uint8_t> old(5000, 0x42);
        // A FIFO opened for reading or writing would block, so the window must refuse it instead.
        if (place == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        if (place == "dir") QVERIFY(QDir().mkdir(file));
        if (place == "old" || place == "readonly") writeBytes(file, old);
        // Owner read only, so the write cannot open the file for writing.
        if (place == "readonly") QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
        // The result rows need a merge before Write; the block rows load into an empty window.
        if (writing) mergeDistinct(2, 3);
        // Taken before the attempt, so the checks below can show that the thing was not replaced
        // or removed.
        const QFileInfo before(file);
        {
            // The full-disk limit lasts only for this block, so the recovery writes further down
            // are not limited. 1000 bytes is less than the old file's 5000.
            std::optional<FileSizeLimit> fullDisk;
            if (place == "old") fullDisk.emplace(1000);
            if (writing) {
                // Places that already exist ask whether to overwrite. Where no question comes, the
                // answer stays queued until the prompts are cleared.
                prompts_->answers.enqueue(ScriptedPrompts::Answer::Yes); // overwrite
                write(file);
            } else {
                openBlock(0, file, filter);
            }
        }
        QCOMPARE(prompts_->lastText(), message);
        QVERIFY(window_->isVisible());
        const QFileInfo after(file);
        QCOMPARE(after.exists(), before.exists());
        QCOMPARE(after.isDir(), before.isDir());
        QCOMPARE(after.isFile(), before.isFile());
        // A failed write leaves the older file's 5000 bytes whole.
        if (place == "old" || place == "readonly") QCOMPARE(readBytes(file), old);
        if (place == "readonly") QVERIFY(!(QFile::permissions(file) & QFile::WriteOwner));
        QStringList left;
        if (!place.startsWith('/')) left << QStringLiteral("place.okr");
        if (writing) left << QStringLiteral("one.okr") << QStringLiteral("two.okr");
        left.sort();
        // Hidden entries are listed too, so a leftover temporary file from the failed write would
        // show up here.
        QCOMPARE(
            QDir(files_.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            left);

        // The window goes on: the block loads, the result is written, from good files.
        prompts_->clear();
        // The block rows loaded nothing yet, so they merge now; the result rows are already
        // merged.
        if (!writing) mergeDistinct(2, 3);
        write(path("result.okr"));
        // The only message after clearing is the one reporting the written file.
        QCOMPARE(prompts_->shown.size(), 1); // the file written
        QCOMPARE(readBytes(path("result.okr")).size(), std::size_t(okran::kDataFileSize));
    }

    // Every result is what `okran merge` writes for the same blocks, and opens as its type.
    void resultsAgreeWithTheCommandLine() {
        // Type 4 is ZEB-66. Its 200 image keys from 1000 and the data file's 300 keys from 0 share
        // none, so the total is 500 and every type is offered.
        const okran::ControllerType zeb66 = 4;
        const auto image = okran::saveImage(zeb66, okran::rawImageChip(zeb66),
                                            modelWithKeys(distinctKeys(1000, 200), zeb66));
        QVERIFY(image);
        const QString first = writeDataFile(path("first.okr"), modelWithKeys(distinctKeys(0, 300)));
        const QString second = writeBytes(path("second.bin"), *image);
        openBlock(0, first);
        pick(window_->ComboBox2, zeb66);
        openBlock(1, second, kRawFilter);
        QCOMPARE(window_->Edit2->text(), QStringLiteral("500"));
        QCOMPARE(offers(), kAllOffers);

        // Entry i of the merge list is taken to be kOutputTypes[i], since all ten are offered
        // here.
        for (int i = 0; i < window_->ComboBox3->count(); ++i) {
            const okran::OutputType& offer = okran::kOutputTypes[i];
            pick(window_->ComboBox3, i);
            const QString ours = path(QStringLiteral("window-%1.okr").arg(i));
            const QString theirs = path(QStringLiteral("cli-%1.okr").arg(i));
            write(ours);
            QProcess okran;
            okran.setWorkingDirectory(files_.path());
            // OKRAN_CLI is the command-line program from the build. It gets the same two blocks
            // and types and the offer's type as the output type.
            okran.start(QStringLiteral(OKRAN_CLI),
                        {"merge", "--type1", "0", first, "--type2", QString::number(zeb66), second,
                         "--out-type", QString::number(offer.type), theirs});
            // Up to 20 seconds for the command to finish.
            QVERIFY(okran.waitForFinished(20000));
            QCOMPARE(okran.exitCode(), 0);
            const auto bytes = readBytes(ours);
            QCOMPARE(bytes.size(), std::size_t(okran::kDataFileSize));
            // The window's result must match the command's byte for byte; the failure names the
            // offer.
            QVERIFY2(bytes == readBytes(theirs), offer.name);

            okran::ControllerModel written = okran::programStartModel();
            QVERIFY(okran::loadDataFile(ours.toStdString(), written));
            // The stored type name must read back as the offer's own type.
            QCOMPARE(okran::typeFromName(okran::typeNameOf(written)),
                     std::optional<okran::ControllerType>(offer.type));
        }
        // One message per written file.
        QCOMPARE(prompts_->shown.size(), window_->ComboBox3->count()); // each file written
    }

    void resetStartsOver() {
        // 1340 + 1341 = 2681, one more than any type holds.
        mergeDistinct(1340, 1341);
        QCOMPARE(window_->statusText(), kOverflow);
        QTest::mouseClick(window_->Button3, Qt::LeftButton);
        verifyEmptyState();
        // After Reset the total shows 0.
        QCOMPARE(window_->Edit2->text(), QStringLiteral("0"));
        // The caption and the status bar start over; the list keeps its state.
        QCOMPARE(window_->windowTitle(), kEnglishTitle);
        QCOMPARE(window_->statusText(), kEnglishStatus);
        // Reset leaves the merge list disabled until the next merge.
        QVERIFY(!window_->ComboBox3->isEnabled());

        // The next merge counts afresh, and one that fits clears the overflow's traces.
        openBlock(0, writeDataFile(path("a.okr"), modelWithKeys(distinctKeys(0, 10))));
        // Keys 5..14 against 0..9: 5..9 repeat, so 10 + 10 − 5 = 15.
        openBlock(1, writeDataFile(path("b.okr"), modelWithKeys(distinctKeys(5, 10))));
        QCOMPARE(window_->Edit1->text(), QStringLiteral("10"));
        QCOMPARE(window_->Edit2->text(), QStringLiteral("15"));
        QVERIFY(window_->ComboBox3->isEnabled());
        QVERIFY(window_->Button4->isEnabled());
        QCOMPARE(window_->statusText(), mergedStatus(15));
        QCOMPARE(offers(), kAllOffers);
    }

    void languageIsStoredAndSwitchesItsTexts() {
        // Key_Up goes from English (1) to Russian (0), which also stores the choice.
        QTest::keyClick(window_->ComboBox4, Qt::Key_Up);
        QCOMPARE(window_->ComboBox4->currentIndex(), 0);
        struct Expected {
            QWidget* control;
            const char* russian;
            const char* english;
        };
        auto texts = [this] {
            return std::vector<Expected>{
                {window_->Label9, "язык", "language"},
                {window_->Button4, "Записать", "Write"},
                {window_->Button3, "ОЧИСТИТЬ", "CLEAR"},
                {window_->Button1, "Открыть файл базы ключей блока",
                 "Open a block's key database file"},
                {window_->Button2, "Открыть файл базы ключей блока",
                 "Open a block's key database file"},
                {window_->Label1, "Тип блока:", "type of block:"},
                {window_->Label2, "Тип блока:", "type of block:"},
                {window_->Label8, "для обратной связи:", "for feedback:"},
                {window_->GroupBox1, "Блок №1", "Block N1"},
                {window_->GroupBox2, "Блок №2", "Block N2"},
                {window_->Label3,
                 "Количество записанных ключей доступа:", "Number of access keys stored:"},
                {window_->Label5,
                 "Количество записанных ключей доступа:", "Number of access keys stored:"},
                {window_->Label7, "Доступные блоки для записи:", "Blocks available for writing:"},
                {window_->Label4, "Суммарное количество ключей двух блоков:",
                 "Total number of keys of both blocks:"},
                {window_->GroupBox3, "Информация", "Information"},
                {window_->GroupBox4, "Информация", "Information"},
            };
        };
        // Each listed control is a button, a group box or a label, and the text is read from each
        // in its own way.
        auto textOf = [](QWidget* w) {
            if (auto* b = qobject_cast<QPushButton*>(w)) return b->text();
            if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
            return qobject_cast<QLabel*>(w)->text();
        };
        auto verifyLanguage = [&](bool russian) {
            for (const Expected& e : texts())
                QCOMPARE(textOf(e.control), QString::fromUtf8(russian ? e.russian : e.english));
            QCOMPARE(window_->Button3->toolTip(),
                     russian ? QStringLiteral("сбросить все выбранные установки")
                             : QStringLiteral("clear all selected options"));
            QCOMPARE(window_->Button1->toolTip(),
                     russian ? QStringLiteral("Выберите базу ключей первого блока")
                             : QStringLiteral("Select the database keys of the first block"));
            QCOMPARE(window_->Button2->toolTip(),
                     russian ? QStringLiteral("Выберите базу ключей второго блока")
                             : QStringLiteral("Select the database keys of the second block"));
            QCOMPARE(window_->statusText(),
                     russian ? QStringLiteral(
                                   "Выберите файлы с базами ключей доступа объединяемых блоков")
                             : kEnglishStatus);
            QCOMPARE(window_->windowTitle(), russian ? kRussianTitle : kEnglishTitle);
            // Qt's own buttons and dialogs too.
            QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                     russian ? QStringLiteral("Отмена") : QStringLiteral("Cancel"));
        };
        verifyLanguage(true);
        // Reads the stored language file directly to check its key, its name and its folder.
        QSettings ini(okran::settingsFilePath(QStringLiteral("join_lang.ini")),
                      QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("language/selected")).toInt(), 0);
        QCOMPARE(QFileInfo(ini.fileName()).fileName(), QStringLiteral("join_lang.ini"));
        // It lies in the temporary configuration folder that initTestCase set up.
        QVERIFY(ini.fileName().startsWith(config_.path()));

        // Puts Qt's own texts back to their default, so the new window must load them from the
        // stored language, as a new process would.
        okran::useQtTexts(false); // as a new process starts
        startWindow();
        QCOMPARE(window_->ComboBox4->currentIndex(), 0);
        verifyLanguage(true);
        // Key_Down switches the running window back to English.
        QTest::keyClick(window_->ComboBox4, Qt::Key_Down);
        verifyLanguage(false);
        // A restart keeps English, since the change was stored as well.
        startWindow();
        verifyLanguage(false);
    }

    // The caption names each loaded block's file once; the status line follows each step.
    void captionAndStatusFollowTheSteps() {
        const QString dash = QStringLiteral(" \u2014 ");
        openBlock(0, writeDataFile(path("one.okr"), modelWithKeys(distinctKeys(0, 1))));
        QCOMPARE(window_->windowTitle(), QStringLiteral("one.okr") + dash + kEnglishTitle);
        QCOMPARE(window_->statusText(), QStringLiteral("Block N1 loaded: one.okr"));
        QVERIFY(!window_->ComboBox4->isEnabled());
        QTest::mouseClick(window_->Button3, Qt::LeftButton);
        QCOMPARE(window_->windowTitle(), kEnglishTitle);
        QCOMPARE(window_->statusText(), kEnglishStatus);

        openBlock(1, writeDataFile(path("two.okr"), modelWithKeys(distinctKeys(5, 2))));
        QCOMPARE(window_->windowTitle(), QStringLiteral("two.okr") + dash + kEnglishTitle);
        QCOMPARE(window_->statusText(), QStringLiteral("Block N2 loaded: two.okr"));
        // Block 2 was loaded first, yet the caption lists the files in block order.
        openBlock(0, path("one.okr"));
        QCOMPARE(window_->windowTitle(),
                 QStringLiteral("one.okr + two.okr") + dash + kEnglishTitle);
        QCOMPARE(window_->statusText(), mergedStatus(3));
        write(path("result.okr"));
        QCOMPARE(window_->statusText(), QStringLiteral("Written: ") + path("result.okr"));
        QCOMPARE(window_->windowTitle(),
                 QStringLiteral("one.okr + two.okr") + dash + kEnglishTitle);

        QTest::mouseClick(window_->Button3, Qt::LeftButton);
        // Reset unlocks the language list, so Key_Up now switches to Russian.
        QTest::keyClick(window_->ComboBox4, Qt::Key_Up);
        QCOMPARE(window_->windowTitle(), kRussianTitle);
        // In Russian the dialog reports the Russian filter, so that is what the scripted answer
        // carries.
        openBlock(0, path("one.okr"), QStringLiteral("базы ключей(*.okr)"));
        QCOMPARE(window_->windowTitle(), QStringLiteral("one.okr") + dash + kRussianTitle);
        QCOMPARE(window_->statusText(), QStringLiteral("Блок №1 загружен: one.okr"));
        openBlock(1, path("two.okr"), QStringLiteral("базы ключей(*.okr)"));
        QCOMPARE(window_->statusText(), QStringLiteral("Блоки объединены, всего ключей: 3"));
        // The Russian filter of the save dialog.
        prompts_->files.enqueue({path("ru.okr"), QStringLiteral("файл блока(*.okr)")});
        QTest::mouseClick(window_->Button4, Qt::LeftButton);
        QCOMPARE(window_->statusText(), QStringLiteral("Записан файл ") + path("ru.okr"));
        QCOMPARE(prompts_->shown.back().caption, QStringLiteral("Информация"));
        QCOMPARE(prompts_->lastText(),
                 QStringLiteral("Объединённая база ключей записана в файл ") + path("ru.okr"));
    }

    // The offers start on block 1's type when it holds the total, else on the roomiest.
    void offersStartOnTheFirstBlocksType_data() {
        QTest::addColumn<int>("type1");
        QTest::addColumn<int>("count1");
        QTest::addColumn<int>("count2");
        QTest::addColumn<QString>("selected");
        // Type 3 is ZEB-64. 700 keys fit its 24C64, so block 1's own type is selected.
        QTest::newRow("ZEB-64 holds 700") << 3 << 400 << 300 << "ZEB-64";
        // 1300 keys are more than ZEB-64's 1200, so the selection falls back to the first entry,
        // the roomiest.
        QTest::newRow("ZEB-64 cannot hold 1300") << 3 << 700 << 600 << "LOR 3x-4450";
        QTest::newRow("TB7 holds 20") << 8 << 10 << 10 << "TB7";
        QTest::newRow("TD8 holds 1800") << 5 << 1000 << 800 << "TD8";
        // Type 7 is LOR 3x-4450, which is the first entry either way.
        QTest::newRow("LOR 3x-4450 first anyway") << 7 << 1 << 1 << "LOR 3x-4450";
    }

    void offersStartOnTheFirstBlocksType() {
        QFETCH(int, type1);
        QFETCH(int, count1);
        QFETCH(int, count2);
        QFETCH(QString, selected);
        openBlock(0, writeDataFile(path("one.okr"), modelWithKeys(distinctKeys(0, count1), type1)));
        openBlock(1, writeDataFile(path("two.okr"), modelWithKeys(distinctKeys(9000, count2))));
        // The type list follows the type stored in block 1's file.
        QCOMPARE(window_->ComboBox1->currentIndex(), type1);
        QCOMPARE(window_->ComboBox3->currentText(), selected);
        write(path("result.okr"));
        okran::ControllerModel written = okran::programStartModel();
        QVERIFY(okran::loadDataFile(path("result.okr").toStdString(), written));
        // The written file carries the name of the selected type.
        QCOMPARE(QString::fromStdString(okran::typeNameOf(written)), selected);
    }

    // Everything the user reads, in each state of the window, is in one language: no Cyrillic
    // in English; in Russian no English word but the names of types, files and the program.
    void oneLanguageAtATime_data() {
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QString>("state");
        // Six states in each of the two languages: twelve rows.
        for (const bool russian : {false, true})
            for (const char* state :
                 {"empty", "one block", "merged", "overflow", "written", "file error"})
                QTest::addRow("%s, %s", russian ? "Russian" : "English", state)
                    << russian << QString::fromLatin1(state);
    }

    void oneLanguageAtATime() {
        QFETCH(bool, russian);
        QFETCH(QString, state);
        if (russian) QTest::keyClick(window_->ComboBox4, Qt::Key_Up);
        const QString dataFilter = russian ? QStringLiteral("базы ключей(*.okr)") : kDataFilter;
        // 700 + 2000 = 2700, more than the 2680 that any type holds.
        const int count2 = state == "overflow" ? 2000 : 2;
        if (state != "empty") {
            openBlock(0, writeDataFile(path("one.okr"), modelWithKeys(distinctKeys(0, 700))),
                      dataFilter);
        }
        // A missing file for block 2 first, which leaves its error message among the texts
        // checked; the good file follows.
        if (state == "file error") openBlock(1, path("missing.okr"), dataFilter);
        if (state != "empty" && state != "one block")
            openBlock(1, writeDataFile(path("two.okr"), modelWithKeys(distinctKeys(9000, count2))),
                      dataFilter);
        if (state == "written") {
            prompts_->files.enqueue({path("result.okr"), QString()});
            QTest::mouseClick(window_->Button4, Qt::LeftButton);
        }
        if (state == "file error") {
            // The folder does not exist, so this write fails and its message is checked too.
            prompts_->files.enqueue({path("missing/result.okr"), QString()});
            QTest::mouseClick(window_->Button4, Qt::LeftButton);
        }
        // With no file queued, any dialog this opens is cancelled, but its caption and filters
        // join the checked texts.
        QTest::mouseClick(window_->Button4, Qt::LeftButton); // a cancelled save dialog

        // The language list is left out because it names both languages.
        QList<ReadableText> texts = readableTexts(window_.get(), {window_->ComboBox4});
        texts.append({QStringLiteral("status"), window_->statusText()});
        for (const auto& shown : prompts_->shown) {
            texts.append({QStringLiteral("message caption"), shown.caption});
            texts.append({QStringLiteral("message"), shown.text});
        }
        for (const auto& dialog : prompts_->dialogs) {
            texts.append({QStringLiteral("dialog caption"), dialog.dialog.caption});
            texts.append({QStringLiteral("dialog file"), dialog.dialog.fileName});
            for (const QString& filter : dialog.dialog.filters)
                texts.append({QStringLiteral("dialog filter"), filter});
        }
        // The names that stay as they are, besides those of both windows: the files of this
        // test, the folder they are in and the version.
        for (ReadableText& text : texts)
            for (const QString& name : {files_.path(), QStringLiteral(OKRAN_VERSION)})
                text.text.remove(name);
        // Each entry returned is a text with words of the other language.
        const QStringList wrong = textsInOtherLanguage(texts, russian);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    void feedbackOpensAMail() {
        UrlRecorder recorder;
        // mailto links go to the recorder's open slot instead of a mail program.
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "open");
        QTest::mouseClick(window_->Label6, Qt::LeftButton);
        // Unset right after the click, so no other test sends mail links to a recorder that no
        // longer exists.
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QCOMPARE(recorder.opened.size(), 1);
        // The link is mailto: followed by the label's own text.
        QCOMPARE(recorder.opened.front(),
                 QUrl(QStringLiteral("mailto:") + window_->Label6->text()));
    }
};

// Creates the application, runs every private slot as a test and returns the result as the exit
// code.
QTEST_MAIN(MergeWindowTest)
#include "MergeWindowTest.moc"
