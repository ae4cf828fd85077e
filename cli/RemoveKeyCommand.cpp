// remove-key: a lost key taken out of every data file and image that holds it, each file kept
// as a backup beside it first.
#include "Args.h"
#include "Command.h"
#include "TerminalUi.h"

#include "DigitCoding.h"
#include "tables/KeyFileRemoval.h"
#include "tables/KeyRemoval.h"
#include "tables/KeyText.h"

#include <ctime>
#include <iostream>

namespace okran::cli {

namespace {

// Language flag read from the environment on each call, for keyPlaceText and keyFileProblemText.
int language() {
    return static_cast<int>(languageFromEnvironment());
}

const char* orderText(std::optional<KeyByteOrder> reader) {
    // Without --reader the key was parsed as typed, so it is reported in the page's order.
    if (!reader) return inUserLanguage("as the page shows it", "как на странице");
    return *reader == KeyByteOrder::TouchMemory
               ? inUserLanguage("Touch Memory order", "порядок Touch Memory")
               : inUserLanguage("RFID order", "порядок RFID");
}

std::string placesText(const std::vector<KeyLocation>& places) {
    std::string text;
    // Places are joined with "; ", and the first one gets no separator.
    for (const KeyLocation& place : places)
        text += (text.empty() ? "" : "; ") + keyPlaceText(place, language());
    return text;
}

std::string outcomeLine(const KeyFileOutcome& outcome, std::optional<KeyByteOrder> reader) {
    std::string line = outcome.path + ": ";
    // NotPresent and Skipped return at once; only the two removal states get the order, the places
    // and any backup path.
    switch (outcome.status) {
    case KeyFileStatus::NotPresent:
        return line + inUserLanguage("not present", "нет ключа");
    case KeyFileStatus::Skipped:
        return line + inUserLanguage("skipped: ", "пропущен: ") +
               keyFileProblemText(outcome.problem, outcome.detail, language());
    case KeyFileStatus::WouldRemove:
        line += inUserLanguage("would be removed", "будет удалён");
        break;
    case KeyFileStatus::Removed:
        line += inUserLanguage("removed", "удалён");
        break;
    }
    line += " (" + std::string(orderText(reader)) + "): " + placesText(outcome.places);
    if (!outcome.backup.empty())
        line += inUserLanguage("; backup ", "; резервная копия ") + outcome.backup;
    return line;
}

} // namespace

int runRemoveKey(const Arguments& args) {
    // Options paired with true take a value, read by value(); those paired with false are
    // switches, read by has().
    const ParsedArgs parsed(args, {{"--reader", true},
                                   {"--type", true},
                                   {"--chip", true},
                                   {"--ds1995", false},
                                   {"--dry-run", false}});
    // The first positional is the key and the rest are files, so at least two are needed.
    if (parsed.positionals().size() < 2) throw UsageError("give the key and at least one file");
    std::optional<KeyByteOrder> reader;
    // --reader accepts only "tm" or "rfid"; anything else is a usage error raised before any file
    // is read.
    if (const auto name = parsed.value("--reader")) {
        if (*name == "tm")
            reader = KeyByteOrder::TouchMemory;
        else if (*name == "rfid")
            reader = KeyByteOrder::Rfid;
        else
            throw UsageError("--reader takes tm or rfid, not '" + *name + "'");
    }
    const std::string& keyText = parsed.positionals()[0];
    const std::optional<KeyCode> key =
        reader ? parseKeyText(keyText, *reader) : parseKeyText(keyText);
    // An empty key is refused as well as an unparsable one.
    if (!key || key->isEmpty())
        throw UsageError("the key '" + keyText + "' is not six hexadecimal digits");
    KeyFileOptions options;
    // --type and --chip are parsed only when given; otherwise the options keep their defaults.
    if (const auto type = parsed.value("--type")) options.type = parseType(*type);
    if (const auto chip = parsed.value("--chip")) options.chip = parseChip(*chip);
    options.ds1995Form = parsed.has("--ds1995");
    const bool dryRun = parsed.has("--dry-run");
    // One stamp serves the whole run, so every backup made now shares the suffix printed in the
    // summary.
    const std::string stamp = backupStamp(std::time(nullptr));

    int removed = 0, absent = 0, skipped = 0;
    // Files without the key are kept for the reversed-bytes hint below.
    std::vector<std::string> absentPaths;
    for (std::size_t i = 1; i < parsed.positionals().size(); ++i) {
        // Files are handled one by one; each outcome is printed and counted before the next file.
        const KeyFileOutcome outcome =
            removeKeyFromFile(parsed.positionals()[i], *key, options, dryRun, stamp);
        std::cout << outcomeLine(outcome, reader) << "\n";
        switch (outcome.status) {
        case KeyFileStatus::Removed:
        // A dry run counts what it would remove, so the summary and the exit code read the same as
        // in a real run.
        case KeyFileStatus::WouldRemove:
            ++removed;
            break;
        case KeyFileStatus::NotPresent:
            ++absent;
            absentPaths.push_back(outcome.path);
            break;
        case KeyFileStatus::Skipped:
            ++skipped;
            break;
        }
    }

    // The total is the positionals less the key; e.g. a key and three files gives "of 3".
    std::cout << inUserLanguage("Summary: ", "Итого: ") << formatKeyText(*key) << " ("
              << orderText(reader) << "): "
              << (dryRun ? inUserLanguage("would be removed from ", "будет удалён из файлов: ")
                         : inUserLanguage("removed from ", "удалён из файлов: "))
              << removed << inUserLanguage(" file(s), not present in ", ", нет ключа: ") << absent
              << inUserLanguage(", skipped ", ", пропущено: ") << skipped
              << inUserLanguage(" of ", " из ") << parsed.positionals().size() - 1 << "\n";
    if (dryRun)
        std::cout << inUserLanguage("--dry-run: no file was changed\n",
                                    "--dry-run: ни один файл не изменён\n");
    else if (removed > 0)
        std::cout << inUserLanguage("Backups: beside each file, NAME.bak-",
                                    "Резервные копии: рядом с каждым файлом, ИМЯ.bak-")
                  << stamp << "\n"
                  << inUserLanguage("Write the chips of the changed files to their controllers.\n",
                                    "Запишите микросхемы изменённых файлов в их контроллеры.\n");

    // Runs only when no file held the key and none was skipped.
    if (removed == 0 && skipped == 0) {
        // A key typed in the other reader's order is the commonest slip: name where it would be,
        // and take nothing out.
        const KeyCode reversed = withBytesReversed(*key);
        bool hinted = false;
        // A key whose reversal equals itself has nothing else to try.
        if (reversed != *key)
            for (const std::string& path : absentPaths) {
                // Searched as a dry run, so the hint never changes or backs up a file.
                const KeyFileOutcome other =
                    removeKeyFromFile(path, reversed, options, /*dryRun=*/true, stamp);
                if (other.places.empty()) continue;
                hinted = true;
                std::cerr << "okran: "
                          << inUserLanguage("found with its bytes reversed, not removed: ",
                                            "найден с обратным порядком байтов, не удалён: ")
                          << formatKeyText(reversed) << ", " << path << ": "
                          << placesText(other.places) << "\n";
            }
        // Language flag 0 selects the Russian message, and any other value the English one.
        if (!hinted)
            std::cerr << "okran: "
                      << (language() == 0 ? "ключа " + keyText + " нет ни в одном из файлов"
                                          : "the key " + keyText + " is in none of the files")
                      << "\n";
    }
    if (skipped > 0)
        std::cerr << "okran: "
                  << inUserLanguage("some files were skipped; they are named above\n",
                                    "некоторые файлы пропущены; они названы выше\n");
    // Failure when any file was skipped or none held the key, dry runs included.
    return skipped > 0 || removed == 0 ? kExitFailure : kExitSuccess;
}

} // namespace okran::cli
