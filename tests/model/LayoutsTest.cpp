// Every layout against its table: where keys, codes and header fields stand in the image, what
// a load leaves alone, erased and short images, and round trips in both directions.
#include "LayoutTestSupport.h"

#include "DigitCoding.h"
#include "Layouts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace okran {
namespace {

using namespace okran::test;

// `count` records starting at slot/apartment `first`, the first one at image offset `offset`.
struct RecordRun {
    // The index of the first key slot, extra key or apartment code in the model.
    int first;
    int count;
    std::size_t offset;
};

// One entry per LayoutId. It says where each run of records sits in the image and which model
// fields a load may touch.
struct LayoutCase {
    LayoutId id;
    std::size_t chipSize;
    // This sets the record strides that fullImage uses: 4 and 3 bytes with a CRC, 3 and 2 without.
    // Extra keys always use 3 bytes.
    bool recordsWithCrc; // iButton: key record 3 + 1 bytes, code record 2 + 1 bytes
    std::vector<RecordRun> keys;
    std::vector<RecordRun> extraKeys;
    std::vector<RecordRun> codes;
    int keyCapacity;      // slots from here on are emptied by the load
    int codesEmptiedFrom; // codes from here on become 0xFFFF; kCodeSlots when none are
    // These are the model byte ranges a load may change. changedOutside reports any other changed
    // byte.
    std::vector<ByteRange> loaderFields;
    // Writes the header and other fixed parts of a valid image, and checks what they decode to.
    std::function<void(ChipImage&)> writeFixedParts;
    std::function<void(const ControllerModel&)> expectFixedParts;
};

// The byte range of one whole ControllerModel member, taken from its offsetof and sizeof.
#define FIELD(name)                                                                                \
    ByteRange {                                                                                    \
        offsetof(ControllerModel, name), sizeof(ControllerModel::name)                             \
    }
const ByteRange kKeysField = FIELD(keys);
const ByteRange kCodesField = FIELD(individualCodes);
const ByteRange kServiceField = FIELD(servicePassword);
const ByteRange kSystemField = FIELD(systemPassword);
const ByteRange kCommonField = FIELD(commonCode);
const ByteRange kFlagsField = FIELD(configFlags);
const ByteRange kAuxField = FIELD(auxByte);
const ByteRange kMasterField = FIELD(masterKey);
// Only the first three bytes of masterKey, for the key-list layouts. The concierge layouts are
// allowed the whole field.
const ByteRange kMasterKeyBytes = {offsetof(ControllerModel, masterKey), 3};
const ByteRange kLockTimeField = FIELD(lockOpenTime);
const ByteRange kVolumeField = FIELD(volumeLevel);
const ByteRange kConciergeField = FIELD(conciergeApartment);
const ByteRange kApartmentBytesField = FIELD(apartmentBytes);
const ByteRange kAllExtraKeys = FIELD(extraKeys);
#undef FIELD
// This covers the first `count` extra keys; extraKeysUpTo(5), for example, covers extra keys 0 to
// 4.
ByteRange extraKeysUpTo(int count) {
    return {offsetof(ControllerModel, extraKeys), sizeof(KeyCode) * count};
}
ByteRange codesUpTo(int count) {
    return {offsetof(ControllerModel, individualCodes), sizeof(DigitWord) * count};
}

// Each slot gets distinct bytes, so a record read from the wrong offset shows. For example, slot
// 600 (0x258) gives 58 82 3C. The 0x3C byte keeps every key from being all 0xFF.
std::vector<std::uint8_t> keyBytesOf(int slot) {
    return {static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(0x80 | slot >> 8), 0x3C};
}
// The largest index used is 27, in KeyList64's four runs of 7, which gives 0xFB. The bytes
// therefore stay distinct for every index used.
std::vector<std::uint8_t> extraKeyBytesOf(int g) {
    return {static_cast<std::uint8_t>(0xE0 + g), 0x5E, 0xC7};
}
// The code for apartment 0 is 1 and for apartment 199 is 7364. Below apartment 270 the numbers
// never wrap, and they stay distinct.
int codeNumberOf(int apartment) {
    return (apartment * 37 + 1) % 10000;
}

// Apartment header: service 1235, system 1005, common 1530, flags 0x7E, CRC over bytes 0..6.
void writeApartmentHeader(ChipImage& image) {
    // 35 12 is 1235 with the low byte first, and A5 1A is 1005 with each 0 stored as 0xA. 3A and
    // 15 are 1530, split around the flags at byte 5.
    put(image, 0, {0x35, 0x12, 0xA5, 0x1A, 0x3A, 0x7E, 0x15});
    image[7] = crcOf(image, 0, 7);
}
void expectApartmentHeader(const ControllerModel& m) {
    EXPECT_EQ(m.servicePassword, 0x1235);
    EXPECT_EQ(m.systemPassword, 0x1005);
    EXPECT_EQ(m.commonCode, 0x1530);
    EXPECT_EQ(m.configFlags, 0x7E);
}

// System area: lock time 5 s, concierge apartment 42 (three bytes), volume 7.
void writeSystemArea(ChipImage& image) {
    // 1808 is the lock time, and 1809 to 1811 hold 42 (0x2A) with the low byte first. 1812 stays
    // erased, and 1813 is the volume.
    put(image, 1808, {0x05, 0x2A, 0x00, 0x00});
    put(image, 1813, {0x07});
}
void expectSystemArea(const ControllerModel& m) {
    EXPECT_EQ(m.lockOpenTime, 5);
    EXPECT_EQ(m.conciergeApartment, 42u);
    EXPECT_EQ(m.volumeLevel, 7);
}

// Key-list header: service 1235, master key 11 22 33, constants, CRC with the master key reversed.
void writeKeyListHeader(ChipImage& image) {
    put(image, 0, {0x35, 0x12, 0x11, 0x22, 0x33, 0x01, 0x00});
    // The CRC runs over the header with the master key bytes in reverse order, 33 22 11. Bytes 5
    // and 6 are the constants the saver writes by itself.
    image[7] = crcOf({0x35, 0x12, 0x33, 0x22, 0x11, 0x01, 0x00});
}
void expectKeyListHeader(const ControllerModel& m) {
    EXPECT_EQ(m.servicePassword, 0x1235);
    EXPECT_EQ(m.masterKey.bytes[0], 0x11);
    EXPECT_EQ(m.masterKey.bytes[1], 0x22);
    EXPECT_EQ(m.masterKey.bytes[2], 0x33);
}

// Concierge header: master key 11 22 33, concierge 17, flags 5, lock time 12 s.
void writeConciergeHeader(ChipImage& image) {
    // There is no digit coding and no CRC here. Bytes 3 and 7 stay erased, and 0x0C (12) is read
    // into commonCode.
    put(image, 0, {0x11, 0x22, 0x33, 0xFF, 0x17, 0x05, 0x0C, 0xFF});
}
void expectConciergeHeader(const ControllerModel& m) {
    EXPECT_EQ(m.masterKey, KeyCode::fromMemory(0x11, 0x22, 0x33));
    EXPECT_EQ(m.auxByte, 0x17);
    EXPECT_EQ(m.configFlags, 0x05);
    EXPECT_EQ(m.commonCode, 12);
}

// iButton header at `offset`: service 1235, system 1005, flags 0x7E, common 1530, CRC.
void writeIButtonHeader(ChipImage& image, std::size_t offset) {
    // Unlike the apartment header, the flags sit at byte 4, before both bytes of the common code.
    put(image, offset, {0x35, 0x12, 0xA5, 0x1A, 0x7E, 0x3A, 0x15});
    image[offset + 7] = crcOf(image, offset, 7);
}

// ZEB-66 per-apartment bytes: every seventh invalid, the others two digits.
std::uint8_t apartmentMemoryByte(int n) {
    // n = 3, 10, 17 and so on are erased, and the rest are digit-coded. For example, n = 30 is
    // stored as 0x3A.
    return n % 7 == 3 ? 0xFF : digitByte(n / 10 % 10, n % 10);
}
// This is the model's plain form of the same number, so n = 30 becomes 0x30 where memory holds
// 0x3A.
std::uint8_t apartmentModelByte(int n) {
    return n % 7 == 3 ? 0xFF : static_cast<std::uint8_t>((n / 10 % 10) << 4 | n % 10);
}

std::vector<LayoutCase> layoutCases() {
    const std::vector<ByteRange> apartmentHeaderFields = {kServiceField, kSystemField, kCommonField,
                                                          kFlagsField};
    // Returns `base` with `more` appended, so that each layout adds its own fields to the
    // apartment header fields.
    auto with = [](std::vector<ByteRange> base, std::initializer_list<ByteRange> more) {
        base.insert(base.end(), more);
        return base;
    };
    std::vector<RecordRun> keyList64Keys, keyList64Guards;
    // KeyList64 has four 2048-byte banks. Each holds 670 keys from bank + 8 and 7 extra keys from
    // bank + 2024, so slots run to 2679 and extra keys to 27.
    for (int k = 0; k < 4; ++k) {
        keyList64Keys.push_back({670 * k, 670, 2048u * k + 8});
        keyList64Guards.push_back({7 * k, 7, 2048u * k + 2024});
    }
    return {
        {LayoutId::Apartment16,
         2048,
         false,
         {{0, 600, 8}},
         {},
         {{0, 100, 1848}},
         600,
         100,
         with(apartmentHeaderFields, {kKeysField, kCodesField}),
         writeApartmentHeader,
         expectApartmentHeader},
        {LayoutId::SystemKey16,
         2048,
         false,
         {{0, 600, 8}},
         {{0, 5, 1824}},
         {{0, 100, 1848}},
         600,
         100,
         with(apartmentHeaderFields, {kKeysField, kCodesField, extraKeysUpTo(5), kLockTimeField,
                                      kVolumeField, kConciergeField}),
         [](ChipImage& image) {
             writeApartmentHeader(image);
             writeSystemArea(image);
         },
         [](const ControllerModel& m) {
             expectApartmentHeader(m);
             expectSystemArea(m);
         }},
        {LayoutId::KeyList16,
         2048,
         false,
         {{0, 670, 8}},
         {{0, 7, 2024}},
         {},
         670,
         kCodeSlots,
         {kKeysField, kServiceField, kMasterKeyBytes, kAuxField, extraKeysUpTo(7)},
         writeKeyListHeader,
         [](const ControllerModel& m) {
             expectKeyListHeader(m);
             EXPECT_EQ(m.auxByte, 0);
         }},
        {LayoutId::KeyList64,
         8192,
         false,
         keyList64Keys,
         keyList64Guards,
         {},
         2680,
         kCodeSlots,
         {kKeysField, kServiceField, kMasterKeyBytes, kAllExtraKeys},
         writeKeyListHeader,
         expectKeyListHeader},
        {LayoutId::Concierge16,
         2048,
         false,
         {{0, 480, 8}},
         {},
         {},
         480,
         kCodeSlots,
         {kKeysField, kMasterField, kAuxField, kFlagsField, kCommonField},
         writeConciergeHeader,
         expectConciergeHeader},
        {LayoutId::Concierge64,
         8192,
         false,
         {{0, 1200, 8}},
         {},
         {},
         1200,
         kCodeSlots,
         {kKeysField, kMasterField, kAuxField, kFlagsField, kCommonField},
         writeConciergeHeader,
         expectConciergeHeader},
        {LayoutId::DoubleApartment64,
         8192,
         false,
         {{0, 600, 8}, {600, 600, 2056}},
         {},
         {{0, 100, 1848}, {100, 100, 3896}},
         1200,
         kCodeSlots,
         with(apartmentHeaderFields, {kKeysField, kCodesField, kApartmentBytesField}),
         [](ChipImage& image) {
             put(image, 0, {0x12, 0x00, 0xA5, 0x1A, 0x3A, 0x10, 0x15});
             image[7] = crcOf(image, 0, 7);
             for (int n = 0; n < kApartmentBytes; ++n)
                 image[4096 + n] = apartmentMemoryByte(n);
         },
         [](const ControllerModel& m) {
             EXPECT_EQ(m.servicePassword, 0x0012);
             EXPECT_EQ(m.systemPassword, 0x1005);
             EXPECT_EQ(m.commonCode, 0x1530);
             EXPECT_EQ(m.configFlags, 0x10);
             for (int n = 0; n < kApartmentBytes; ++n)
                 ASSERT_EQ(m.apartmentBytes[n], apartmentModelByte(n)) << "apartment byte " << n;
         }},
        {LayoutId::SystemKey64,
         8192,
         false,
         {{0, 600, 8}, {600, 600, 2056}, {1200, 600, 4104}, {1800, 600, 6154}},
         {{0, 5, 1824}},
         {{0, 100, 1848}, {100, 100, 5946}},
         2400,
         kCodeSlots,
         with(apartmentHeaderFields, {kKeysField, kCodesField, kAuxField, extraKeysUpTo(5),
                                      kLockTimeField, kVolumeField, kConciergeField}),
         [](ChipImage& image) {
             writeApartmentHeader(image);
             writeSystemArea(image);
         },
         [](const ControllerModel& m) {
             expectApartmentHeader(m);
             expectSystemArea(m);
             EXPECT_EQ(m.auxByte, 0);
         }},
        {LayoutId::IButton96,
         8192,
         true,
         {{0, 1800, 624}},
         {},
         {{0, 200, 0}},
         1800,
         kCodeSlots,
         with(apartmentHeaderFields, {kKeysField, kCodesField}),
         [](ChipImage& image) { writeIButtonHeader(image, 608); },
         expectApartmentHeader},
        {LayoutId::IButton95,
         2048,
         true,
         {{0, 400, 320}},
         {},
         {{0, 100, 0}},
         400,
         kCodeSlots,
         with(apartmentHeaderFields, {kKeysField, codesUpTo(100)}),
         [](ChipImage& image) { writeIButtonHeader(image, 304); },
         expectApartmentHeader},
    };
}

// A valid image of the layout: every key slot and code it holds filled, fixed parts set, the
// reserved areas erased, so that the saver writes back exactly these bytes.
ChipImage fullImage(const LayoutCase& c) {
    // A layout case's runs never overlap, so each record is written to its own bytes. Everything
    // the case does not name stays 0xFF.
    ChipImage image = erasedImage(c.chipSize);
    const std::size_t keyStride = c.recordsWithCrc ? 4 : 3;
    const std::size_t codeStride = c.recordsWithCrc ? 3 : 2;
    auto putKey = [&](std::size_t at, const std::vector<std::uint8_t>& key) {
        put(image, at, {key[0], key[1], key[2]});
        if (c.recordsWithCrc) image.at(at + 3) = crcOf({key[0], key[1], key[2]});
    };
    for (const RecordRun& run : c.keys)
        for (int j = 0; j < run.count; ++j)
            putKey(run.offset + keyStride * j, keyBytesOf(run.first + j));
    for (const RecordRun& run : c.extraKeys)
        for (int j = 0; j < run.count; ++j)
            putKey(run.offset + 3 * j, extraKeyBytesOf(run.first + j));
    for (const RecordRun& run : c.codes)
        for (int j = 0; j < run.count; ++j) {
            // The code bytes are digit-coded with the low byte first; 1235, for example, becomes
            // 35 12.
            const auto bytes = digitWordBytes(codeNumberOf(run.first + j));
            const std::size_t at = run.offset + codeStride * j;
            put(image, at, {bytes[0], bytes[1]});
            if (c.recordsWithCrc) image.at(at + 2) = crcOf({bytes[0], bytes[1]});
        }
    // The fixed parts are written last, so the header and system area overwrite any erased bytes
    // around them.
    c.writeFixedParts(image);
    return image;
}

// This is an ASSERT per record, so that a wrong offset stops at the first bad slot instead of
// failing for hundreds.
void expectRunsHold(const LayoutCase& c, const ControllerModel& m) {
    for (const RecordRun& run : c.keys)
        for (int j = 0; j < run.count; ++j) {
            const int slot = run.first + j;
            const auto b = keyBytesOf(slot);
            ASSERT_EQ(m.keys[slot], KeyCode::fromMemory(b[0], b[1], b[2]))
                << "key slot " << slot << " from offset " << run.offset;
        }
    for (const RecordRun& run : c.extraKeys)
        for (int j = 0; j < run.count; ++j) {
            const int g = run.first + j;
            const auto b = extraKeyBytesOf(g);
            ASSERT_EQ(m.extraKeys[g], KeyCode::fromMemory(b[0], b[1], b[2])) << "extra key " << g;
        }
    for (const RecordRun& run : c.codes)
        for (int j = 0; j < run.count; ++j) {
            const int a = run.first + j;
            ASSERT_EQ(m.individualCodes[a], digitWordOf(codeNumberOf(a))) << "code " << a;
        }
}

void expectEmptyFrom(const LayoutCase& c, const ControllerModel& m) {
    for (int i = c.keyCapacity; i < kKeySlots; ++i)
        ASSERT_TRUE(m.keys[i].isEmpty()) << "key slot " << i << " beyond the layout";
    // With codesEmptiedFrom equal to kCodeSlots, this loop checks nothing.
    for (int a = c.codesEmptiedFrom; a < kCodeSlots; ++a)
        ASSERT_EQ(m.individualCodes[a], kEmptyDigitWord) << "code " << a << " beyond the layout";
}

// The seeded mt19937 makes the model the same on every run for a given seed. About one key or code
// in eight is empty.
ControllerModel randomModel(unsigned seed) {
    std::mt19937 rng(seed);
    auto byte = [&] { return static_cast<std::uint8_t>(rng()); };
    auto key = [&] {
        return rng() % 8 == 0 ? KeyCode::empty() : KeyCode::fromMemory(byte(), byte(), byte());
    };
    auto code = [&] { return rng() % 8 == 0 ? kEmptyDigitWord : digitWordOf(rng() % 10000); };
    // Starting from programStartModel gives a defined value to every field that is not set below.
    ControllerModel m = programStartModel();
    for (KeyCode& k : m.keys)
        k = key();
    for (KeyCode& k : m.extraKeys)
        k = key();
    m.masterKey = key();
    for (DigitWord& c : m.individualCodes)
        c = code();
    m.servicePassword = code();
    m.systemPassword = code();
    m.commonCode = code();
    m.configFlags = byte();
    m.auxByte = byte();
    m.conciergeApartment = rng() % 200;
    m.lockOpenTime = byte();
    m.volumeLevel = byte();
    for (std::uint8_t& b : m.apartmentBytes)
        b = static_cast<std::uint8_t>(rng() % 100 / 10 << 4 | rng() % 10);
    return m;
}

// gtest prints the parameter with this, by layout name, instead of dumping its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << layoutName(c.id);
}

// Captureless lambdas convert to this function pointer. Each call builds fresh cases from
// layoutCases.
std::vector<LayoutCase> layoutCasesWhere(bool (*wanted)(const LayoutCase&)) {
    std::vector<LayoutCase> cases;
    for (const LayoutCase& c : layoutCases())
        if (wanted(c)) cases.push_back(c);
    return cases;
}

// Each subclass gets its own instantiation below, with a filtered list of cases.
class EveryLayout : public ::testing::TestWithParam<LayoutCase> {};
// Layouts that a command writes to a chip or a raw image (all but the DS1995 one).
class WrittenLayout : public EveryLayout {};
// Layouts with codes in plain digit coding, without a CRC per record.
class LayoutWithDigitCodes : public EveryLayout {};

TEST_P(EveryLayout, FullImageFillsTheListedFieldsAndNothingElse) {
    const LayoutCase& c = GetParam();
    const ControllerModel before = sentinelModel();
    ControllerModel model = before;
    LoadContext context = answering(false);
    // The flag is set before the load, so the check below shows that the load itself cleared it.
    context.abortLoad = true; // a finished load clears it
    loadLayout(c.id, fullImage(c), model, context);
    EXPECT_FALSE(context.abortLoad);
    expectRunsHold(c, model);
    expectEmptyFrom(c, model);
    c.expectFixedParts(model);
    // Any changed byte outside loaderFields is reported by its offset in the model.
    EXPECT_EQ(changedOutside(before, model, c.loaderFields), std::vector<std::size_t>{})
        << "record offsets the loader must not write";
}

TEST_P(EveryLayout, ErasedChipLoadsEmptyKeysAndCodes) {
    const LayoutCase& c = GetParam();
    const ControllerModel before = sentinelModel();
    ControllerModel model = before;
    // answering(true) makes any damage question get the answer to go on, so the whole erased image
    // is read.
    LoadContext context = answering(true);
    loadLayout(c.id, erasedImage(c.chipSize), model, context);
    for (const RecordRun& run : c.keys)
        for (int j = 0; j < run.count; ++j)
            ASSERT_TRUE(model.keys[run.first + j].isEmpty());
    for (const RecordRun& run : c.extraKeys)
        for (int j = 0; j < run.count; ++j)
            ASSERT_TRUE(model.extraKeys[run.first + j].isEmpty());
    for (const RecordRun& run : c.codes)
        for (int j = 0; j < run.count; ++j)
            ASSERT_EQ(model.individualCodes[run.first + j], kEmptyDigitWord);
    expectEmptyFrom(c, model);
    EXPECT_EQ(changedOutside(before, model, c.loaderFields), std::vector<std::size_t>{});
}

TEST_P(EveryLayout, ShortImageReadsLikeErasedCells) {
    const LayoutCase& c = GetParam();
    const ChipImage full = fullImage(c);
    // Cuts 0, 1, 5 and 9 fall inside the header or the first record. The others fall just past the
    // middle and one byte short of the end.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{9},
                            c.chipSize / 2 + 1, c.chipSize - 1}) {
        ChipImage shortImage(full.begin(), full.begin() + cut);
        ChipImage padded = shortImage;
        padded.resize(c.chipSize, 0xFF);
        ControllerModel fromShort = programStartModel();
        ControllerModel fromPadded = programStartModel();
        LoadContext context = answering(true);
        loadLayout(c.id, shortImage, fromShort, context);
        loadLayout(c.id, padded, fromPadded, context);
        EXPECT_TRUE(fromShort == fromPadded) << "image cut after " << cut << " bytes";
    }
}

TEST_P(EveryLayout, LongImageIsReadOnlyAsFarAsTheLayoutGoes) {
    const LayoutCase& c = GetParam();
    ChipImage image = fullImage(c);
    ControllerModel exact = programStartModel();
    LoadContext context;
    loadLayout(c.id, image, exact, context);
    // Bytes past the chip size are 0x00, not erased, so any read beyond the layout would change
    // the model.
    image.resize(c.chipSize * 2, 0x00);
    ControllerModel fromLong = programStartModel();
    loadLayout(c.id, image, fromLong, context);
    EXPECT_TRUE(exact == fromLong);
}

TEST_P(LayoutWithDigitCodes, InvalidCodeBytesEmptyOnlyTheirOwnCode) {
    const LayoutCase& c = GetParam();
    // This is the last code run, the second bank where there are two. Its codes at run.first, + 1
    // and + 2 are all within the run.
    const RecordRun& run = c.codes.back();
    ChipImage image = fullImage(c);
    put(image, run.offset, {0xB1, 0x12}); // first byte invalid: the second is still consumed
    // The second record's second byte has 0xC as its high digit, which makes that code invalid.
    // The third record stays as fullImage wrote it.
    put(image, run.offset + 2, {0x12, 0xC0});
    ControllerModel model = programStartModel();
    LoadContext context;
    loadLayout(c.id, image, model, context);
    EXPECT_EQ(model.individualCodes[run.first], kEmptyDigitWord);
    EXPECT_EQ(model.individualCodes[run.first + 1], kEmptyDigitWord);
    // If the invalid byte had not consumed its partner, every code after it would be read one byte
    // off, and this check would fail.
    EXPECT_EQ(model.individualCodes[run.first + 2], digitWordOf(codeNumberOf(run.first + 2)));
}

TEST_P(WrittenLayout, ValidImageSurvivesLoadAndSaveByteForByte) {
    const LayoutCase& c = GetParam();
    const ChipImage image = fullImage(c);
    ControllerModel model = sentinelModel();
    LoadContext context;
    loadLayout(c.id, image, model, context);
    const auto saved = saveLayout(c.id, model);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), savedImageSize(c.id));
    // Past a shorter saved image the chip stays erased, as the full image has it.
    ChipImage onChip = *saved;
    // The saved image is padded to the chip size with 0xFF, as the full image leaves those bytes
    // erased.
    onChip.resize(c.chipSize, 0xFF);
    const long at = firstDifference(onChip, image);
    // The hex dump starts at the differing offset, or at 0 when the images match.
    EXPECT_EQ(at, -1) << "saved: " << hexBytes(onChip, at < 0 ? 0 : at, 8)
                      << " read: " << hexBytes(image, at < 0 ? 0 : at, 8);
}

TEST_P(WrittenLayout, ModelSurvivesSaveAndLoadWithoutBeingChangedBySaving) {
    const LayoutCase& c = GetParam();
    // Adding 11 to the layout id gives each layout its own seed.
    const ControllerModel model = randomModel(static_cast<unsigned>(c.id) + 11);
    const ControllerModel copy = model;
    const auto image = saveLayout(c.id, model);
    ASSERT_TRUE(image);
    EXPECT_TRUE(model == copy) << "saving changed the model";
    EXPECT_EQ(image->size(), savedImageSize(c.id));

    ControllerModel loaded = programStartModel();
    LoadContext context;
    loadLayout(c.id, *image, loaded, context);
    for (const RecordRun& run : c.keys)
        for (int j = 0; j < run.count; ++j)
            ASSERT_EQ(loaded.keys[run.first + j], model.keys[run.first + j]) << run.first + j;
    for (const RecordRun& run : c.extraKeys)
        for (int j = 0; j < run.count; ++j)
            ASSERT_EQ(loaded.extraKeys[run.first + j], model.extraKeys[run.first + j]);
    for (const RecordRun& run : c.codes)
        for (int j = 0; j < run.count; ++j)
            ASSERT_EQ(loaded.individualCodes[run.first + j], model.individualCodes[run.first + j]);
    // Saving the reloaded model must give the first image again, so the header fields round trip
    // as well as the compared runs.
    EXPECT_EQ(*saveLayout(c.id, loaded), *image) << "a reloaded model saves differently";
}

std::string caseName(const ::testing::TestParamInfo<LayoutCase>& info) {
    return layoutName(info.param.id);
}

INSTANTIATE_TEST_SUITE_P(Layouts, EveryLayout, ::testing::ValuesIn(layoutCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Layouts, WrittenLayout,
                         ::testing::ValuesIn(layoutCasesWhere([](const LayoutCase& c) {
                             // IButton95 is left out: saveImage writes nothing for it.
                             return c.id != LayoutId::IButton95;
                         })),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Layouts, LayoutWithDigitCodes,
                         ::testing::ValuesIn(layoutCasesWhere([](const LayoutCase& c) {
                             // These cases have code runs without a per-record CRC, so their codes
                             // are plain digit-coded pairs.
                             return !c.codes.empty() && !c.recordsWithCrc;
                         })),
                         caseName);

} // namespace
} // namespace okran
