// okran remove-key, run as the real binary: each file afterwards is the file with the key
// deleted in its cells by the table rules, the backup is the old file, and files that cannot
// be read or written are named and left as they are while the others are done.
#include "RunOkran.h"
#include "TempDir.h"

#include "DataFile.h"
#include "FileIo.h"
#include "Layouts.h"
#include "editing/EditKeys.h"
#include "editing/TableEntry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace okran {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

const KeyCode kA = KeyCode::fromMemory(0xEF, 0xCD, 0xAB); // shown AB CD EF
const KeyCode kB = KeyCode::fromMemory(0x56, 0x34, 0x12); // shown 12 34 56

// The page's tables as the deletion rules need them: a current cell and the cell texts.
class DeletingPage : public TableEntryHost {
public:
    explicit DeletingPage(ControllerModel& model) : entry_(model, *this) {}

    // Presses and releases Delete in `cell` of `table`, as the user does.
    void deleteIn(KeyTable table, CellPos cell) {
        current_ = cell;
        entry_.focusEntered(table);
        entry_.cellChanged(table, cell);
        entry_.keyEvent(table, vk::Delete, KeyPhase::Press);
        entry_.keyEvent(table, vk::Delete, KeyPhase::Release);
        entry_.focusLeft(table);
    }

    CellPos currentCell(KeyTable) const override { return current_; }
    void setCurrentCell(KeyTable table, CellPos cell) override {
        current_ = cell;
        entry_.cellChanged(table, cell);
    }
    void setCellText(KeyTable, CellPos, const std::string&) override {}
    void showMasterKey(const std::string&) override {}
    void markModified() override {}
    void giveSignal(PlacementSignal) override {}
    std::string cellText(KeyTable, CellPos) const override { return ""; }
    void focusTable(KeyTable) override {}
    bool readerChosen() const override { return true; }
    void refused(EntryRefusal, const std::string&) override {}
    void copyText(const std::string&) override {}
    std::string pastedText() override { return ""; }
    void placeKey(const std::array<std::uint8_t, 3>&) override {}
    void showModel() override {}

private:
    TableEntry entry_;
    CellPos current_;
};

// Where the user deletes the key: a cell of a table, or the master-key field.
struct Deletion {
    std::optional<KeyTable> table; // none: the master key
    CellPos cell;
};

struct Placement {
    const char* name;
    ControllerType type;
    std::function<void(ControllerModel&)> store; // puts kA (and other keys) in
    std::vector<Deletion> deletions;             // where the user deletes kA
    Args options;                                // before the key
    const char* key;                             // as typed on the command line
    bool image = false;                          // the file is a raw image of the type
};

ControllerModel modelOf(ControllerType type) {
    ControllerModel model = programStartModel();
    resetModel(model, type);
    return model;
}

const Placement kPlacements[] = {
    {"apartment key",
     0,
     [](ControllerModel& m) {
         m.keys[13] = kA; // apartment 3, key 2
         m.keys[14] = kB;
         m.keyCount = 2;
     },
     {{KeyTable::SGrid1, {3, 3}}},
     {},
     "AB CD EF"},
    {"guard key",
     2,
     [](ControllerModel& m) {
         m.keys[0] = kB;
         m.extraKeys[2] = kA;
         m.keyCount = 1;
     },
     {{KeyTable::SGrid3, {1, 3}}},
     {},
     "abcdef"},
    {"master key",
     3,
     [](ControllerModel& m) {
         m.masterKey = kA;
         m.keys[0] = kB;
         m.keyCount = 1;
     },
     {{std::nullopt, {}}},
     {},
     "ABCDEF"},
    {"two places",
     7,
     [](ControllerModel& m) {
         m.keys[4] = kA;   // the key list, row 1, key 5
         m.keys[712] = kA; // held twice: row 143, key 3
         m.extraKeys[0] = kA;
         m.keys[5] = kB;
         m.keyCount = 3;
     },
     {{KeyTable::SGrid11, {5, 1}}, {KeyTable::SGrid11, {3, 143}}, {KeyTable::SGrid12, {1, 1}}},
     {},
     "ABCDEF"},
    {"TD8 record",
     5,
     [](ControllerModel& m) {
         m.keys[7] = kA; // apartment 2, key 2
         m.keys[8] = kB;
         m.keyCount = 2;
     },
     {{KeyTable::SGrid6, {3, 2}}},
     {},
     "ABCDEF"},
    {"TD8 image",
     5,
     [](ControllerModel& m) {
         m.keys[1799] = kA; // the last key record
         m.keys[0] = kB;
     },
     {{KeyTable::SGrid6, {7, 300}}},
     {"--type", "5"},
     "ABCDEF",
     true},
    {"not present", 0, [](ControllerModel& m) { m.keys[0] = kB; }, {}, {}, "ABCDEF"},
    {"Touch Memory order",
     9,
     [](ControllerModel& m) {
         m.keys[6] = kA;
         m.keyCount = 1;
     },
     {{KeyTable::SGrid1, {2, 2}}},
     {"--reader", "tm"},
     "EFCDAB"},
    {"RFID order",
     4,
     [](ControllerModel& m) {
         m.keys[1199] = kA; // apartment 200, key 6
         m.keyCount = 1;
     },
     {{KeyTable::SGrid4, {7, 200}}},
     {"--reader", "rfid"},
     "ABCDEF"},
};

class RemoveKeyFolder : public ::testing::Test {
protected:
    test::TempDir dir;

    test::RunResult run(const Args& args, const char* lang = "C.UTF-8") {
        return test::runOkran(args, dir.path().string(), {{"LANG", lang}});
    }
    std::string path(const std::string& name) const { return dir.file(name); }
    Bytes read(const std::string& path) const { return readFileStart(path, 1 << 20).bytes; }
    void write(const std::string& name, const Bytes& bytes) {
        ASSERT_EQ(writeFileReplacing(path(name), bytes), "");
    }
    std::vector<std::string> backupsOf(const std::string& name) const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().rfind(name + ".bak-", 0) == 0)
                found.push_back(entry.path().string());
        return found;
    }
};

class RemoveKey : public RemoveKeyFolder, public ::testing::WithParamInterface<Placement> {};

Bytes fileBytes(const Placement& p, const ControllerModel& model) {
    return p.image ? *saveImage(p.type, ChipKind::DS1996, model) : encodeDataFile(model);
}

TEST_P(RemoveKey, LeavesTheFileAsDeletingInItsCellsDoesAndKeepsTheOldOne) {
    const Placement& p = GetParam();
    ControllerModel before = modelOf(p.type);
    p.store(before);
    ControllerModel expected = before;
    DeletingPage page(expected);
    for (const Deletion& deletion : p.deletions) {
        if (deletion.table)
            page.deleteIn(*deletion.table, deletion.cell);
        else
            masterKeyFieldKey(expected, vk::Delete);
    }
    const std::string name = p.image ? "house.bin" : "house.okr";
    const Bytes old = fileBytes(p, before);
    write(name, old);

    Args args{"remove-key"};
    args.insert(args.end(), p.options.begin(), p.options.end());
    args.push_back(p.key);
    args.push_back(path(name));
    const test::RunResult result = run(args);

    const bool present = !p.deletions.empty();
    EXPECT_EQ(result.exitCode, present ? 0 : 1) << result.err;
    EXPECT_EQ(read(path(name)), fileBytes(p, expected));
    const std::vector<std::string> backups = backupsOf(name);
    if (present) {
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_EQ(read(backups[0]), old);
        EXPECT_NE(result.out.find(name + ": removed"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find(backups[0]), std::string::npos) << result.out;
    } else {
        EXPECT_TRUE(backups.empty());
        EXPECT_NE(result.out.find(name + ": not present"), std::string::npos) << result.out;
    }

    // find looks where remove-key looked and no longer finds it.
    Args find{"find"};
    find.insert(find.end(), p.options.begin(), p.options.end());
    find.push_back(p.key);
    find.push_back(path(name));
    EXPECT_EQ(run(find).exitCode, 1);
}

INSTANTIATE_TEST_SUITE_P(Places, RemoveKey, ::testing::ValuesIn(kPlacements), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

using RemoveKeyFiles = RemoveKeyFolder;

// A building: the key in two controllers, absent from one, and three files it cannot do.
TEST_F(RemoveKeyFiles, NamesAndSkipsWhatItCannotDoAndDoesTheOthers) {
    ControllerModel entrance = modelOf(0);
    entrance.keys[0] = kA;
    entrance.keyCount = 1;
    ControllerModel gate = modelOf(2);
    gate.keys[3] = kA;
    gate.keyCount = 1;
    ControllerModel garage = modelOf(0);
    garage.keys[0] = kB;
    write("entrance.okr", encodeDataFile(entrance));
    write("gate.okr", encodeDataFile(gate));
    write("garage.okr", encodeDataFile(garage));
    write("locked.okr", encodeDataFile(entrance));
    ASSERT_EQ(::chmod(path("locked.okr").c_str(), 0444), 0);
    write("damaged.okr", Bytes(100, 0x11));
    fs::create_directory(path("folder.okr"));
    const Bytes locked = read(path("locked.okr"));

    const test::RunResult result =
        run({"remove-key", "ABCDEF", path("entrance.okr"), path("locked.okr"), path("damaged.okr"),
             path("folder.okr"), path("gate.okr"), path("garage.okr")});

    EXPECT_EQ(result.exitCode, 1);
    for (const char* name :
         {"locked.okr: skipped", "damaged.okr: skipped", "folder.okr: skipped",
          "entrance.okr: removed", "gate.okr: removed", "garage.okr: not present"})
        EXPECT_NE(result.out.find(name), std::string::npos) << name << "\n" << result.out;
    EXPECT_NE(result.out.find("read-only"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("removed from 2 file(s), not present in 1, skipped 3 of 6"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(read(path("locked.okr")), locked);
    EXPECT_EQ(read(path("damaged.okr")), Bytes(100, 0x11));
    for (const char* name : {"locked.okr", "damaged.okr", "folder.okr", "garage.okr"})
        EXPECT_TRUE(backupsOf(name).empty()) << name;
    for (const char* name : {"entrance.okr", "gate.okr"}) {
        ControllerModel model = programStartModel();
        ASSERT_TRUE(loadDataFile(path(name), model));
        EXPECT_EQ(model.keys[0].isEmpty() && model.keys[3].isEmpty(), true) << name;
        EXPECT_EQ(model.keyCount, 0) << name;
    }
    // No temporary file is left beside them.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 6u + 2u);
}

TEST_F(RemoveKeyFiles, DryRunChangesNothingAndSaysWhatItWouldDo) {
    ControllerModel house = modelOf(0);
    house.keys[0] = kA;
    house.keyCount = 1;
    write("house.okr", encodeDataFile(house));
    const Bytes old = read(path("house.okr"));

    const test::RunResult result =
        run({"remove-key", "--dry-run", "ABCDEF", path("house.okr")}, "ru_RU.UTF-8");

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("house.okr: будет удалён"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("ни один файл не изменён"), std::string::npos) << result.out;
    EXPECT_EQ(read(path("house.okr")), old);
    EXPECT_TRUE(backupsOf("house.okr").empty());
}

// A key typed in the other reader's order may be someone else's key: it is named, not removed.
TEST_F(RemoveKeyFiles, AKeyFoundOnlyReversedIsNamedAndKept) {
    ControllerModel house = modelOf(0);
    house.keys[0] = kA;
    write("house.okr", encodeDataFile(house));
    const Bytes old = read(path("house.okr"));

    const test::RunResult result = run({"remove-key", "EFCDAB", path("house.okr")});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("reversed, not removed: AB CD EF"), std::string::npos) << result.err;
    EXPECT_EQ(read(path("house.okr")), old);
}

TEST_F(RemoveKeyFiles, TwoRunsInOneSecondKeepBothBackups) {
    ControllerModel house = modelOf(0);
    house.keys[0] = kA;
    house.keys[1] = kB;
    write("house.okr", encodeDataFile(house));
    ASSERT_EQ(run({"remove-key", "ABCDEF", path("house.okr")}).exitCode, 0);
    ASSERT_EQ(run({"remove-key", "123456", path("house.okr")}).exitCode, 0);
    // Whether or not the second came in the same second, neither backup was written over.
    EXPECT_EQ(backupsOf("house.okr").size(), 2u);
}

} // namespace
} // namespace okran
