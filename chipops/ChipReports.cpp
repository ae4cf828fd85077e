/*
 * Turns a ChipReport into the lines a failure box shows, and builds the shell command that writes
 * the backup back. stateNotice picks a message by the chip state and by whether the chip is a
 * copy's target. reportLines adds where the backup is, and failureText puts the failure's own
 * messages before those lines. failureNotice renders both languages at once into one notice.
 */
#include "ChipReports.h"
#include "PathText.h"

#include "ChipMessages.h"
#include "TransferPlans.h"

#include <cctype>
#include <cstdio>

namespace okran {
namespace {

std::string hexAddress(std::size_t address) {
    char text[32];
    // Gives at least four hex digits with leading zeros: 26 gives "0x001A", and 74565 gives
    // "0x12345".
    std::snprintf(text, sizeof text, "0x%04zX", address);
    return text;
}

Notice stateNotice(const ChipReport& report) {
    const bool copy = report.copy;
    switch (report.state) {
    case ChipState::Unchanged:
        return chipNotice(copy ? ChipMessage::TargetUnchanged : ChipMessage::StateUnchanged);
    case ChipState::PartlyWritten: {
        // A lastBlock of 0, or the initial -1, picks the first-block text. Otherwise, say with
        // lastBlock 5 of 16 blocks, the text gets "5" and "16".
        const bool first = report.lastBlock <= 0;
        const ChipMessage id =
            first ? (copy ? ChipMessage::TargetFirstBlockWritten
                          : ChipMessage::StateFirstBlockWritten)
                  : (copy ? ChipMessage::TargetPartlyWritten : ChipMessage::StatePartlyWritten);
        return Notice{&chipMessage(id), std::to_string(report.lastBlock),
                      std::to_string(report.blocks)};
    }
    case ChipState::Unchecked:
        return chipNotice(copy ? ChipMessage::TargetUnchecked : ChipMessage::StateUnchecked);
    case ChipState::Differs:
        return chipNotice(copy ? ChipMessage::TargetDiffers : ChipMessage::StateDiffers,
                          hexAddress(report.differsAt));
    }
    // Reached only for a state value outside the enumerators.
    return chipNotice(ChipMessage::StateUnchanged);
}

// A word a shell takes as it is; anything else goes in single quotes.
std::string shellWord(const std::string& word) {
    // An empty word starts as not plain, so it comes out as ''.
    bool plain = !word.empty();
    for (const char c : word)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '-' ||
              c == '_' || c == '+' || c == ',' || c == ':' || c == '@' || c == '%'))
            plain = false;
    if (plain) return word;
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

bool ChipReport::restorable() const {
    return !backup.empty() && state != ChipState::Unchanged && writePlan(kind) != nullptr;
}

std::vector<std::string> reportLines(const ChipReport& report, Language language) {
    std::vector<std::string> lines{stateNotice(report).text(language)};
    // A backup with a folder part is shown as name and folder, and a bare name gets the other
    // message. An empty path adds no line.
    if (report.backup.has_parent_path())
        lines.push_back(Notice{&chipMessage(ChipMessage::BackupKeptAt),
                               textOfPath(report.backup.filename()),
                               textOfPath(report.backup.parent_path())}
                            .text(language));
    else if (!report.backup.empty())
        lines.push_back(
            chipNotice(ChipMessage::BackupKeptInPage, textOfPath(report.backup)).text(language));
    return lines;
}

std::string failureText(const ChipFailure& failure, Language language) {
    std::string text;
    for (const Notice& message : failure.messages)
        text += message.text(language) + "\n";
    for (const std::string& line : reportLines(failure.report, language))
        text += line + "\n";
    // Drops only the newline after the last line.
    if (!text.empty()) text.pop_back();
    return text;
}

Notice failureNotice(const ChipFailure& failure) {
    return Notice{&chipMessage(ChipMessage::FailureBox), failureText(failure, Language::Russian),
                  failureText(failure, Language::English)};
}

std::string restoreCommand(const ChipReport& report) {
    return std::string("okran write --chip ") + chipKindInfo(report.kind).name + " " +
           shellWord(textOfPath(report.backup));
}

std::string restoreCommandLine(const ChipReport& report, Language language) {
    return chipNotice(ChipMessage::RestoreCommand, restoreCommand(report)).text(language);
}

std::string restoreButtonText(Language language) {
    return chipNotice(ChipMessage::RestoreButton).text(language);
}

} // namespace okran
