#include "MergeFixtures.h"

#include "DataFile.h"

#include <QFile>

#include <cstring>

namespace okran::test {

KeyCode key(unsigned n) {
    return KeyCode::fromMemory(static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                               static_cast<std::uint8_t>(0x30 | (n >> 16)));
}

ControllerModel modelWithKeys(const std::vector<KeyCode>& keys, ControllerType type) {
    ControllerModel model = programStartModel();
    resetModel(model, type);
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
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

QString writeDataFile(const QString& path, const ControllerModel& model) {
    return writeBytes(path, encodeDataFile(model));
}

QString writeShortDataFile(const QString& path, const ControllerModel& model) {
    const std::vector<std::uint8_t> full = encodeDataFile(model);
    constexpr std::size_t kShortKeys = 2400 * 4, kFullKeys = 2680 * 4, kCodes = 400;
    constexpr std::size_t kShortExtra = 7 * 4, kFullExtra = 28 * 4;
    std::vector<std::uint8_t> bytes(full.begin(), full.begin() + kShortKeys);
    bytes.insert(bytes.end(), full.begin() + kFullKeys, full.begin() + kFullKeys + kCodes);
    const auto extra = full.begin() + kFullKeys + kCodes;
    bytes.insert(bytes.end(), extra, extra + kShortExtra);
    bytes.insert(bytes.end(), extra + kFullExtra, full.end());
    return writeBytes(path, bytes);
}

std::vector<std::uint8_t> type0Image(const std::vector<KeyCode>& keys) {
    std::vector<std::uint8_t> image(2048, 0xFF);
    for (std::size_t i = 0; i < keys.size() && i < 600; ++i)
        std::memcpy(&image[8 + 3 * i], keys[i].bytes, 3);
    return image;
}

std::vector<std::uint8_t> readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

} // namespace okran::test
