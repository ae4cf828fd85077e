// Commands through the KX21 adapter: read, write, copy.
#include "AdapterCommands.h"
#include "Args.h"
#include "ModelFiles.h"
#include "TerminalUi.h"

#include "AdapterLink.h"
#include "ChipBackups.h"
#include "ChipTransfers.h"
#include "LinkMessages.h"
#include "PortDiscovery.h"
#include "TransferPlans.h"

#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace okran::cli {
namespace {

// Set once by useClassicTiming and read when a session builds its link, so it must be set before
// an AdapterSession is constructed.
bool classicTiming = false;

LinkTiming sessionTiming() {
    LinkTiming timing;
    // Polls right after each send unless classic timing was asked for by the option or by
    // classicPacingRequested.
    timing.pollAfterSend = !(classicTiming || classicPacingRequested());
    return timing;
}

// One adapter operation from the terminal: the user's language, the adapter's port and the
// link with its own timing (the waits sleep to the next 100 ms tick).
class AdapterSession {
public:
    // The members are initialised in declaration order, which the constructor needs because the
    // link takes the ui and the transfers take both. The progress bar is drawn only when stderr is
    // a terminal.
    explicit AdapterSession(bool assumeYes)
        : ui_(languageFromEnvironment(), assumeYes, std::cin, std::cerr,
              ::isatty(STDERR_FILENO) == 1),
          link_(ui_, sessionTiming()), chips_(link_, ui_) {}

    // False, after telling the user, when no adapter port is there.
    bool findAdapter() {
        // Only a Found result sets the port name. The final `return false` covers any status value
        // the switch does not name.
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

// Every status other than Succeeded exits with 1.
int exitCode(TransferStatus status) {
    return status == TransferStatus::Succeeded ? kExitSuccess : kExitFailure;
}

void requireKind(bool supported, const char* command, const char* kinds) {
    // For example, "copy takes --chip 24c16, 24c32, 24c64 or ds1996".
    if (!supported) throw UsageError(std::string(command) + " takes --chip " + kinds);
}

// --no-verify and --no-backup; the backups go to the user's data folder.
class WriteSafety {
public:
    // Verification and backup are chosen independently; --no-backup skips the data-folder lookup
    // entirely.
    explicit WriteSafety(const ParsedArgs& parsed) {
        checks_.verify = !parsed.has("--no-verify");
        if (parsed.has("--no-backup")) return;
        const auto folder = defaultBackupFolder();
        if (!folder)
            throw Failure("no folder for the chip's backup: set HOME or XDG_DATA_HOME, or give "
                          "--no-backup");
        backups_.emplace(*folder);
        // The checks point into this object's optional, so the WriteSafety must outlive the
        // transfer. The run functions construct it before the session, so it is destroyed after
        // the session.
        checks_.backups = &*backups_;
    }
    void applyTo(ChipTransfers& chips) const { chips.setWriteChecks(checks_); }

private:
    std::optional<BackupFolder> backups_;
    WriteChecks checks_;
};

const KnownOption kNoVerify{"--no-verify", false};
const KnownOption kNoBackup{"--no-backup", false};

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    // The error_code overload returns false instead of throwing when either path is missing or
    // cannot be checked.
    return std::filesystem::equivalent(a, b, error);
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
    // A failed read exits with 1 without any further output here.
    if (!result.succeeded()) return kExitFailure;

    const std::filesystem::path image = session.chips().folder().pathOf(result.file);
    try {
        // If writing `out` fails, the image file in the chip folder is left in place, and its path
        // is added to the error text.
        writeImageFile(out, result.image);
    } catch (const Failure& e) {
        throw Failure(std::string(e.what()) + "; the chip's image is kept in " + image.string());
    }
    // The folder's copy is removed only when `out` is not that very file; otherwise the removal
    // would delete the user's output.
    if (!sameFile(image, out)) session.chips().folder().remove(result.file);
    return kExitSuccess;
}

int runWrite(const Arguments& args) {
    const ParsedArgs parsed(args, {{"--chip", true}, kNoVerify, kNoBackup});
    parsed.expectPositionals(1);
    const ChipKind chip = parseChip(parsed.required("--chip"));
    requireKind(writePlan(chip) != nullptr, "write", "24c16, 24c64 or ds1996");
    const std::string& in = parsed.positionals()[0];
    // The image file and the backup folder are checked before any port is searched, so their
    // errors come before the adapter is touched.
    const ChipImage image = readImageFile(in, chip);

    const WriteSafety safety(parsed);

    AdapterSession session(false);
    if (!session.findAdapter()) return kExitFailure;
    safety.applyTo(session.chips());
    return exitCode(session.chips().write(chip, image, in));
}

int runCopy(const Arguments& args) {
    const ParsedArgs parsed(args, {{"--chip", true}, {"--yes", false}, kNoVerify, kNoBackup});
    parsed.expectPositionals(0);
    const ChipKind chip = parseChip(parsed.required("--chip"));
    requireKind(copyPlan(chip) != nullptr, "copy", "24c16, 24c32, 24c64 or ds1996");

    const WriteSafety safety(parsed);

    // --yes makes the terminal ui answer the copy's questions itself.
    AdapterSession session(parsed.has("--yes"));
    if (!session.findAdapter()) return kExitFailure;
    safety.applyTo(session.chips());
    return exitCode(session.chips().copy(chip));
}

int runBackups(const Arguments& args) {
    const ParsedArgs parsed(args, {});
    parsed.expectPositionals(0);
    const auto folder = defaultBackupFolder();
    if (!folder) throw Failure("no data folder: set HOME or XDG_DATA_HOME");
    // Prints one line per backup (time, chip caption, size, path) in the order that list() returns
    // them.
    for (const BackupEntry& entry : BackupFolder(*folder).list())
        std::cout << backupTimeText(entry) << "  " << chipKindInfo(entry.kind).caption << "  "
                  << entry.size << "  " << entry.path.string() << "\n";
    return kExitSuccess;
}

} // namespace okran::cli
