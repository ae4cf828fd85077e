#include "MergeSession.h"

#include "FileIo.h"
#include "ImageDecoding.h"

namespace okran::combine {

const std::array<const char*, kTypeCount> kBlockTypeNames = {
    "TA6_TB6_OKRAN-TC6", "ZEB-51",      "LOR 30_31_32", "ZEB-64",          "ZEB-66", "TD8",
    "ZEB-52R",           "LOR 3x-4450", "TB7",          "ZEB52S_ZEB52S-6",
};

std::optional<ControllerType> blockTypeOfName(std::string_view name) {
    for (ControllerType type = 0; type < kTypeCount; ++type)
        if (equalsIgnoringCase(name, kBlockTypeNames[type])) return type;
    return std::nullopt;
}

namespace {

BlockLoad failed(BlockLoadStatus status) {
    BlockLoad load;
    load.status = status;
    return load;
}

// A raw image holds at most its chip's memory; missing bytes at its end read as erased cells.
// A ZEB-64 image is that of a 24C16 or of a 24C64, told by its size.
BlockLoad loadRawImage(const std::string& path, ControllerType type, ControllerModel& block) {
    // A FIFO would hold the window until some program writes to it: refused, as a folder is.
    const FileRead file = readFileStart(path, rawImageMaxSize(type), FileKinds::RegularOrDevice);
    if (!file.ok) return failed(BlockLoadStatus::CannotOpen);
    if (file.bytes.empty() || file.longer) return failed(BlockLoadStatus::CannotRead);
    const std::optional<ChipKind> chip = rawImageChipOfSize(type, file.bytes.size());
    if (!chip) return failed(BlockLoadStatus::CannotRead);
    ControllerModel decoded = mergeStartModel();
    LoadContext context;
    // Only the keys are taken, so damaged passwords are no reason to ask.
    context.continueAfterDamage = [] { return false; };
    if (decodeChipImage(type, *chip, file.bytes, decoded, context) != ImageDecodeStatus::Ok)
        return failed(BlockLoadStatus::CannotRead);
    block = decoded;
    return {};
}

BlockLoad loadData(const std::string& path, ControllerModel& block) {
    ControllerModel decoded = mergeStartModel();
    const DataFileResult result = loadDataFile(path, decoded, FileKinds::RegularOrDevice);
    if (result.status == DataFileStatus::WrongLength) return failed(BlockLoadStatus::CannotRead);
    if (!result) return failed(BlockLoadStatus::CannotOpen);
    block = decoded;
    BlockLoad load;
    load.storedTypeName = typeNameOf(block);
    return load;
}

} // namespace

MergeSession::MergeSession() {
    reset();
}

BlockLoad MergeSession::loadBlock(int block, const std::string& path, BlockSource source,
                                  ControllerType type) {
    ControllerModel& record = blocks_[block];
    BlockLoad load =
        source == BlockSource::RawImage ? loadRawImage(path, type, record) : loadData(path, record);
    if (!load) return load;
    load.count = countUserKeys(record);
    counts_[block] = load.count;
    loaded_[block] = true;
    if (loadedBlocks() == kBlocks) merged_ = mergeBlocks(blocks_[0], blocks_[1]);
    return load;
}

int MergeSession::loadedBlocks() const {
    int loaded = 0;
    for (bool b : loaded_)
        loaded += b ? 1 : 0;
    return loaded;
}

std::vector<const OutputType*> MergeSession::offers() const {
    if (!merged_) return {};
    return offeredTypes(merged_->total);
}

ControllerModel MergeSession::resultFor(const OutputType& choice) const {
    return resultRecordFor(merged_ ? *merged_ : MergedKeys{mergeStartModel(), 0}, choice);
}

DataFileResult MergeSession::writeResult(const OutputType& choice, const std::string& path) const {
    return saveDataFile(path, resultFor(choice));
}

void MergeSession::reset() {
    blocks_.fill(mergeStartModel());
    counts_.fill(0);
    loaded_.fill(false);
    merged_.reset();
}

} // namespace okran::combine
