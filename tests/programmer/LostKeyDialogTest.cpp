// Edit > "Find key in files…": a lost key looked for in a folder (its subfolders too) and in
// chosen files, every place listed; "Remove from all" leaves each file as remove-key does,
// with its backup, names the files it skipped, and takes the key out of the file the window
// shows; an entry opens its file at the key's cell; the texts in both languages.
#include "WindowFixture.h"

#include "ControllerPage.h"
#include "DataFile.h"
#include "EditHistory.h"
#include "FileIo.h"
#include "FindBar.h"
#include "LostKeyDialog.h"
#include "StringGrid.h"
#include "tables/KeyRemoval.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <filesystem>

using namespace okran;
using namespace okran::test;

namespace {

// The bytes go into memory in reverse of the shown order, which is why the tests type "ab cd ef"
// or "ABCDEF" to find this key.
const KeyCode kLost = KeyCode::fromMemory(0xEF, 0xCD, 0xAB); // shown AB CD EF
// No test searches for this key, so a file that holds only it, like garage.okr, is reported as
// "not present".
const KeyCode kOther = KeyCode::fromMemory(0x56, 0x34, 0x12);

// Each file starts from the program's start model, reset to the given type, so only the keys set
// afterwards differ between files.
ControllerModel modelOf(ControllerType type) {
    ControllerModel model = programStartModel();
    resetModel(model, type);
    return model;
}

// A building's folder: two controllers holding the lost key (one in a subfolder), one without
// it, a damaged data file and a file that is no data file at all.
struct Building {
    // Each Building gets its own temporary folder, which QTemporaryDir deletes with it, so the
    // tests never see each other's files.
    QTemporaryDir dir;
    QString entrance, gate, garage, damaged;

    Building() {
        // The yard subfolder is made before any path inside it is written, so gate.okr can go
        // there.
        QDir(dir.path()).mkpath(QStringLiteral("yard"));
        entrance = dir.filePath(QStringLiteral("entrance.okr"));
        gate = dir.filePath(QStringLiteral("yard/gate.okr"));
        garage = dir.filePath(QStringLiteral("garage.okr"));
        damaged = dir.filePath(QStringLiteral("damaged.okr"));
        ControllerModel house = modelOf(0);
        house.keys[13] = kLost; // apartment 3, key 2
        house.keys[14] = kOther;
        // The count matches the two keys set above; after a removal the window's model is expected
        // to hold 1.
        house.keyCount = 2;
        save(entrance, house);
        ControllerModel list = modelOf(7);
        // The gate file holds the lost key twice, in keys and in extraKeys, so the search lists
        // gate.okr on two rows.
        list.keys[0] = kLost;
        list.extraKeys[4] = kLost; // and a guard key
        list.keyCount = 1;
        save(gate, list);
        ControllerModel other = modelOf(0);
        other.keys[0] = kOther;
        save(garage, other);
        // These 64 bytes are not a valid data file: the search reports it as skipped, and removal
        // must leave it exactly as written.
        write(damaged, std::vector<std::uint8_t>(64, 0x42));
        // Only .okr files are looked at, so the folder gives 5 rows from 4 data files and
        // notes.txt is never listed.
        write(dir.filePath(QStringLiteral("notes.txt")), {'h', 'i'});
    }
    static void save(const QString& path, const ControllerModel& model) {
        write(path, encodeDataFile(model));
    }
    static void write(const QString& path, const std::vector<std::uint8_t>& bytes) {
        // An empty result from writeFileReplacing means the write succeeded.
        QVERIFY(writeFileReplacing(path.toStdString(), bytes).empty());
    }
};

std::vector<std::uint8_t> bytesOf(const QString& path) {
    // Reads at most 1 << 20 bytes (1 MiB) from the start of the file, more than any file here
    // holds.
    return readFileStart(path.toStdString(), 1 << 20).bytes;
}

// The file with the key taken out as the editing rules take it out.
std::vector<std::uint8_t> withoutKey(const std::vector<std::uint8_t>& bytes) {
    // Builds the expected bytes: decode, remove the key with the same removeKey the editing uses,
    // then encode again, so each removed file must match byte for byte.
    ControllerModel model = programStartModel();
    decodeDataFile(bytes.data(), bytes.size(), model);
    removeKey(model, typeOfStoredName(typeNameOf(model)), false, kLost);
    return encodeDataFile(model);
}

QStringList backupsOf(const QString& path) {
    const QFileInfo info(path);
    // Matches "<name>.bak-*" in the same folder; for example, entrance.okr's backups are
    // entrance.okr.bak-anything.
    return info.dir().entryList({info.fileName() + QStringLiteral(".bak-*")}, QDir::Files);
}

QStringList column(QTreeWidget* list, int c) {
    // Reads only top-level items, in list order, so index i is row i of the dialog.
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts.append(list->topLevelItem(i)->text(c));
    return texts;
}

// OKRAN_SHOTS=FOLDER keeps a picture of the dialog there, to look at by hand.
void saveShot(QWidget* dialog, const char* name) {
    // When the variable is unset or empty, no picture is saved.
    const QString folder = qEnvironmentVariable("OKRAN_SHOTS");
    if (!folder.isEmpty())
        dialog->grab().save(folder + QStringLiteral("/lost-key-") + QLatin1String(name) +
                            QStringLiteral(".png"));
}

} // namespace

class LostKeyDialogTest : public QObject {
    Q_OBJECT

private slots:
    // The change handler is called directly after the index is set; index 0 gives the Russian
    // texts and 1 the English ones.
    void theEditMenuOpensItInBothLanguages() {
        Window w;
        LostKeyDialog* dialog = w->LostKeys1;
        QVERIFY(dialog);
        QVERIFY(w->history().MEdit->actions().contains(dialog->action()));
        w->ComboBox1->setCurrentIndex(0);
        w->ComboBox1Change(0);
        QCOMPARE(dialog->action()->text(), QStringLiteral("Найти ключ в &файлах…"));
        QCOMPARE(dialog->removeButton->text(), QStringLiteral("Удалить из всех"));
        w->ComboBox1->setCurrentIndex(1);
        w->ComboBox1Change(1);
        QCOMPARE(dialog->action()->text(), QStringLiteral("Find key in fi&les…"));
        dialog->action()->trigger();
        QVERIFY(dialog->isVisible());
        // Nothing has been searched yet, so there is nothing to remove.
        QVERIFY(!dialog->removeButton->isEnabled());
    }

    void aFolderIsSearchedWithItsSubfoldersAndRemoveFromAllDoesWhatRemoveKeyDoes() {
        Window w;
        Building building;
        const auto entranceBefore = bytesOf(building.entrance);
        const auto gateBefore = bytesOf(building.gate);
        const auto garageBefore = bytesOf(building.garage);
        LostKeyDialog* dialog = w->LostKeys1;
        dialog->action()->trigger();
        dialog->keyBox->setText(QStringLiteral("ab cd ef"));
        // The folder answer is queued before the click so the dialog's folder prompt takes it.
        w.prompts.folders.enqueue(building.dir.path());
        QTest::mouseClick(dialog->folderButton, Qt::LeftButton);

        // Name order; one row a place; notes.txt is no data file and not looked at.
        const QStringList files = column(dialog->list, 0);
        QCOMPARE(files.size(), 5);
        QVERIFY(files[0].endsWith(QStringLiteral("damaged.okr")));
        QVERIFY(files[1].endsWith(QStringLiteral("entrance.okr")));
        QVERIFY(files[2].endsWith(QStringLiteral("garage.okr")));
        QVERIFY(files[3].endsWith(QStringLiteral("gate.okr")));
        QVERIFY(files[4].endsWith(QStringLiteral("gate.okr")));
        const QStringList states = column(dialog->list, 2);
        QVERIFY2(states[0].startsWith(QStringLiteral("skipped: is not a data file")),
                 qPrintable(states[0]));
        QCOMPARE(states[1], QStringLiteral("holds the key"));
        QCOMPARE(states[2], QStringLiteral("not present"));
        QVERIFY(column(dialog->list, 1)[1].contains(QStringLiteral("SGrid1")));
        // 4 counts the data files; the 2 that hold the key are entrance and gate, and damaged is
        // the one skipped.
        QCOMPARE(dialog->summaryLabel->text(),
                 QStringLiteral("The key is in 2 of 4 files; 1 skipped."));
        // Searching changes nothing.
        QCOMPARE(bytesOf(building.entrance), entranceBefore);
        QVERIFY(backupsOf(building.entrance).isEmpty());

        saveShot(dialog, "found");

        // No: nothing happens.
        w.prompts.answers.enqueue(Prompts::Answer::No);
        QTest::mouseClick(dialog->removeButton, Qt::LeftButton);
        QCOMPARE(bytesOf(building.entrance), entranceBefore);

        w.prompts.answers.enqueue(Prompts::Answer::Yes);
        QTest::mouseClick(dialog->removeButton, Qt::LeftButton);
        // The confirmation names the key in its shown order.
        QVERIFY(w.prompts.lastText().contains(QStringLiteral("AB CD EF")));
        QCOMPARE(bytesOf(building.entrance), withoutKey(entranceBefore));
        QCOMPARE(bytesOf(building.gate), withoutKey(gateBefore));
        QCOMPARE(bytesOf(building.garage), garageBefore);
        QCOMPARE(bytesOf(building.damaged), std::vector<std::uint8_t>(64, 0x42));
        // Each changed file gets exactly one backup, and that backup holds the bytes from before
        // the removal.
        for (const QString& path : {building.entrance, building.gate}) {
            const QStringList backups = backupsOf(path);
            QCOMPARE(backups.size(), 1);
            QCOMPARE(bytesOf(QFileInfo(path).dir().filePath(backups[0])),
                     path == building.entrance ? entranceBefore : gateBefore);
        }
        QVERIFY(backupsOf(building.garage).isEmpty());
        // Rows 1 and 3 are entrance and the first gate row, in the name order checked above.
        QCOMPARE(column(dialog->list, 2)[1], QStringLiteral("removed: write its chip"));
        QCOMPARE(column(dialog->list, 2)[3], QStringLiteral("removed: write its chip"));
        QVERIFY2(dialog->summaryLabel->text().startsWith(QStringLiteral("Removed from 2 files")),
                 qPrintable(dialog->summaryLabel->text()));
        // After a removal there is nothing left to remove, so the button is disabled.
        QVERIFY(!dialog->removeButton->isEnabled());
        saveShot(dialog, "removed");
    }

    void anEntryOpensItsFileAtTheKeysCellAndTheShownFileLosesTheKeyToo() {
        Window w;
        Building building;
        LostKeyDialog* dialog = w->LostKeys1;
        dialog->action()->trigger();
        dialog->keyBox->setText(QStringLiteral("ABCDEF"));
        // Of the two chosen files, only entrance holds the key; it is row 1.
        w.prompts.fileLists.enqueue({building.garage, building.entrance});
        QTest::mouseClick(dialog->filesButton, Qt::LeftButton);
        QCOMPARE(dialog->list->topLevelItemCount(), 2);

        dialog->openEntry(dialog->list->topLevelItem(1));
        QCOMPARE(QFileInfo(w->CurrentFileName).fileName(), QStringLiteral("entrance.okr"));
        QCOMPARE(w->FindBar1->status(), FindBar::Status::Found);
        auto* grid = w->activePage()->findChild<StringGrid*>(QStringLiteral("SGrid1"));
        QVERIFY(grid);
        // The cursor lands on the cell of keys[13], column 3 row 3, the cell checked again after
        // the removal.
        QCOMPARE(grid->col(), 3);
        QCOMPARE(grid->row(), 3);

        w.prompts.answers.enqueue(Prompts::Answer::Yes);
        QTest::mouseClick(dialog->removeButton, Qt::LeftButton);
        // Removal also reaches the file the window shows: keys[13] is emptied and keyCount goes
        // from 2 to 1.
        QVERIFY(w->model().keys[13].isEmpty());
        QCOMPARE(w->model().keyCount, 1);
        QCOMPARE(grid->cell(3, 3), QStringLiteral("FF FF FF"));
        // The window shows the file as it now is on disk.
        QVERIFY(!w->DataModified);
    }

    void aKeyThatIsNotSixDigitsIsSaidAndNothingIsLookedFor() {
        Window w;
        Building building;
        LostKeyDialog* dialog = w->LostKeys1;
        dialog->keyBox->setText(QStringLiteral("12 34"));
        // "12 34" has only four digits, so the search stops before any file is read and no rows
        // are listed.
        dialog->search({building.entrance});
        QCOMPARE(dialog->list->topLevelItemCount(), 0);
        QVERIFY(dialog->summaryLabel->text().contains(QStringLiteral("six hexadecimal digits")));
        QVERIFY(!dialog->removeButton->isEnabled());
    }
};

OKRAN_WINDOW_TEST_MAIN(LostKeyDialogTest)
#include "LostKeyDialogTest.moc"
