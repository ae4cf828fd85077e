// The ".okr" data file: accepted lengths, the short form, round trips and file failures.
#include "DataFile.h"
#include "FileIo.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace okran {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A record in which every byte differs from its neighbours, so a field copied to the wrong
// place shows.
ControllerModel patternedModel() {
    // Every byte is set to i*7+3 modulo 256. For example, byte 0 is 3, byte 1 is 10 and byte 37 is
    // 6, so a value read from a neighbouring offset differs.
    ControllerModel model;
    auto* bytes = reinterpret_cast<std::uint8_t*>(&model);
    for (std::size_t i = 0; i < sizeof model; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return model;
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    // The stream is a temporary, closed at the end of the statement. The bytes are therefore on
    // disk before the caller reads or loads the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(DataFile, AcceptsOnlyTheShortFormOrAtLeastTheFullForm) {
    struct Case {
        std::size_t size;
        std::optional<DataFileForm> form;
    };
    // Only exactly 11120 bytes is the short form. Anything from 12324 bytes up is the full form,
    // and every other length, including 0, is refused.
    const Case cases[] = {
        {0, std::nullopt},           {1, std::nullopt},
        {11119, std::nullopt},       {11120, DataFileForm::Short},
        {11121, std::nullopt},       {12323, std::nullopt},
        {12324, DataFileForm::Full}, {12325, DataFileForm::Full},
        {70000, DataFileForm::Full},
    };
    // One 70000-byte buffer backs every case, so each size reads real memory. Only the length
    // passed to decodeDataFile changes.
    const Bytes data(70000, 0x5A);
    for (const auto& c : cases) {
        ControllerModel model = programStartModel();
        const ControllerModel before = model;
        EXPECT_EQ(decodeDataFile(data.data(), c.size, model), c.form) << c.size << " bytes";
        if (!c.form) {
            EXPECT_EQ(model, before) << "a refused file must leave the model alone";
        }
    }
}

TEST(DataFile, FullFormIsTheRecordAndIgnoresTrailingBytes) {
    const ControllerModel original = patternedModel();
    // The full form is the record as 12324 bytes. The 100 appended zeros must not reach the model.
    Bytes file = encodeDataFile(original);
    ASSERT_EQ(file.size(), 12324u);
    file.insert(file.end(), 100, 0x00);
    ControllerModel model = programStartModel();
    ASSERT_TRUE(decodeDataFile(file.data(), file.size(), model));
    EXPECT_EQ(model, original);
}

TEST(DataFile, ShortFormFieldsLandAtTheirFullFormPlaces) {
    // File bytes are i*13+1 modulo 256, so each field's source offset can be recognised. The model
    // starts patterned, so fields the short form lacks must be emptied rather than kept.
    Bytes file(kShortDataFileSize);
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<std::uint8_t>(i * 13 + 1);
    auto at = [&file](std::size_t offset) { return file[offset]; };
    ControllerModel model = patternedModel();
    ASSERT_EQ(decodeDataFile(file.data(), file.size(), model), DataFileForm::Short);

    // The short form packs 2400 four-byte keys at 0..9599 and 200 codes, low byte first, at
    // 9600..9999. Seven extra keys follow at 10000..10027. Keys 2400 and up and extra keys 7 and
    // up come back empty.
    EXPECT_EQ(model.keys[0].bytes[0], at(0));
    EXPECT_EQ(model.keys[2399].bytes[3], at(9599));
    EXPECT_TRUE(model.keys[2400].isEmpty());
    EXPECT_TRUE(model.keys[2679].isEmpty());
    EXPECT_EQ(model.individualCodes[0], at(9600) | at(9601) << 8);
    EXPECT_EQ(model.individualCodes[199], at(9998) | at(9999) << 8);
    EXPECT_EQ(model.extraKeys[0].bytes[0], at(10000));
    EXPECT_EQ(model.extraKeys[6].bytes[3], at(10027));
    EXPECT_TRUE(model.extraKeys[7].isEmpty());
    EXPECT_TRUE(model.extraKeys[27].isEmpty());
    // Only the low byte of the concierge apartment is carried, at 10028. The master key is at
    // 10032, and the type name starts at 10036.
    EXPECT_EQ(model.conciergeApartment & 0xFF, at(10028));
    EXPECT_EQ(model.masterKey.bytes[0], at(10032));
    EXPECT_EQ(static_cast<std::uint8_t>(model.typeName[0]), at(10036));
    EXPECT_EQ(model.servicePassword, at(10076) | at(10077) << 8);
    EXPECT_EQ(model.systemPassword, at(10078) | at(10079) << 8);
    EXPECT_EQ(model.commonCode, at(10080) | at(10081) << 8);
    EXPECT_EQ(model.configFlags, at(10082));
    EXPECT_EQ(model.auxByte, at(10083));
    EXPECT_EQ(model.keyCount, at(10084) | at(10085) << 8);
    EXPECT_EQ(model.codeCount, at(10086) | at(10087) << 8);
    // 800 apartment bytes fill 10088..10887. Then come 30 and 200 reserved bytes, and volume and
    // lock time at 11118 and 11119, the last byte of the 11120.
    EXPECT_EQ(model.apartmentBytes[0], at(10088));
    EXPECT_EQ(model.apartmentBytes[799], at(10887));
    EXPECT_EQ(model.reserved30[0], at(10888));
    EXPECT_EQ(model.reserved200[0], at(10918));
    EXPECT_EQ(model.reserved200[199], at(11117));
    EXPECT_EQ(model.volumeLevel, at(11118));
    EXPECT_EQ(model.lockOpenTime, at(11119));
}

TEST(DataFile, ShortFormIsWrittenBackInTheFullForm) {
    okran::test::TempDir dir;
    // A short-form file loads, but saving writes the full 12324-byte form; the short form is never
    // written back.
    Bytes file(kShortDataFileSize, 0x11);
    writeBytes(dir.file("old.okr"), file);
    ControllerModel model = programStartModel();
    const DataFileResult loaded = loadDataFile(dir.file("old.okr"), model);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded.form, DataFileForm::Short);
    ASSERT_TRUE(saveDataFile(dir.file("new.okr"), model));
    EXPECT_EQ(std::filesystem::file_size(dir.file("new.okr")), 12324u);
}

TEST(DataFile, SaveThenLoadGivesTheSameRecord) {
    okran::test::TempDir dir;
    const ControllerModel saved = patternedModel();
    ASSERT_TRUE(saveDataFile(dir.file("a.okr"), saved));
    ControllerModel loaded = programStartModel();
    const DataFileResult result = loadDataFile(dir.file("a.okr"), loaded);
    // The detail text is printed only if loading fails.
    ASSERT_TRUE(result) << result.detail;
    EXPECT_EQ(result.form, DataFileForm::Full);
    EXPECT_EQ(loaded, saved);
}

TEST(DataFile, LoadFailuresNameTheCauseAndLeaveTheModel) {
    okran::test::TempDir dir;
    // A file of 11119 bytes is one byte short of the short form. Like the empty file, it counts as
    // a wrong length rather than an open failure.
    writeBytes(dir.file("short.okr"), Bytes(11119, 0));
    writeBytes(dir.file("empty.okr"), Bytes());
    // A folder with a data file's name cannot be opened as a file.
    std::filesystem::create_directory(dir.file("folder.okr"));
    struct Case {
        const char* name;
        DataFileStatus status;
    };
    const Case cases[] = {
        {"missing.okr", DataFileStatus::CannotOpen},
        {"folder.okr", DataFileStatus::CannotOpen},
        {"short.okr", DataFileStatus::WrongLength},
        {"empty.okr", DataFileStatus::WrongLength},
    };
    for (const auto& c : cases) {
        // The model starts patterned so that any field a failed load touched would differ from a
        // fresh pattern.
        ControllerModel model = patternedModel();
        const DataFileResult result = loadDataFile(dir.file(c.name), model);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_FALSE(result.detail.empty()) << c.name;
        EXPECT_EQ(model, patternedModel()) << c.name;
    }
    // The second argument picks the language: 1 gives the English text, 0 the Russian text.
    EXPECT_STREQ(dataFileMessage(DataFileStatus::WrongLength, 1), "Error: cannot read the file");
    EXPECT_STREQ(dataFileMessage(DataFileStatus::WrongLength, 0), "ошибка чтения файла");
}

TEST(DataFile, FailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile) {
    okran::test::TempDir dir;
    // A missing parent folder makes creation fail before anything is written.
    EXPECT_EQ(saveDataFile(dir.file("no/such/folder/a.okr"), patternedModel()).status,
              DataFileStatus::CannotCreate);
    std::filesystem::create_directory(dir.file("taken"));
    // A folder at the target name is not replaced. It stays a folder, and the status is
    // CannotCreate.
    EXPECT_EQ(saveDataFile(dir.file("taken"), patternedModel()).status,
              DataFileStatus::CannotCreate);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken")));
    // One entry is left, the folder, so neither failure left a temporary file behind.
    EXPECT_EQ(dir.entryCount(), 1u) << "only the folder that was in the way";
}

TEST(DataFile, SaveReplacesAnExistingFileWhole) {
    okran::test::TempDir dir;
    // The old file is longer than a record. A size of exactly 12324 afterwards shows the file was
    // replaced whole and not written over its start.
    writeBytes(dir.file("a.okr"), Bytes(20000, 0x77));
    ASSERT_TRUE(saveDataFile(dir.file("a.okr"), patternedModel()));
    EXPECT_EQ(std::filesystem::file_size(dir.file("a.okr")), 12324u);
    EXPECT_EQ(dir.entryCount(), 1u);
}

TEST(DataFile, StoredNamesFindTheirTypeIgnoringCase) {
    struct Case {
        const char* name;
        std::optional<ControllerType> type;
    };
    // Stored names match whole and ignoring case, and "ZEB52S_ZEB52S-6" is also accepted for type
    // 9. An empty name, a trailing space or bytes that spell no listed name give no type.
    const Case cases[] = {
        {"ZEB-51", 1},
        {"zeb-51", 1},
        {"lor 3X-4450", 7},
        {"ZEB-52S_ZEB52S-6", 9},
        {"ZEB52S_ZEB52S-6", 9}, // as merge tools wrote it
        {"zeb52s_zeb52s-6", 9},
        {"", std::nullopt},
        {"ZEB-51 ", std::nullopt},
        {"\xC0\xC1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typeOfStoredName(c.name), c.type) << c.name;
}

TEST(DataFile, OpenStoresTheSelectedTypeAsTheListSpellsIt) {
    ControllerModel model = programStartModel();
    // A name stored in lower case is rewritten with the list's spelling once its type is selected.
    setTypeName(model, "zeb-51");
    setTypeNameOfSelection(model, *typeOfStoredName(typeNameOf(model)));
    EXPECT_EQ(typeNameOf(model), "ZEB-51");
    setTypeName(model, "garbage");
    // Selecting kNoType clears the stored name rather than keeping whatever was there.
    setTypeNameOfSelection(model, kNoType);
    EXPECT_EQ(typeNameOf(model), "");
}

TEST(FileIo, ReadStopsAfterTheWantedBytesAndTellsWhetherMoreFollow) {
    okran::test::TempDir dir;
    writeBytes(dir.file("f"), Bytes{1, 2, 3, 4});
    struct Case {
        std::size_t max;
        std::size_t got;
        bool longer;
    };
    // The file has 4 bytes. Asking for 2 returns 2 with longer set. Asking for 4 or 9 returns all
    // 4 with longer clear, so longer means bytes remain past the limit.
    for (const Case& c : {Case{2, 2, true}, Case{4, 4, false}, Case{9, 4, false}}) {
        const FileRead read = readFileStart(dir.file("f"), c.max);
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(read.bytes.size(), c.got) << c.max;
        EXPECT_EQ(read.longer, c.longer) << c.max;
    }
    // A file that does not exist gives ok == false rather than an empty read.
    EXPECT_FALSE(readFileStart(dir.file("none"), 4).ok);
}

// The file is written beside its final name first; that must not fail for a name the folder
// itself takes, however long.
TEST(FileIo, ReplacingWorksForTheLongestNameTheFolderTakes) {
    okran::test::TempDir dir;
    // 255 bytes is the per-name limit of common file systems. A temporary name made longer than
    // the final name would fail at this length.
    for (std::size_t length : {std::size_t(1), std::size_t(200), std::size_t(255)}) {
        const std::string path = dir.file(std::string(length, 'n'));
        // writeFileReplacing returns an empty string on success, and otherwise an error text.
        EXPECT_EQ(writeFileReplacing(path, Bytes{1, 2}), "") << length;
        EXPECT_EQ(readFileStart(path, 4).bytes, (Bytes{1, 2})) << length;
    }
    // Three entries remain, one per name length.
    EXPECT_EQ(dir.entryCount(), 3u) << "no temporary file stays behind";
}

// A data file holds the controller's passwords: replacing a private file must not leave it
// readable by others.
TEST(FileIo, ReplacingKeepsTheModeOfTheReplacedFile) {
    okran::test::TempDir dir;
    const std::string path = dir.file("private.okr");
    writeBytes(path, Bytes(3, 0));
    namespace fs = std::filesystem;
    // The file is made owner-only, mode 0600, before it is replaced.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(writeFileReplacing(path, Bytes{1, 2}), "");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// Writing to a link updates the file it points to, as writing in place would; the link stays.
TEST(FileIo, ReplacingThroughALinkWritesTheLinkedFile) {
    okran::test::TempDir dir;
    namespace fs = std::filesystem;
    fs::create_directory(dir.file("store"));
    writeBytes(dir.file("store/real.okr"), Bytes(3, 0));
    // The link target is relative and resolves against the link's own folder, so it points at
    // store/real.okr.
    fs::create_symlink("store/real.okr", dir.file("link.okr"));
    ASSERT_EQ(writeFileReplacing(dir.file("link.okr"), Bytes{1, 2}), "");
    // The link is still a link afterwards; the new bytes went into the file it names.
    EXPECT_TRUE(fs::is_symlink(dir.file("link.okr")));
    EXPECT_EQ(readFileStart(dir.file("store/real.okr"), 4).bytes, (Bytes{1, 2}));
}

// A new file never takes the place of anything there: a file, a link (dangling too) or a
// folder stays as it was, and no temporary file is left beside it.
TEST(FileIo, NewFileIsWrittenWholeAndNeverOverWhatIsThere) {
    okran::test::TempDir dir;
    namespace fs = std::filesystem;
    // writeNewFile takes a pointer and a length, and returns an empty string on success.
    ASSERT_EQ(writeNewFile(dir.file("new.txt"), Bytes{1, 2}.data(), 2), "");
    EXPECT_EQ(readFileStart(dir.file("new.txt"), 4).bytes, (Bytes{1, 2}));

    writeBytes(dir.file("file.txt"), Bytes{7});
    fs::create_symlink("gone.txt", dir.file("dangling.txt"));
    fs::create_directory(dir.file("folder.txt"));
    for (const char* name : {"new.txt", "file.txt", "dangling.txt", "folder.txt"})
        EXPECT_EQ(writeNewFile(dir.file(name), Bytes{9}.data(), 1), std::strerror(EEXIST)) << name;
    EXPECT_EQ(readFileStart(dir.file("new.txt"), 4).bytes, (Bytes{1, 2}));
    EXPECT_EQ(readFileStart(dir.file("file.txt"), 4).bytes, (Bytes{7}));
    EXPECT_FALSE(fs::exists(dir.file("gone.txt")));
    EXPECT_TRUE(fs::is_empty(dir.file("folder.txt")));
    // A missing parent folder gives a non-empty error, though not necessarily EEXIST.
    EXPECT_NE(writeNewFile(dir.file("missing/new.txt"), Bytes{9}.data(), 1), "");
    // The four entries are the three made here and new.txt, so no temporary file remains.
    EXPECT_EQ(dir.entryCount(), 4u) << "no temporary file stays behind";
}

} // namespace
} // namespace okran
