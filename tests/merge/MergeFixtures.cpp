/*
 * Helpers for the merge tests: they make distinct key codes, controller models holding those keys,
 * and data-file or type-0 chip images, and they write and read files through QFile. writeDataFile
 * and writeShortDataFile both start from encodeDataFile, and the short form is cut out of the full
 * bytes. readBytes returns what a test wrote, or what the code under test produced, for
 * comparison.
 */
#include "MergeFixtures.h"

#include "DataFile.h"

#include <QFile>

#include <cstring>

namespace okran::test {

// The three bytes are n's low byte, its next byte, and 0x30 ORed with the rest. For example,
// 0x010203 gives 0x03, 0x02, 0x31.
KeyCode key(unsigned n) {
    return KeyCode::fromMemory(static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                               static_cast<std::uint8_t>(0x30 | (n >> 16)));
}

ControllerModel modelWithKeys(const std::vector<KeyCode>& keys, ControllerType type) {
    ControllerModel model = programStartModel();
    resetModel(model, type);
    // Keys beyond the model's slot count are dropped. The remaining slots keep what resetModel
    // left there.
    for (std::size_t i = 0; i < keys.size() && i < std::size(model.keys); ++i)
        model.keys[i] = keys[i];
    return model;
}

std::vector<KeyCode> distinctKeys(unsigned first, int count) {
    std::vector<KeyCode> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back(key(first + static_cast<unsigned>(i)));
    return keys;
}

QString writeBytes(const QString& path, const std::vector<std::uint8_t>& bytes) {
    QFile file(path);
    // If the file cannot be opened, nothing is written and the path is still returned.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

QString writeDataFile(const QString& path, const ControllerModel& model) {
    return writeBytes(path, encodeDataFile(model));
}

QString writeShortDataFile(const QString& path, const ControllerModel& model) {
    // The full form without key slots 2400..2679 and extra keys 7..27; the later part goes
    // first, so the earlier offsets still hold.
    constexpr long kShortKeys = 2400 * 4, kFullKeys = 2680 * 4, kCodes = 400;
    constexpr long kShortExtra = 7 * 4, kFullExtra = 28 * 4;
    std::vector<std::uint8_t> bytes = encodeDataFile(model);
    // The extra keys start after the full key area and the codes: 10720 + 400 = 11120. So bytes
    // 11148..11231 go first, then 9600..10719.
    const long extra = kFullKeys + kCodes;
    bytes.erase(bytes.begin() + extra + kShortExtra, bytes.begin() + extra + kFullExtra);
    bytes.erase(bytes.begin() + kShortKeys, bytes.begin() + kFullKeys);
    return writeBytes(path, bytes);
}

std::vector<std::uint8_t> type0Image(const std::vector<KeyCode>& keys) {
    // Unused cells stay 0xFF. At most 600 keys of three bytes each are placed from offset 8,
    // ending at 1808.
    std::vector<std::uint8_t> image(2048, 0xFF);
    for (std::size_t i = 0; i < keys.size() && i < 600; ++i)
        std::memcpy(&image[8 + 3 * i], keys[i].bytes, 3);
    return image;
}

std::vector<std::uint8_t> readBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

} // namespace okran::test
