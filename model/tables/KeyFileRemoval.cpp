/*
 * Removes one key from a data file or a chip image on disk and reports why a file was left alone.
 * removeKeyFromFile reads the start of the file and hands the bytes to removeKeyFromBytes. That
 * function decodes them by the file name's ending, takes the key out with removeKey and encodes
 * the result. Unless the key is absent, the file is read-only or the run is dry, a backup is then
 * written before the file is replaced. keyFileProblemText turns each problem and its detail into a
 * sentence in either language.
 */
#include "tables/KeyFileRemoval.h"

#include "DataFile.h"
#include "FileIo.h"
#include "ImageDecoding.h"
#include "Layouts.h"
#include "tables/KeyRemoval.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace okran {

namespace {

struct ProblemText {
    KeyFileProblem problem;
    const char* english;
    const char* russian;
};

// "%s" stands for the problem's detail.
const ProblemText kProblemTexts[] = {
    {KeyFileProblem::CannotRead, "cannot be read: %s", "не читается: %s"},
    {KeyFileProblem::NotADataFile, "is not a data file (%s bytes)", "не файл данных (%s байт)"},
    {KeyFileProblem::ImageNeedsType, "an image needs its controller type (--type)",
     "для образа нужен тип контроллера (--type)"},
    {KeyFileProblem::ImageEmpty, "the image is empty", "образ пуст"},
    {KeyFileProblem::ImageTooLarge, "the image is larger than a %s", "образ больше микросхемы %s"},
    {KeyFileProblem::NoLayout, "is not read and written back as %s",
     "не читается и не записывается обратно как %s"},
    {KeyFileProblem::DamagedImage,
     "Data integrity has been damaged; the file is left as it is so that nothing it holds is lost",
     "целостность данных нарушена; файл оставлен как есть, чтобы ничего из него не потерять"},
    {KeyFileProblem::ReadOnly, "the file is read-only; it is left as it is",
     "файл только для чтения; он оставлен как есть"},
    {KeyFileProblem::BackupFailed,
     "the backup could not be written (%s); the file is left as it is",
     "не удалось записать резервную копию (%s); файл оставлен как есть"},
    {KeyFileProblem::WriteFailed, "could not be replaced (%s); the file is left as it is",
     "не удалось заменить файл (%s); он оставлен как есть"},
};

// A file the user may write, by the rule the file writes keep: the owner's write bit set and
// write access for this process.
bool readOnly(const std::string& path) {
    return isReadOnlyFile(path);
}

// The most bytes any file read here is worth: the larger chip images, and the data file.
constexpr std::size_t kLargestImage = 8192;

} // namespace

std::string keyFileProblemText(KeyFileProblem problem, const std::string& detail,
                               int languageFlag) {
    // The first entry for the problem wins, and only its first %s is replaced, so a detail given
    // for a sentence without one is dropped. A problem with no entry, such as None, gives an empty
    // string.
    for (const ProblemText& text : kProblemTexts) {
        if (text.problem != problem) continue;
        std::string out = languageFlag == 0 ? text.russian : text.english;
        const std::size_t at = out.find("%s");
        if (at != std::string::npos) out.replace(at, 2, detail);
        return out;
    }
    return "";
}

bool isImageFileName(const std::string& name) {
    // Case does not matter: KEYS.BIN and keys.bin are both images. A name shorter than four
    // characters never is one.
    if (name.size() < 4) return false;
    std::string ending = name.substr(name.size() - 4);
    for (char& c : ending)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".bin";
}

KeyBytesRemoval removeKeyFromBytes(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                   const KeyCode& key, const KeyFileOptions& options) {
    KeyBytesRemoval result;
    // Decoding starts from the model a new program begins with, so fields the file does not set
    // keep those values.
    ControllerModel model = programStartModel();
    if (!isImageFileName(name)) {
        // Any name not ending in .bin is a data file. Its type comes from the name stored in it,
        // and its DS1995 form from the options.
        if (!decodeDataFile(bytes.data(), bytes.size(), model)) {
            result.problem = KeyFileProblem::NotADataFile;
            result.detail = std::to_string(bytes.size());
            return result;
        }
        result.type = typeOfStoredName(typeNameOf(model));
        result.ds1995Form = options.ds1995Form;
        result.places = removeKey(model, result.type, result.ds1995Form, key);
        // New bytes are made only when the key was found; an empty places tells the caller there
        // is nothing to write.
        if (!result.places.empty()) result.bytes = encodeDataFile(model);
        return result;
    }

    if (!options.type) {
        result.problem = KeyFileProblem::ImageNeedsType;
        return result;
    }
    const ControllerType type = *options.type;
    if (bytes.empty()) {
        result.problem = KeyFileProblem::ImageEmpty;
        return result;
    }
    // With no chip given, the type's usual chip is tried first. A file too large for it moves to
    // the type's chip of its largest image size, and if there is none the first choice stays. An
    // image still too large is refused rather than cut.
    ChipKind chip = options.chip.value_or(rawImageChip(type));
    if (!options.chip && bytes.size() > chipKindInfo(chip).size)
        chip = rawImageChipOfSize(type, rawImageMaxSize(type)).value_or(chip);
    if (bytes.size() > chipKindInfo(chip).size) {
        result.problem = KeyFileProblem::ImageTooLarge;
        result.detail = chipKindInfo(chip).caption;
        return result;
    }
    bool damaged = false;
    LoadContext context;
    // Each damage report is recorded and answered with false, and the image is then refused even
    // if decoding finished.
    context.continueAfterDamage = [&damaged] {
        damaged = true;
        return false;
    };
    const ImageDecodeStatus status = decodeChipImage(type, chip, bytes, model, context);
    // A trial save of the untouched model shows whether this type can be written back on this chip
    // at all. It is made only after a clean decode.
    const std::optional<ChipImage> check =
        status == ImageDecodeStatus::Ok ? saveImage(type, chip, model) : std::nullopt;
    // Damage is checked before the trial save's result, so a damaged image is reported as damaged
    // and not as lacking a layout.
    if (damaged || status == ImageDecodeStatus::Aborted) {
        result.problem = KeyFileProblem::DamagedImage;
        return result;
    }
    if (!check) {
        result.problem = KeyFileProblem::NoLayout;
        result.detail = std::string(typeListText(type)) + " / " + chipKindInfo(chip).caption;
        return result;
    }
    result.type = type;
    // For an image, the DS1995 form follows the chip, not the options.
    result.ds1995Form = chip == ChipKind::DS1995;
    result.places = removeKey(model, result.type, result.ds1995Form, key);
    // This dereference relies on the trial save above.
    if (!result.places.empty()) result.bytes = *saveImage(type, chip, model);
    return result;
}

std::string backupStamp(std::time_t when) {
    std::tm local{};
#ifdef _WIN32
    ::localtime_s(&local, &when);
#else
    ::localtime_r(&when, &local);
#endif
    char text[32];
    // The format gives fifteen characters, well inside the 32-byte buffer.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

KeyFileOutcome removeKeyFromFile(const std::string& path, const KeyCode& key,
                                 const KeyFileOptions& options, bool dryRun,
                                 const std::string& stamp) {
    KeyFileOutcome outcome;
    outcome.path = path;
    // Marks the outcome Skipped with the reason and returns a copy, keeping the type and places
    // set so far.
    const auto skip = [&outcome](KeyFileProblem problem, std::string detail) {
        outcome.status = KeyFileStatus::Skipped;
        outcome.problem = problem;
        outcome.detail = std::move(detail);
        return outcome;
    };

    // Reads at most the limit; file.longer tells whether more bytes follow.
    const std::size_t limit = isImageFileName(path) ? kLargestImage : kDataFileSize;
    FileRead file = readFileStart(path, limit, FileKinds::Regular);
    if (!file.ok) return skip(KeyFileProblem::CannotRead, file.error);
    // A data file longer than its record keeps its tail unread; an image must fit its chip.
    if (file.longer && isImageFileName(path)) file.bytes.push_back(0xFF);

    // An over-long image arrives with one byte more than was read, so the size check there refuses
    // it instead of decoding a cut image.
    KeyBytesRemoval removal = removeKeyFromBytes(path, file.bytes, key, options);
    outcome.type = removal.type;
    outcome.ds1995Form = removal.ds1995Form;
    if (removal.problem != KeyFileProblem::None) return skip(removal.problem, removal.detail);
    outcome.places = std::move(removal.places);
    // A file without the key stays NotPresent and is never touched, read-only or not.
    if (outcome.places.empty()) return outcome;
    // This is checked before the dry-run test, so a dry run already reports a read-only file as
    // skipped.
    if (readOnly(path)) return skip(KeyFileProblem::ReadOnly, "");
    if (dryRun) {
        outcome.status = KeyFileStatus::WouldRemove;
        return outcome;
    }

    // The old bytes as they are on disk, the tail of a longer data file included.
    const FileRead whole = file.longer && !isImageFileName(path)
                               ? readFileStart(path, std::size_t{1} << 24, FileKinds::Regular)
                               : std::move(file);
    // The backup holds the whole old file. A data file that went past its record is read again
    // with a limit of 1 << 24 bytes, 16 MiB, and one still longer than that, or unreadable, is
    // skipped.
    if (!whole.ok || whole.longer) return skip(KeyFileProblem::CannotRead, whole.error);
    std::string backup;
    std::string error;
    // Tries path.bak-STAMP, then -2 up to -99. Only the system's text for an existing file moves
    // on to the next name; success or any other error stops the loop, and 99 taken names end as
    // BackupFailed.
    for (int attempt = 1; attempt < 100; ++attempt) {
        backup = path + ".bak-" + stamp + (attempt > 1 ? "-" + std::to_string(attempt) : "");
        error = writeNewFile(backup, whole.bytes.data(), whole.bytes.size());
        if (error != std::strerror(EEXIST)) break;
    }
    if (!error.empty()) return skip(KeyFileProblem::BackupFailed, error);
    // The file is replaced only after its backup has been written.
    error = writeFileReplacing(path, removal.bytes);
    if (!error.empty()) {
        ::unlink(backup.c_str());
        return skip(KeyFileProblem::WriteFailed, error);
    }
    outcome.status = KeyFileStatus::Removed;
    outcome.backup = backup;
    return outcome;
}

} // namespace okran
