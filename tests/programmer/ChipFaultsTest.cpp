// The window's chip commands against every way the adapter can fail them (the fault matrix
// okran's tests run too): each ends with its message, the port closed, the model, the page and
// the user's file as they were, the working file left only where a failure leaves it, and the
// same command works once the fault is gone.
#include "ChipFaultCases.h"
#include "WindowFixture.h"

#include "DataFile.h"
#include "FileIo.h"
#include "Layouts.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTimer>

using namespace okran;
using namespace okran::test;
using okran::testing::ChipCommand;
using okran::testing::ChipFault;
using okran::testing::FaultCase;
using okran::testing::FaultEnd;

namespace {

constexpr KeyCode kChipKey = KeyCode::fromMemory(0x01, 0x02, 0x03);
constexpr KeyCode kShownKey = KeyCode::fromMemory(0x9A, 0xBC, 0xDE);
const QString kUserFile = QStringLiteral("mine.okr");

using Item = QAction* TForm1::*;
using Menu = QMenu* TForm1::*;

// Where each command is in the "Действия" menu and the type it is offered for.
struct CommandPlace {
    ChipCommand command;
    ChipKind kind;
    ControllerType type;
    Menu menu;
    Item item;
};

const CommandPlace kPlaces[] = {
    {ChipCommand::Read, ChipKind::C24C16, 0, &TForm1::MCmd_Read, &TForm1::N24c162},
    {ChipCommand::Read, ChipKind::C24C64, 6, &TForm1::MCmd_Read, &TForm1::N24c642},
    {ChipCommand::Read, ChipKind::DS1995, 5, &TForm1::MCmd_Read, &TForm1::DS19952},
    {ChipCommand::Read, ChipKind::DS1996, 5, &TForm1::MCmd_Read, &TForm1::DS19962},
    {ChipCommand::Write, ChipKind::C24C16, 0, &TForm1::MCmd_Write, &TForm1::N24c163},
    {ChipCommand::Write, ChipKind::C24C64, 6, &TForm1::MCmd_Write, &TForm1::N24c643},
    {ChipCommand::Write, ChipKind::DS1996, 5, &TForm1::MCmd_Write, &TForm1::DS19963},
    {ChipCommand::Copy, ChipKind::C24C16, 0, &TForm1::MCmd_Copy, &TForm1::N24C161},
    {ChipCommand::Copy, ChipKind::C24C32, 0, &TForm1::MCmd_Copy, &TForm1::N24C321},
    {ChipCommand::Copy, ChipKind::C24C64, 0, &TForm1::MCmd_Copy, &TForm1::N24C641},
    {ChipCommand::Copy, ChipKind::DS1996, 0, &TForm1::MCmd_Copy, &TForm1::DS19961},
};

const CommandPlace& placeOf(const FaultCase& c) {
    for (const CommandPlace& place : kPlaces)
        if (place.command == c.command && place.kind == c.kind) return place;
    qFatal("no menu item for %s", okran::testing::faultCaseName(c).c_str());
    return kPlaces[0];
}

ControllerModel modelWithKey(ControllerType type, KeyCode key) {
    ControllerModel model = programStartModel();
    resetModel(model, type);
    model.keys[0] = key;
    return model;
}

// What the chip in the adapter holds before the command: a controller of the type with
// kChipKey for a read (a DS1995 has no saver: a blank one, whose header asks), a pattern for
// a copy, blank for a write.
ChipImage sourceChip(const CommandPlace& place) {
    const std::size_t size = chipKindInfo(place.kind).size;
    if (place.command == ChipCommand::Write) return ChipImage(size, 0xFF);
    if (place.command == ChipCommand::Copy) {
        ChipImage image(size);
        for (std::size_t i = 0; i < size; ++i)
            image[i] = static_cast<std::uint8_t>(i * 7 + i / 128);
        return image;
    }
    const ControllerModel model = modelWithKey(place.type, kChipKey);
    if (place.kind == ChipKind::DS1995) return ChipImage(size, 0xFF);
    if (place.kind == ChipKind::DS1996) return *saveLayout(LayoutId::IButton96, model);
    return *saveImage(place.type, place.kind, model);
}

// The image a write of `model` sends.
ChipImage writtenImage(const CommandPlace& place, const ControllerModel& model) {
    if (place.kind == ChipKind::DS1996) return *saveLayout(LayoutId::IButton96, model);
    return *saveImage(place.type, place.kind, model);
}

QString sheetShown(Window& window) {
    return window->PageControl1->isVisible() ? window->PageControl1->currentWidget()->objectName()
                                             : QStringLiteral("none");
}

QStringList folderFiles(const Window& window) {
    return QDir(window.images.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Runs the command with the mouse, answering a copy's two questions with OK and swapping in a
// blank target chip at the second. While `trigger` stalls the transfer, pulls the cable at
// its exact moment.
void runCommand(Window& window, const CommandPlace& place,
                const okran::testing::FaultTrigger& trigger = {}) {
    if (place.command == ChipCommand::Copy) {
        window.prompts.answers << Prompts::Answer::Ok << Prompts::Answer::Ok;
        window.prompts.onAsk = [&window, kind = place.kind](const QString& text) {
            if (text.endsWith(QStringLiteral(" chip to write the copy to")))
                window.emulator->insertChip(emu::blankChip(kind));
        };
    }
    if (place.kind == ChipKind::DS1995) window.prompts.answers << Prompts::Answer::Ok;
    QTimer puller;
    puller.setInterval(1);
    QObject::connect(&puller, &QTimer::timeout, [&] {
        if (window.emulator->packetCount() < trigger.packets) return;
        window.emulator->unplug();
        puller.stop();
    });
    if (trigger.stall) puller.start();
    clickMenuItem((*window).*place.menu, (*window).*place.item);
    puller.stop();
    window.prompts.onAsk = nullptr;
}

} // namespace

Q_DECLARE_METATYPE(FaultCase)

class ChipFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { storeLanguage(std::nullopt); }

    void faultEndsAsAFailedTransferEnds_data() {
        QTest::addColumn<FaultCase>("fault");
        for (const FaultCase& c : okran::testing::chipFaultCases()) {
            // A signal ends the whole program: SignalsTest runs the real one.
            if (c.fault == ChipFault::Interrupt) continue;
            QTest::newRow(okran::testing::faultCaseName(c).c_str()) << c;
        }
    }
    void faultEndsAsAFailedTransferEnds() {
        QFETCH(FaultCase, fault);
        const CommandPlace& place = placeOf(fault);
        Window window(emu::makeChip(place.kind, sourceChip(place)));
        // The cases count the blocks of the transfer itself: no backup read before a write and
        // no read-back after it (SaferWritesTest covers those).
        window->MCmd_Verify->setChecked(false);
        window->MCmd_Backup->setChecked(false);

        // The window shows a model of the type that was opened from the user's file (a TD8
        // before a read in its DS1995 form), and edited since: a read asks about the edits
        // first and is answered No.
        const bool read = place.command == ChipCommand::Read;
        pickWithKeys(window->CBox2, window->CBox2->currentIndex(), place.type);
        const ControllerModel before = modelWithKey(place.type, kShownKey);
        window->model() = before;
        window->ds1995Form = read && place.type == 5;
        window->showPage(window->pageOfSelectedType());
        const QString userFile = window.images.filePath(kUserFile);
        const std::vector<std::uint8_t> userBytes = encodeDataFile(before);
        QCOMPARE(QString::fromStdString(writeFileReplacing(userFile.toStdString(), userBytes)),
                 QString());
        window->CurrentFileName = userFile;
        window->HasFileName = true;
        window->DataModified = true;
        const QString sheetBefore = sheetShown(window);

        const okran::testing::FaultTrigger trigger = armFault(*window.emulator, fault);
        if (read) window.prompts.answers << Prompts::Answer::No;
        runCommand(window, place, trigger);
        QCOMPARE(window.emulator->plugged(), !trigger.stall); // the pull came while it waited

        QStringList texts = shownTexts(window.prompts);
        if (read)
            QCOMPARE(texts.value(0),
                     QStringLiteral("Data have been modified. Do you want to save?"));
        if (read) texts.removeFirst();
        const QString message = QString::fromUtf8(fault.message);
        if (message.isEmpty())
            QCOMPARE(texts, QStringList());
        else
            QVERIFY2(!texts.isEmpty() && texts.back().startsWith(message),
                     qPrintable(texts.join('|')));
        QCOMPARE(window->link().PortHandle, kNoPort);
        QCOMPARE(window->link().CurrentOperation(), AdapterOperation::None);
        QVERIFY(!window->CGauge1->isVisible());
        QStringList expectedFiles{kUserFile};
        if (fault.fileLeft) expectedFiles << QString::fromLatin1(fault.fileLeft);
        expectedFiles.sort();
        QCOMPARE(folderFiles(window), expectedFiles);
        QVERIFY(readFileStart(userFile.toStdString(), 1 << 16).bytes == userBytes);

        const bool replaced = read && fault.end == FaultEnd::Succeeded;
        if (replaced) {
            QCOMPARE(window->model().keys[0], kChipKey);
            QCOMPARE(sheetShown(window),
                     QStringLiteral("TabSheet%1").arg(window->pageOfSelectedType()));
        } else {
            // The edits, their page and its form stay, still unsaved: the next type change or
            // Exit asks about them again.
            QVERIFY(window->model() == before);
            QCOMPARE(sheetShown(window), sheetBefore);
            QCOMPARE(window->ds1995Form, read && place.type == 5);
        }
        QVERIFY(window->DataModified);
        // Only a read that brings its model in forgets the current file.
        QCOMPARE(window->HasFileName, !replaced);

        // The same command works once the fault is gone.
        window.emulator->clearFaults();
        if (!window.emulator->plugged()) QVERIFY(window.emulator->replug());
        window.emulator->insertChip(emu::makeChip(place.kind, sourceChip(place)));
        window.prompts.clear();
        window->DataModified = false;
        const ControllerModel shown = window->model();
        runCommand(window, place);

        const QStringList again = shownTexts(window.prompts);
        switch (place.command) {
        case ChipCommand::Read:
            QCOMPARE(window->model().keys[0],
                     place.kind == ChipKind::DS1995 ? KeyCode::empty() : kChipKey);
            QCOMPARE(sheetShown(window),
                     QStringLiteral("TabSheet%1").arg(window->pageOfSelectedType()));
            break;
        case ChipCommand::Write:
            QVERIFY2(!again.isEmpty() && again.back().startsWith("Writing the chip"),
                     qPrintable(again.join('|')));
            QVERIFY(window.emulator->chip()->bytes ==
                    emu::makeChip(place.kind, writtenImage(place, shown)).bytes);
            break;
        case ChipCommand::Copy:
            QVERIFY2(!again.isEmpty() && again.back().startsWith("Copying the chip succeeded"),
                     qPrintable(again.join('|')));
            QVERIFY(window.emulator->chip()->bytes == sourceChip(place));
            break;
        }
        QCOMPARE(folderFiles(window), QStringList{kUserFile});
        QCOMPARE(window->link().PortHandle, kNoPort);
    }
};

OKRAN_WINDOW_TEST_MAIN(ChipFaultsTest)
#include "ChipFaultsTest.moc"
