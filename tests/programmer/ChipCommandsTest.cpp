// The chip commands of the window against the emulated adapter: each read ends on its page
// with the unsaved-changes flag as the chip kind wants it, the damaged DS1995 question, the
// writes and copies, and the faults that must leave the window usable.
#include "WindowFixture.h"

#include "ControllerPage.h"
#include "Crc8.h"
#include "ImageDecoding.h"
#include "Layouts.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>

using namespace okran;
using namespace okran::test;

namespace {

// The two keys sit in slots far apart in every image built below, so a read or write that moves or
// drops a slot fails the key comparisons. kKeyA's bytes are also the key record that td8Ds1995Chip
// writes at offset 320.
constexpr KeyCode kKeyA = KeyCode::fromMemory(0x01, 0x02, 0x03);
constexpr KeyCode kKeyB = KeyCode::fromMemory(0x9A, 0xBC, 0xDE);

using Item = QAction* TForm1::*;

// A type-0 controller with two keys and an individual code; its configuration byte has every
// bit set, so a read as type 6 shows which bits that read clears.
ChipImage apartmentChip() {
    // The encoded bytes come straight from saveImage for type 0 on a 24C16. The read rows decode
    // them back and compare the result with the model the window shows.
    ControllerModel model = newModel(0);
    model.keys[0] = kKeyA;
    model.keys[599] = kKeyB;
    model.individualCodes[3] = 0x1234;
    model.configFlags = 0xFF;
    return *saveImage(0, ChipKind::C24C16, model);
}

// A type-6 controller on a 24C64 with keys in slots 0 and 2399. The "24C64 of type 6" read row
// expects it to open on TabSheet7.
ChipImage zeb52rChip() {
    ControllerModel model = newModel(6);
    model.keys[0] = kKeyA;
    model.keys[2399] = kKeyB;
    return *saveImage(6, ChipKind::C24C64, model);
}

// A type-5 model encoded through the IButton96 layout instead of saveImage. It serves as the
// DS1996 read row and as the page already on show in damagedDs1995.
ChipImage td8Ds1996Chip() {
    ControllerModel model = newModel(5);
    model.keys[0] = kKeyA;
    model.keys[1799] = kKeyB;
    return *saveLayout(LayoutId::IButton96, model);
}

// A DS1995 of a TD8: 100 code records, the header with the passwords and options at 304 and
// its CRC at 311, then the key records from 320. `headerChecks` false spoils the header CRC.
ChipImage td8Ds1995Chip(bool headerChecks) {
    // The 2048 bytes start as 0xFF. Only the first code record, the header and the first key
    // record are set.
    ChipImage image(2048, 0xFF);
    const std::uint8_t code[] = {0x34, 0x12};
    image[0] = code[0];
    image[1] = code[1];
    // Each record is followed by the crc8 of its own bytes: the code CRC is at 2, the header CRC
    // at 311 and the key CRC at 323.
    image[2] = crc8(code, 2);
    const std::uint8_t header[] = {0x11, 0x11, 0x22, 0x22, 0x1F, 0x33, 0x33};
    std::copy(std::begin(header), std::end(header), image.begin() + 304);
    // Adding 1 always makes the stored CRC differ from the computed one. The cast keeps the sum in
    // a byte, so a CRC of 0xFF becomes 0x00, which still differs.
    image[311] = static_cast<std::uint8_t>(crc8(header, 7) + (headerChecks ? 0 : 1));
    const std::uint8_t key[] = {0x01, 0x02, 0x03};
    std::copy(std::begin(key), std::end(key), image.begin() + 320);
    image[323] = crc8(key, 3);
    return image;
}

// Returns the object name of the current page, or "none" while PageControl1 is hidden. This lets
// the tests compare pages as strings and check that a failed read shows no page.
QString sheetShown(Window& window) {
    return window->PageControl1->isVisible() ? window->PageControl1->currentWidget()->objectName()
                                             : QStringLiteral("none");
}

} // namespace

// QTest data columns can only hold registered types, including the pointer-to-member Item that
// names a menu action of TForm1.
Q_DECLARE_METATYPE(ChipKind)
Q_DECLARE_METATYPE(Item)
Q_DECLARE_METATYPE(ChipImage)
Q_DECLARE_METATYPE(Prompts::Answer)

class ChipCommandsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and data row. It clears the stored language so the language
    // stored by zeb64KeysBeyondThe24C16 does not carry into later tests, which expect English
    // texts.
    void init() { storeLanguage(std::nullopt); }

    // Each row gives the chip kind and its bytes, the controller type picked before the read, the
    // read menu item, the page expected afterwards and the expected DataModified. The EEPROM rows
    // expect true and the DS rows expect false.
    void read_data() {
        QTest::addColumn<ChipKind>("kind");
        QTest::addColumn<ChipImage>("image");
        QTest::addColumn<int>("type");
        QTest::addColumn<Item>("item");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<bool>("modified");
        QTest::newRow("24C16 of type 0")
            << ChipKind::C24C16 << apartmentChip() << 0 << &TForm1::N24c162 << "TabSheet1" << true;
        QTest::newRow("24C64 of type 6")
            << ChipKind::C24C64 << zeb52rChip() << 6 << &TForm1::N24c642 << "TabSheet7" << true;
        // A type-0 image read with type 6 selected. It lands on the type-6 page, TabSheet7, rather
        // than TabSheet1.
        QTest::newRow("24C16 read for type 6")
            << ChipKind::C24C16 << apartmentChip() << 6 << &TForm1::N24c162 << "TabSheet7" << true;
        QTest::newRow("DS1996 of type 5")
            << ChipKind::DS1996 << td8Ds1996Chip() << 5 << &TForm1::DS19962 << "TabSheet5" << false;
        QTest::newRow("DS1995 of type 5") << ChipKind::DS1995 << td8Ds1995Chip(true) << 5
                                          << &TForm1::DS19952 << "TabSheet6" << false;
    }
    void read() {
        QFETCH(ChipKind, kind);
        QFETCH(ChipImage, image);
        QFETCH(int, type);
        QFETCH(Item, item);
        QFETCH(QString, sheet);
        QFETCH(bool, modified);
        // The emulated adapter holds a chip with exactly the row's bytes.
        Window window(emu::makeChip(kind, image));
        pickType(window, type);
        // Setting the file name flag first lets the later check show that the read drops it.
        window->HasFileName = true;
        // The expected model is computed before the click, from the model the window holds
        // beforehand, the type, the kind and the bytes.
        const ControllerModel expected = decoded(window->model(), type, kind, image);

        // Opens the read menu and triggers the row's item through the pointer-to-member.
        clickMenuItem(window->MCmd_Read, (*window).*item);

        // An empty list means a clean read neither asks nor reports anything.
        QCOMPARE(shownTexts(window.prompts), QStringList());
        QCOMPARE(sheetShown(window), sheet);
        QVERIFY(window->model() == expected);
        QCOMPARE(window->DataModified, modified);
        QVERIFY(!window->HasFileName);
        // After the read the gauge is hidden and no temporary image is left in the image folder.
        // Saving and the N1 command are also on.
        QVERIFY(!window->CGauge1->isVisible());
        QVERIFY(window.imageFolderEmpty());
        QVERIFY(window->ASave->isEnabled());
        QVERIFY(window->N1->isEnabled());
    }

    // A 24C16 read for type 6 is the apartment layout relabelled: the keys stay in their slots,
    // bits 7 and 5 of the options go.
    void aTypeSixReadOfA24C16ClearsTwoOptionBits() {
        Window window(emu::makeChip(ChipKind::C24C16, apartmentChip()));
        pickType(window, 6);
        clickMenuItem(window->MCmd_Read, window->N24c162);
        // 0xA0 masks bits 7 and 5. The chip holds 0xFF there, so both bits were cleared by the
        // type-6 read.
        QCOMPARE(window->model().configFlags & 0xA0, 0);
        // A nonzero result shows that the read clears only some bits and does not zero the whole
        // byte.
        QVERIFY(window->model().configFlags != 0);
        QVERIFY(window->model().keys[0] == kKeyA);
        QVERIFY(window->model().keys[599] == kKeyB);
    }

    // No discards the edits and reads the chip, while Cancel abandons the read.
    void readAskingToSaveFirst_data() {
        QTest::addColumn<Prompts::Answer>("answer");
        QTest::addColumn<bool>("reads");
        QTest::newRow("No") << Prompts::Answer::No << true;
        QTest::newRow("Cancel") << Prompts::Answer::Cancel << false;
    }
    void readAskingToSaveFirst() {
        QFETCH(Prompts::Answer, answer);
        QFETCH(bool, reads);
        Window window(emu::makeChip(ChipKind::C24C16, apartmentChip()));
        // An edited model is on show, marked unsaved and tied to a file name, so the read must ask
        // before replacing it.
        const ControllerModel edited = newModel(0);
        showModelOf(window, 0, edited);
        window->DataModified = true;
        window->HasFileName = true;
        // The queued answer is consumed by the save question.
        window.prompts.answers << answer;
        clickMenuItem(window->MCmd_Read, window->N24c162);
        QCOMPARE(shownTexts(window.prompts),
                 QStringList{"Data have been modified. Do you want to save?"});
        // With No, the chip's model replaces the edits and the file name goes. With Cancel, both
        // stay as they were.
        QCOMPARE(window->model() == edited, !reads);
        QCOMPARE(window->HasFileName, !reads);
        QVERIFY(window->DataModified); // unsaved again: the chip's data, or the old edits
        // The packet log shows whether the adapter was used: Cancel sends it nothing at all.
        QVERIFY(window.emulator->packets().empty() != reads);
    }

    void damagedDs1995_data() {
        QTest::addColumn<Prompts::Answer>("answer");
        QTest::newRow("go on") << Prompts::Answer::Ok;
        QTest::newRow("decline") << Prompts::Answer::Cancel;
    }
    void damagedDs1995() {
        QFETCH(Prompts::Answer, answer);
        const bool goOn = answer == Prompts::Answer::Ok;
        // The header CRC is spoiled, while the code and key records still check.
        const ChipImage image = td8Ds1995Chip(false);
        Window window(emu::makeChip(ChipKind::DS1995, image));
        // A TD8 from a DS1996 is on show, with every write command on.
        const ControllerModel shown = decoded(newModel(5), 5, ChipKind::DS1996, td8Ds1996Chip());
        showModelOf(window, 5, shown);
        window.prompts.answers << answer;

        clickMenuItem(window->MCmd_Read, window->DS19952);

        // Both branches show exactly one prompt, the damage question with OK and Cancel. No save
        // question or success report follows it.
        QCOMPARE(window.prompts.shown.size(), 1);
        QCOMPARE(window.prompts.shown[0].text,
                 QStringLiteral("Data integrity has been damaged. Do you want to continue?"));
        QCOMPARE(window.prompts.shown[0].caption, QStringLiteral("Message"));
        QCOMPARE(window.prompts.shown[0].buttons, Prompts::Buttons::OkCancel);
        // DataModified stays false on both branches, matching the undamaged DS1995 row of read.
        QVERIFY(!window->DataModified);
        if (goOn) {
            QCOMPARE(sheetShown(window), QStringLiteral("TabSheet6"));
            // Going on keeps the values decoded from the header even though its CRC failed.
            QCOMPARE(window->model().servicePassword, DigitWord(0x5807));
            QCOMPARE(window->model().configFlags, std::uint8_t(0x7F));
            QVERIFY(window->model().keys[0] == kKeyA);
            QVERIFY(window.imageFolderEmpty());
            // After going on, writing to a DS1996 is allowed again.
            QVERIFY(window->WriteDS1996->isEnabled());
        } else {
            // The old page stays, the image file is kept, and nothing may be written.
            QCOMPARE(sheetShown(window), QStringLiteral("TabSheet5"));
            QVERIFY(window->model() == shown);
            // On a decline the temporary DS1995 image stays in the image folder. On going on, the
            // folder ends empty.
            QVERIFY(QFile::exists(window.images.filePath(QStringLiteral("~dev1995.tmp"))));
            // enabledStates lists each action as name=0 or name=1, so one comparison shows all six
            // write commands switched off.
            QCOMPARE(enabledStates(window.form.get(), {"MCmd_Write", "ASave", "Write24c16",
                                                       "N24c323", "Write24c64", "WriteDS1996"}),
                     QStringLiteral("MCmd_Write=0 ASave=0 Write24c16=0 N24c323=0 Write24c64=0 "
                                    "WriteDS1996=0"));
        }
    }

    // ds1995Form marks a TD8 whose form came from a DS1995. The message differs by kind: the
    // EEPROMs report "completed", the DS1996 "succeeded.".
    void write_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("ds1995Form");
        QTest::addColumn<ChipKind>("kind");
        QTest::addColumn<Item>("item");
        QTest::addColumn<QString>("message");
        QTest::newRow("24C16 of type 0")
            << 0 << false << ChipKind::C24C16 << &TForm1::N24c163 << "Writing the chip completed";
        QTest::newRow("24C64 of type 6")
            << 6 << false << ChipKind::C24C64 << &TForm1::N24c643 << "Writing the chip completed";
        QTest::newRow("DS1996 of a TD8 read from a DS1995")
            << 5 << true << ChipKind::DS1996 << &TForm1::DS19963 << "Writing the chip succeeded.";
    }
    void write() {
        QFETCH(int, type);
        QFETCH(bool, ds1995Form);
        QFETCH(ChipKind, kind);
        QFETCH(Item, item);
        QFETCH(QString, message);
        // A blank chip means the bytes checked afterwards can only come from the write.
        Window window(emu::blankChip(kind));
        ControllerModel model = newModel(type);
        model.keys[0] = kKeyA;
        model.keys[99] = kKeyB;
        pickType(window, type);
        // ds1995Form and the model are set before the page of the selected type is shown.
        // DataModified then marks them unsaved.
        window->ds1995Form = ds1995Form;
        window->model() = model;
        window->showPage(window->pageOfSelectedType());
        window->DataModified = true;

        clickMenuItem(window->MCmd_Write, (*window).*item);

        QCOMPARE(shownTexts(window.prompts), QStringList{message});
        // The expected bytes use the IButton96 layout for a DS1996 and saveImage otherwise. Both
        // are wrapped by emu::makeChip so they compare in the emulator's form.
        const ChipImage written = kind == ChipKind::DS1996 ? *saveLayout(LayoutId::IButton96, model)
                                                           : *saveImage(type, kind, model);
        QVERIFY(window.emulator->chip()->bytes == emu::makeChip(kind, written).bytes);
        QVERIFY(window->model() == model);
        // A write to a chip leaves the unsaved flag on, because the model has still not been saved
        // to a file.
        QVERIFY(window->DataModified);
        QVERIFY(window.imageFolderEmpty());
        QVERIFY(!window->CGauge1->isVisible());
    }

    // A ZEB-64 with keys in apartments 17 to 40 loses them on a 24C16: the window asks first,
    // and No sends nothing.
    void zeb64KeysBeyondThe24C16_data() {
        // Language 1 gives the English question and 0 the Russian one. The first 480 slots hold
        // apartments 1 to 16, 30 keys each: slot 480 is apartment 17, slot 1199 is apartment 40,
        // and slots 600 and 629 are both apartment 21. The count is the number of keys past slot
        // 479, so {0, 480, 481, 1199} gives 3.
        QTest::addColumn<int>("language");
        QTest::addColumn<QList<int>>("keySlots");
        QTest::addColumn<Prompts::Answer>("answer");
        QTest::addColumn<QString>("question");
        const QString english = "The 24C16 chip holds 480 keys of a ZEB-64: the keys of "
                                "apartments %1 (%2 in all) will not be written; a 24C64 chip "
                                "holds them. Write anyway?";
        const QString russian = "Микросхема 24C16 вмещает 480 ключей ZEB-64: ключи квартир %1 "
                                "(всего %2) не будут записаны, их вмещает микросхема 24C64. Всё "
                                "равно записать?";
        QTest::newRow("all in apartments 1-16: no question")
            << 1 << QList<int>{0, 479} << Prompts::Answer::Yes << QString();
        QTest::newRow("No sends nothing")
            << 1 << QList<int>{0, 480, 481, 1199} << Prompts::Answer::No
            << english.arg(QStringLiteral("17–40")).arg(3);
        QTest::newRow("Yes writes the first 480")
            << 1 << QList<int>{0, 480, 1199} << Prompts::Answer::Yes
            << english.arg(QStringLiteral("17–40")).arg(2);
        QTest::newRow("one apartment, Russian")
            << 0 << QList<int>{0, 600, 629} << Prompts::Answer::No
            << russian.arg(QStringLiteral("21")).arg(2);
    }
    void zeb64KeysBeyondThe24C16() {
        QFETCH(int, language);
        QFETCH(QList<int>, keySlots);
        QFETCH(Prompts::Answer, answer);
        QFETCH(QString, question);
        // The language is stored before the window is built, so the window starts in it.
        storeLanguage(language);
        Window window(emu::blankChip(ChipKind::C24C16));
        ControllerModel model = newModel(3);
        for (const int slot : keySlots)
            model.keys[slot] = kKeyA;
        pickType(window, 3);
        window->model() = model;
        window->showPage(window->pageOfSelectedType());
        window.prompts.answers << answer;

        clickMenuItem(window->MCmd_Write, window->N24c163);

        const QStringList texts = shownTexts(window.prompts);
        const bool asked = !question.isEmpty();
        // A question, when one is expected, comes first.
        if (asked) QCOMPARE(texts.value(0), question);
        // No leaves only the question, sends no packets and leaves the chip blank.
        if (asked && answer == Prompts::Answer::No) {
            QCOMPARE(texts.size(), 1);
            QVERIFY(window.emulator->packets().empty());
            QVERIFY(window.emulator->chip()->bytes == emu::blankChip(ChipKind::C24C16).bytes);
        } else {
            // Otherwise the completion message follows the question, or stands alone. The chip
            // then holds saveImage's 24C16 encoding of the full model.
            QCOMPARE(texts.size(), asked ? 2 : 1);
            QVERIFY(window.emulator->chip()->bytes ==
                    emu::makeChip(ChipKind::C24C16, *saveImage(3, ChipKind::C24C16, model)).bytes);
        }
        // The keys that do not fit on the 24C16 stay in the window's model in every case.
        QVERIFY(window->model() == model);
    }

    // One row for each copy menu item. DS1995 is absent because the copy menu has no entry for it.
    void copy_data() {
        QTest::addColumn<ChipKind>("kind");
        QTest::addColumn<Item>("item");
        QTest::newRow("24C16") << ChipKind::C24C16 << &TForm1::N24C161;
        QTest::newRow("24C32") << ChipKind::C24C32 << &TForm1::N24C321;
        QTest::newRow("24C64") << ChipKind::C24C64 << &TForm1::N24C641;
        QTest::newRow("DS1996") << ChipKind::DS1996 << &TForm1::DS19961;
    }
    void copy() {
        QFETCH(ChipKind, kind);
        QFETCH(Item, item);
        // i * 7 + i / 128 varies each 128-byte block. For example, i = 130 gives 910 + 1 = 911,
        // stored as 0x8F after the cast.
        ChipImage source(chipKindInfo(kind).size);
        for (std::size_t i = 0; i < source.size(); ++i)
            source[i] = static_cast<std::uint8_t>(i * 7 + i / 128);
        Window window(emu::makeChip(kind, source));
        const ControllerModel before = window->model();
        // The two Ok answers accept the source question and the target question. The final success
        // text needs no answer.
        window.prompts.answers << Prompts::Answer::Ok << Prompts::Answer::Ok;
        const QString kindName = QLatin1String(chipKindInfo(kind).caption);
        // When the target question appears, the source chip is swapped for a blank one. The final
        // bytes can then equal the source only if the copy was really written.
        window.prompts.onAsk = [&](const QString& text) {
            if (text == QStringLiteral("Insert the %1 chip to write the copy to").arg(kindName))
                window.emulator->insertChip(emu::blankChip(kind));
        };

        clickMenuItem(window->MCmd_Copy, (*window).*item);

        const QStringList texts = shownTexts(window.prompts);
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts[0], QStringLiteral("Insert the source %1 chip to copy").arg(kindName));
        QCOMPARE(texts[1], QStringLiteral("Insert the %1 chip to write the copy to").arg(kindName));
        QVERIFY(texts[2].startsWith(QStringLiteral("Copying the chip succeeded")));
        QVERIFY(window.emulator->chip()->bytes == source);
        // Copying leaves the model and the unsaved flag as they were.
        QVERIFY(window->model() == before);
        QVERIFY(!window->DataModified);
        QVERIFY(window.imageFolderEmpty());
        QVERIFY(!window->CGauge1->isVisible());
    }

    // The copy menu lists the kinds as the read and write menus do, and its questions name the
    // kind in the interface's language, so a habitual click cannot copy the wrong kind unseen.
    void copyMenuOrderAndQuestionsNameTheKind() {
        const auto captions = [](QMenu* menu) {
            QStringList texts;
            for (const QAction* action : menu->actions())
                texts << action->text().remove(u'&'); // without the Alt letter
            return texts;
        };
        Window window(emu::blankChip(ChipKind::DS1996));
        const QStringList eeproms{"24C16", "24C32", "24C64"};
        QCOMPARE(captions(window->MCmd_Copy), (eeproms + QStringList{"DS1996"}));
        QCOMPARE(captions(window->MCmd_Write), (eeproms + QStringList{"DS1996"}));
        QCOMPARE(captions(window->MCmd_Read), (eeproms + QStringList{"DS1995", "DS1996"}));

        // Flag 0 with ApplyLanguage switches the interface to Russian.
        window->LanguageFlag = 0;
        window->ApplyLanguage();
        // Ok then Cancel stops the copy at the second question, so exactly two texts appear and
        // nothing is written.
        window.prompts.answers << Prompts::Answer::Ok << Prompts::Answer::Cancel;
        clickMenuItem(window->MCmd_Copy, window->DS19961);
        QCOMPARE(shownTexts(window.prompts),
                 (QStringList{"Вставьте микросхему-источник DS1996 для копирования",
                              "Вставьте микросхему DS1996 для записи копии"}));
        QVERIFY(window.imageFolderEmpty());
    }

    void copyCancelledAtTheFirstQuestionSendsNothing() {
        Window window(emu::blankChip(ChipKind::C24C16));
        window.prompts.answers << Prompts::Answer::Cancel;
        clickMenuItem(window->MCmd_Copy, window->N24C161);
        QCOMPARE(shownTexts(window.prompts), QStringList{"Insert the source 24C16 chip to copy"});
        // The source question comes before any adapter traffic, so Cancel leaves the packet log
        // empty.
        QVERIFY(window.emulator->packets().empty());
    }

    // A read ends a running reader mode first and raises its button.
    void readEndsTheReaderMode() {
        Window window(emu::makeChip(ChipKind::C24C16, apartmentChip()));
        // The reader mode is started on the link and its button is checked, so both can be shown
        // to end after the read.
        QVERIFY(window->link().StartReaderMode(ReaderKind::TouchMemory));
        window->ToolButton5->setChecked(true);
        clickMenuItem(window->MCmd_Read, window->N24c162);
        QVERIFY(!window->ToolButton5->isChecked());
        QVERIFY(!window->link().ReaderModeRunning());
        QCOMPARE(sheetShown(window), QStringLiteral("TabSheet1"));
    }

    // The cable is pulled halfway through a read: its message, nothing of the chip taken, and
    // the next read, once plugged in again, works.
    void unplugMidRead() {
        Window window(emu::makeChip(ChipKind::C24C16, apartmentChip()));
        bool pulled = false;
        // The handler unplugs once the gauge reaches 1024. The flag keeps it from firing again on
        // later values.
        QObject::connect(window->CGauge1, &QProgressBar::valueChanged, [&](int value) {
            if (value < 1024 || pulled) return;
            pulled = true;
            window.emulator->unplug();
        });
        clickMenuItem(window->MCmd_Read, window->N24c162);

        const QStringList texts = shownTexts(window.prompts);
        // Either message is accepted, since the lost cable may surface as a read failure or as a
        // connection failure. On a mismatch, QVERIFY2 prints every text joined with '|'.
        QVERIFY2(!texts.isEmpty() && (texts.back() == "Cannot read the chip: connection failed" ||
                                      texts.back() == "Connection to adapter failed(0)"),
                 qPrintable(texts.join('|')));
        QCOMPARE(sheetShown(window), QStringLiteral("none"));
        // The window's model is back at the program's starting model, so nothing of the partly
        // read chip was taken.
        QVERIFY(window->model() == programStartModel());
        QVERIFY(!window->DataModified);
        QVERIFY(!window->CGauge1->isVisible());
        QVERIFY(window.imageFolderEmpty());
        // The port is closed after the failure, which lets the next read open it afresh.
        QCOMPARE(window->link().PortHandle, kNoPort);

        // The prompts are cleared after replugging, so the second read's prompts are checked on
        // their own.
        QVERIFY(window.emulator->replug());
        window.prompts.clear();
        clickMenuItem(window->MCmd_Read, window->N24c162);
        QCOMPARE(shownTexts(window.prompts), QStringList());
        QCOMPARE(sheetShown(window), QStringLiteral("TabSheet1"));
    }

    // While a read runs the window answers: a second chip command is refused, and a close
    // waits for the read to end.
    void windowAnswersDuringARead() {
        Window window(emu::makeChip(ChipKind::C24C16, apartmentChip()));
        bool acted = false;
        // At 1024 the handler triggers a second chip command and a close while the first read is
        // still running.
        QObject::connect(window->CGauge1, &QProgressBar::valueChanged, [&](int value) {
            if (value < 1024 || acted) return;
            acted = true;
            window->READ24c16->trigger();
            window->close();
        });
        clickMenuItem(window->MCmd_Read, window->N24c162);
        QVERIFY(acted);
        // The busy notice is the only prompt during the read. The close's question waits until the
        // read ends.
        QCOMPARE(shownTexts(window.prompts),
                 QStringList{"The adapter is busy with another operation. Wait until it ends and "
                             "try again."});
        // The running read still completed and took the chip's first key.
        QCOMPARE(window->model().keys[0], kKeyA);
        // The close asked for meanwhile comes now, with the question about the read's data.
        window.prompts.answers << Prompts::Answer::No;
        QTRY_VERIFY(!window->isVisible());
    }
};

OKRAN_WINDOW_TEST_MAIN(ChipCommandsTest)
#include "ChipCommandsTest.moc"
