// Commands through the KX21 adapter: read, write, copy.
#include "AdapterCommands.h"
#include "Args.h"
#include "Console.h"
#include "ModelFiles.h"
#include "TerminalUi.h"

#include "AdapterLink.h"
#include "ChipBackups.h"
#include "ChipTransfers.h"
#include "FileIo.h"
#include "LinkMessages.h"
#include "PathText.h"
#include "PortDiscovery.h"
#include "TransferPlans.h"

#include <filesystem>
#include <iostream>

namespace okran::cli {
namespace {

bool classicTiming = false;

// Where the backups' folder comes from.
#ifdef _WIN32
constexpr const char* kDataFolderVariables = "LOCALAPPDATA";
#else
constexpr const char* kDataFolderVariables = "HOME or XDG_DATA_HOME";
#endif

LinkTiming sessionTiming() {
    LinkTiming timing;
    timing.pollAfterSend = !(classicTiming || classicPacingRequested());
    return timing;
}

// One adapter operation from the terminal: the user's language, the adapter's port and the
// link with its own timing (the waits sleep to the next 100 ms tick).
class AdapterSession {
public:
    explicit AdapterSession(bool assumeYes)
        : ui_(languageFromEnvironment(), assumeYes, std::cin, std::cerr, stderrIsTerminal()),
          link_(ui_, sessionTiming()), chips_(link_, ui_, workingFolder()) {}

    // False, after telling the user, when no adapter port is there.
    bool findAdapter() {
        const DiscoveryResult found = FindAdapterPort();
        switch (found.status) {
        case DiscoveryStatus::Found:
            link_.PortName = found.portPath;
            return true;
        case DiscoveryStatus::NoAdapter:
            ui_.show(linkNotice(LinkMessage::NoAdapter));
            return false;
        case DiscoveryStatus::ListUnavailable:
            ui_.show(linkNotice(LinkMessage::ListUnavailable));
            return false;
        }
        return false;
    }

    ChipTransfers& chips() { return chips_; }

private:
    TerminalUi ui_;
    AdapterLink link_;
    ChipTransfers chips_;
};

int exitCode(TransferStatus status) {
    return status == TransferStatus::Succeeded ? kExitSuccess : kExitFailure;
}

void requireKind(bool supported, const char* command, const char* kinds) {
    if (!supported) throw UsageError(std::string(command) + " takes --chip " + kinds);
}

// --no-verify and --no-backup; the backups go to the user's data folder.
class WriteSafety {
public:
    explicit WriteSafety(const ParsedArgs& parsed) {
        checks_.verify = !parsed.has("--no-verify");
        if (parsed.has("--no-backup")) return;
        const auto folder = defaultBackupFolder();
        if (!folder)
            throw Failure(std::string("no folder for the chip's backup: set ") +
                          kDataFolderVariables + ", or give --no-backup");
        backups_.emplace(*folder);
        checks_.backups = &*backups_;
    }
    void applyTo(ChipTransfers& chips) const { chips.setWriteChecks(checks_); }

private:
    std::optional<BackupFolder> backups_;
    WriteChecks checks_;
};

const KnownOption kNoVerify{"--no-verify", false};
const KnownOption kPad{"--pad", false};
const KnownOption kNoBackup{"--no-backup", false};

// Why a short image is refused, with both sizes and the chip the image looks made for.
std::string shorterImageText(std::size_t size, ChipKind chip) {
    const ChipKindInfo& info = chipKindInfo(chip);
    const std::string kinds = chipKindsOfSize(size);
    const bool russian = languageFromEnvironment() == Language::Russian;
    std::string text = russian ? "в образе " + std::to_string(size) + " байт, а в " + info.caption +
                                     " — " + std::to_string(info.size) + "; "
                               : "the image has " + std::to_string(size) + " bytes, a " +
                                     info.caption + " holds " + std::to_string(info.size) + "; ";
    if (kinds.empty())
        text += russian ? "это размер ни одной микросхемы" : "that is no chip's size";
    else
        text += russian ? "похоже на образ " + kinds : "it looks like a " + kinds + " image";
    text += russian ? ". Ничего не записано; --pad запишет его, заполнив остаток микросхемы "
                      "байтами FF"
                    : ". Nothing was written; --pad writes it with the rest of the chip filled "
                      "with FF bytes";
    return text;
}

} // namespace

void useClassicTiming() {
    classicTiming = true;
}

int runRead(const Arguments& args) {
    const ParsedArgs parsed(args, {{"--chip", true}});
    parsed.expectPositionals(1);
    const ChipKind chip = parseChip(parsed.required("--chip"));
    requireKind(readPlan(chip) != nullptr, "read", "24c16, 24c64, ds1995 or ds1996");
    const std::string& out = parsed.positionals()[0];

    AdapterSession session(false);
    if (!session.findAdapter()) return kExitFailure;
    // The result holds the image folder until the image file has been dealt with below.
    const ReadResult result = session.chips().read(chip);
    if (!result.succeeded()) return kExitFailure;

    const std::filesystem::path image = session.chips().folder().pathOf(result.file);
    try {
        writeImageFile(out, result.image);
    } catch (const Failure& e) {
        throw Failure(std::string(e.what()) + "; the chip's image is kept in " + textOfPath(image));
    }
    if (!sameFile(textOfPath(image), out)) session.chips().folder().remove(result.file);
    return kExitSuccess;
}

int runWrite(const Arguments& args) {
    const ParsedArgs parsed(args, {{"--chip", true}, kNoVerify, kNoBackup, kPad});
    parsed.expectPositionals(1);
    const ChipKind chip = parseChip(parsed.required("--chip"));
    requireKind(writePlan(chip) != nullptr, "write", "24c16, 24c64 or ds1996");
    const std::string& in = parsed.positionals()[0];
    const ChipImage image = readImageFile(in, chip);
    // Filling the rest of a chip with FF erases what it held there: only when asked for.
    if (image.size() < chipKindInfo(chip).size && !parsed.has("--pad"))
        throw Failure(in + ": " + shorterImageText(image.size(), chip));

    const WriteSafety safety(parsed);

    AdapterSession session(false);
    if (!session.findAdapter()) return kExitFailure;
    safety.applyTo(session.chips());
    return exitCode(session.chips().write(chip, image, pathFromText(in)));
}

int runCopy(const Arguments& args) {
    const ParsedArgs parsed(args, {{"--chip", true}, {"--yes", false}, kNoVerify, kNoBackup});
    parsed.expectPositionals(0);
    const ChipKind chip = parseChip(parsed.required("--chip"));
    requireKind(copyPlan(chip) != nullptr, "copy", "24c16, 24c32, 24c64 or ds1996");

    const WriteSafety safety(parsed);

    AdapterSession session(parsed.has("--yes"));
    if (!session.findAdapter()) return kExitFailure;
    safety.applyTo(session.chips());
    return exitCode(session.chips().copy(chip));
}

int runBackups(const Arguments& args) {
    const ParsedArgs parsed(args, {});
    parsed.expectPositionals(0);
    const auto folder = defaultBackupFolder();
    if (!folder) throw Failure(std::string("no data folder: set ") + kDataFolderVariables);
    // Only what a write kept: a link or a file of another size that carries a backup's name
    // would be restored as something it is not.
    for (const BackupEntry& entry : BackupFolder(*folder).list())
        if (isWholeBackup(entry))
            std::cout << backupTimeText(entry) << "  " << chipKindInfo(entry.kind).caption << "  "
                      << entry.size << "  " << textOfPath(entry.path) << "\n";
    return kExitSuccess;
}

} // namespace okran::cli
