// Commands that answer questions about data files and images: find, diff, export, import.
#include "Args.h"
#include "Command.h"
#include "DigitCoding.h"
#include "JsonText.h"
#include "ModelFiles.h"
#include "TerminalUi.h"

#include "FileIo.h"
#include "ImageDecoding.h"
#include "tables/KeySearch.h"
#include "tables/KeyText.h"
#include "tables/ModelDiff.h"
#include "tables/TableCsv.h"

#include <iostream>

namespace okran::cli {

namespace {

// Reads LANG on every call through languageFromEnvironment and returns the enum as an int, which
// the `.in(lang)` lookups and the `lang == 0` tests below use to pick the Russian text.
int language() {
    return static_cast<int>(languageFromEnvironment());
}

// A data file, or a raw image decoded as --type on --chip.
struct Input {
    ControllerModel model;
    // Empty when a data file's stored type name matches no known type; find and diff pass it on as
    // it stands, while export and import go through typedModel instead.
    std::optional<ControllerType> type;
    // For a raw image this is true only when the chip used was a DS1995; for a data file it is
    // copied from --ds1995.
    bool ds1995Form = false;
};

// The choices that find and diff share; type and chip matter only for paths that isRawImageName
// accepts.
struct ImageOptions {
    std::optional<ControllerType> type;
    std::optional<ChipKind> chip;
    bool ds1995Form = false; // a data file of type 5 shown as read from a DS1995
};

// The second member tells whether the option takes a value: --type and --chip do, --ds1995 is a
// bare flag.
const std::vector<KnownOption> kImageOptions{
    {"--type", true}, {"--chip", true}, {"--ds1995", false}};

// Each option is parsed only when it is given, so an unset one stays empty; parseType and
// parseChip run here, before any file is opened.
ImageOptions imageOptionsOf(const ParsedArgs& parsed) {
    ImageOptions options;
    if (const auto type = parsed.value("--type")) options.type = parseType(*type);
    if (const auto chip = parsed.value("--chip")) options.chip = parseChip(*chip);
    options.ds1995Form = parsed.has("--ds1995");
    return options;
}

// The path's name decides the route. A data file gives its model and a type looked up from its
// stored name. A raw image must have --type, takes its chip from --chip or else from
// rawImageChipOfFile, and is decoded into a program-start model.
Input loadInput(const std::string& path, const ImageOptions& options) {
    Input input{programStartModel(), std::nullopt, options.ds1995Form};
    if (!isRawImageName(path)) {
        input.model = readModelFile(path).model;
        input.type = typeOfStoredName(typeNameOf(input.model));
        return input;
    }
    if (!options.type) throw UsageError(path + ": an image needs --type");
    // An explicit --chip wins; otherwise the chip is inferred from the file for that controller
    // type.
    const ChipKind chip = options.chip.value_or(rawImageChipOfFile(path, *options.type));
    bool damaged = false;
    LoadContext context;
    // The decoder asks whether to go on after an integrity problem. Answering true keeps decoding,
    // and the flag lets one warning be printed afterwards, so find and diff still look at a
    // damaged image's keys.
    context.continueAfterDamage = [&] {
        damaged = true;
        return true;
    };
    // Any status other than Ok ends this input with a Failure that names the type and the chip.
    if (decodeChipImage(*options.type, chip, readImageFile(path, chip), input.model, context) !=
        ImageDecodeStatus::Ok)
        throw Failure(path + ": a " + typeListText(*options.type) + " is not read from a " +
                      chipKindInfo(chip).caption);
    if (damaged)
        std::cerr << "okran: " << path
                  << ": Data integrity has been damaged; its keys are looked at all the same\n";
    input.type = options.type;
    // For an image, the DS1995 form follows the chip actually used, not the --ds1995 flag.
    input.ds1995Form = chip == ChipKind::DS1995;
    return input;
}

// ---- find -----------------------------------------------------------------------------------

std::string joinedNonEmpty(const std::vector<std::string>& parts) {
    // Empty parts are skipped so that a missing header leaves no stray separator; e.g. {"table",
    // "", "keys[3]"} gives "table, keys[3]".
    std::string out;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!out.empty()) out += ", ";
        out += part;
    }
    return out;
}

// Store Keys with slot 3 gives "keys[3]"; every other store prints as "extraKeys".
std::string slotText(const KeyLocation& location) {
    const std::string store = location.store == SlotStore::Keys ? "keys" : "extraKeys";
    return store + "[" + std::to_string(location.slot) + "]";
}

// Builds the human-readable place of one match: the control with its quoted caption, then the row,
// the column header and the slot, all joined by joinedNonEmpty so that empty pieces drop out.
std::string locationText(const KeyLocation& location) {
    const int lang = language();
    // An empty control means the match lies in storage the page does not show; a negative slot
    // stands for the master key rather than a keys slot.
    if (location.control.empty()) {
        const std::string name = location.slot < 0 ? "masterKey" : slotText(location);
        return name + " (" + inUserLanguage("not on the page", "не на странице") + ")";
    }
    std::string place = location.control;
    if (!location.place.in(lang).empty()) place += " \"" + location.place.in(lang) + "\"";
    // Row 0 means the control is not a table row, so only the control and its caption are
    // returned, without the slot.
    if (location.row == 0) return place;
    // An unlabelled row reads "row 2". A labelled one reads as header and label, e.g. header
    // "Flat" with label "12" gives "Flat 12". With no header it is just the label.
    const std::string row =
        location.rowLabel.empty()
            ? std::string(inUserLanguage("row ", "строка ")) + std::to_string(location.row)
            : joinedNonEmpty({location.rowHeader.in(lang)}) +
                  (location.rowHeader.in(lang).empty() ? "" : " ") + location.rowLabel;
    return joinedNonEmpty({place, row, location.columnHeader.in(lang), slotText(location)});
}

} // namespace

// Takes the key as the first positional argument and the files to search as the rest. It succeeds
// only when the key is found as typed. Otherwise it retries with the bytes reversed, reports any
// such matches on standard error, and fails either way.
int runFind(const Arguments& args) {
    std::vector<KnownOption> known = kImageOptions;
    known.push_back({"--reader", true});
    const ParsedArgs parsed(args, known);
    if (parsed.positionals().size() < 2) throw UsageError("give the key and at least one file");
    std::optional<KeyByteOrder> reader; // none: the digits as the page shows the key
    // --reader chooses the byte order in which the key text is read. Without it, the one-argument
    // parseKeyText takes the digits in the order the page shows them.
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
    // A key text that does not parse, and one that parses to an empty key, are both refused before
    // any file is loaded.
    if (!key || key->isEmpty())
        throw UsageError("the key '" + keyText + "' is not six hexadecimal digits");
    const ImageOptions options = imageOptionsOf(parsed);

    std::vector<std::pair<std::string, Input>> inputs;
    // Files are loaded one by one. A Failure on one is printed and that file is left out, so the
    // search still covers the others.
    for (std::size_t i = 1; i < parsed.positionals().size(); ++i) {
        const std::string& path = parsed.positionals()[i];
        try {
            inputs.emplace_back(path, loadInput(path, options));
        } catch (const Failure& e) {
            std::cerr << "okran: " << e.what() << "\n";
        }
    }
    // Yields one "path: place" line per match, in the order the files were given and, within a
    // file, in the order findKey returns them.
    const auto placesOf = [&inputs](const KeyCode& wanted) {
        std::vector<std::string> places;
        for (const auto& [path, input] : inputs)
            for (const KeyLocation& location :
                 findKey(input.model, input.type, input.ds1995Form, wanted))
                places.push_back(path + ": " + locationText(location));
        return places;
    };

    const std::vector<std::string> places = placesOf(*key);
    for (const std::string& place : places)
        std::cout << place << "\n";
    // Any match as typed ends the command with success; the reversed order is tried only when
    // there is none.
    if (!places.empty()) return kExitSuccess;

    // A key typed in the other reader's order is the commonest slip: name where it would be.
    const KeyCode reversed = withBytesReversed(*key);
    // A key whose bytes read the same both ways, such as 112211, is not searched a second time.
    const std::vector<std::string> reversedPlaces =
        reversed != *key ? placesOf(reversed) : std::vector<std::string>{};
    // Reversed matches are hints, so they go to standard error, and the exit status stays failure
    // because the key as typed was not found.
    for (const std::string& place : reversedPlaces)
        std::cerr << "okran: "
                  << inUserLanguage("found with its bytes reversed: ",
                                    "найден с обратным порядком байтов: ")
                  << formatKeyText(reversed) << ", " << place << "\n";
    if (reversedPlaces.empty())
        std::cerr << "okran: "
              << (language() == 0 ? "ключа " + keyText + " нет ни в одном из файлов"
                                  : "the key " + keyText + " is in none of the files")
              << "\n";
    return kExitFailure;
}

// ---- diff -----------------------------------------------------------------------------------

namespace {

// E.g. checked with the caption "Alarm" gives "[x] Alarm".
std::string optionText(bool checked, const BilingualText& caption, int lang) {
    return std::string(checked ? "[x] " : "[ ] ") + caption.in(lang);
}

// Row 0 gives only the control and its caption. A row without a label gives ", row N", and a
// labelled row gives its header and label.
std::string groupName(const GroupDifference& group, int lang) {
    std::string name = group.control;
    if (!group.caption.in(lang).empty()) name += " \"" + group.caption.in(lang) + "\"";
    if (group.row == 0) return name;
    if (group.rowLabel.empty())
        return name + ", " + inUserLanguage("row ", "строка ") + std::to_string(group.row);
    return name + ", " + group.rowHeader.in(lang) + " " + group.rowLabel;
}

// Writes one line per difference in a fixed order: type name, fields, options, then per group its
// code, removed, added and moved keys, and finally stored values. When nothing differs, no line is
// written.
std::string diffText(const ModelDiff& diff) {
    const int lang = language();
    std::string out;
    if (diff.typeName)
        out += "typeName: \"" + diff.typeName->before + "\" -> \"" + diff.typeName->after + "\"\n";
    for (const FieldDifference& field : diff.fields)
        out += field.control + " \"" + field.label.in(lang) + "\": " + field.text.before + " -> " +
               field.text.after + "\n";
    for (const OptionDifference& option : diff.options)
        out += option.control + ": " + optionText(option.before, option.captionBefore, lang) +
               " -> " + optionText(option.after, option.captionAfter, lang) + "\n";
    for (const GroupDifference& group : diff.groups) {
        const std::string name = groupName(group, lang);
        if (group.code)
            out += name + ": " + inUserLanguage("code ", "код ") + group.code->before + " -> " +
                   group.code->after + "\n";
        for (const std::string& key : group.removed)
            out += name + ": - " + key + "\n";
        for (const std::string& key : group.added)
            out += name + ": + " + key + "\n";
        for (const KeyMove& move : group.moved)
            out += name + ": " + move.key + " " + move.from.in(lang) + " -> " + move.to.in(lang) +
                   "\n";
    }
    for (const StoredDifference& stored : diff.stored)
        out += stored.name + ": " + stored.value.before + " -> " + stored.value.after + "\n";
    return out;
}

// Gives the compact form {"before": ..., "after": ...}, with both sides escaped by jsonString.
std::string jsonChange(const TextChange& change) {
    return "{\"before\": " + jsonString(change.before) +
           ", \"after\": " + jsonString(change.after) + "}";
}

// Puts each item on its own line after the indent, with a comma ahead of every item but the first.
// An empty vector gives "[]". Two items give "[\n    {..},\n    {..}\n  ]", whose closing bracket
// lines up with the two-space keys of diffJson.
template <typename Item, typename Write>
std::string jsonArray(const std::vector<Item>& items, Write write, const char* indent) {
    std::string out = "[";
    const char* separator = "";
    for (const Item& item : items) {
        out += separator + std::string(indent) + write(item);
        separator = ",";
    }
    return out + (items.empty() ? "]" : "\n  ]");
}

// Keys come in a fixed order: equal, language, typeName, fields, options, groups, stored. Captions
// are resolved in the current language, and "language" records which one was used.
std::string diffJson(const ModelDiff& diff) {
    const int lang = language();
    // An inline array with no line breaks, e.g. {"a", "b"} gives ["a", "b"].
    const auto strings = [](const std::vector<std::string>& texts) {
        std::string out = "[";
        for (std::size_t i = 0; i < texts.size(); ++i)
            out += (i ? ", " : "") + jsonString(texts[i]);
        return out + "]";
    };
    std::string out = "{\n  \"equal\": " + jsonBool(diff.equal()) +
                      ",\n  \"language\": " + jsonString(lang == 0 ? "ru" : "en") +
                      ",\n  \"typeName\": " + (diff.typeName ? jsonChange(*diff.typeName) : "null");
    out += ",\n  \"fields\": " + jsonArray(
                                     diff.fields,
                                     [&](const FieldDifference& f) {
                                         return "{\"control\": " + jsonString(f.control) +
                                                ", \"label\": " + jsonString(f.label.in(lang)) +
                                                ", \"before\": " + jsonString(f.text.before) +
                                                ", \"after\": " + jsonString(f.text.after) + "}";
                                     },
                                     "\n    ");
    out += ",\n  \"options\": " +
           jsonArray(
               diff.options,
               [&](const OptionDifference& o) {
                   return "{\"control\": " + jsonString(o.control) +
                          ", \"bit\": " + std::to_string(o.bit) +
                          ", \"before\": " + jsonBool(o.before) +
                          ", \"after\": " + jsonBool(o.after) +
                          ", \"captionBefore\": " + jsonString(o.captionBefore.in(lang)) +
                          ", \"captionAfter\": " + jsonString(o.captionAfter.in(lang)) + "}";
               },
               "\n    ");
    out += ",\n  \"groups\": " +
           jsonArray(
               diff.groups,
               [&](const GroupDifference& g) {
                   // Moves are written inline the same way: one object per move, holding the key
                   // and its from and to texts.
                   std::string moved = "[";
                   for (std::size_t i = 0; i < g.moved.size(); ++i)
                       moved += (i ? ", " : "") + std::string("{\"key\": ") +
                                jsonString(g.moved[i].key) +
                                ", \"from\": " + jsonString(g.moved[i].from.in(lang)) +
                                ", \"to\": " + jsonString(g.moved[i].to.in(lang)) + "}";
                   moved += "]";
                   return "{\"control\": " + jsonString(g.control) +
                          ", \"caption\": " + jsonString(g.caption.in(lang)) +
                          ", \"rowHeader\": " + jsonString(g.rowHeader.in(lang)) +
                          ", \"row\": " + std::to_string(g.row) +
                          ", \"rowLabel\": " + jsonString(g.rowLabel) +
                          ", \"code\": " + (g.code ? jsonChange(*g.code) : "null") +
                          ", \"added\": " + strings(g.added) +
                          ", \"removed\": " + strings(g.removed) + ", \"moved\": " + moved + "}";
               },
               "\n    ");
    out += ",\n  \"stored\": " + jsonArray(
                                     diff.stored,
                                     [&](const StoredDifference& s) {
                                         return "{\"name\": " + jsonString(s.name) +
                                                ", \"before\": " + jsonString(s.value.before) +
                                                ", \"after\": " + jsonString(s.value.after) + "}";
                                     },
                                     "\n    ");
    return out + "\n}\n";
}

} // namespace

// Reads both inputs with the same image options and prints the differences as text or, with
// --json, as JSON. The exit status is success only when the models are equal.
int runDiff(const Arguments& args) {
    std::vector<KnownOption> known = kImageOptions;
    known.push_back({"--json", false});
    const ParsedArgs parsed(args, known);
    parsed.expectPositionals(2);
    const ImageOptions options = imageOptionsOf(parsed);
    const Input a = loadInput(parsed.positionals()[0], options);
    const Input b = loadInput(parsed.positionals()[1], options);
    // The DS1995 form is used only when both inputs are in it.
    const ModelDiff diff =
        diffModels(a.model, a.type, b.model, b.type, a.ds1995Form && b.ds1995Form);
    std::cout << (parsed.has("--json") ? diffJson(diff) : diffText(diff));
    return diff.equal() ? kExitSuccess : kExitFailure;
}

// ---- export and import ----------------------------------------------------------------------

namespace {

// A model together with a known type, as export and import need one; find and diff can go on
// without it.
struct TypedModel {
    ControllerModel model;
    ControllerType type;
};

// An unknown type name ends the command here, since the table layout depends on the type.
TypedModel typedModel(const std::string& path) {
    const ControllerModel model = readModelFile(path).model;
    const auto type = typeOfStoredName(typeNameOf(model));
    if (!type) throw Failure(path + ": the type name is no known controller type");
    return {model, *type};
}

// CSV is the only format, yet the flag must be given explicitly.
void requireCsv(const ParsedArgs& parsed) {
    if (!parsed.has("--csv")) throw UsageError("give the format: --csv");
}

} // namespace

// The positional arguments are the data file and the CSV path to write. --lang overrides LANG:
// "ru" becomes 0 and "en" becomes 1, the values `.in(lang)` expects.
int runExport(const Arguments& args) {
    const ParsedArgs parsed(args, {{"--csv", false}, {"--ds1995", false}, {"--lang", true}});
    requireCsv(parsed);
    parsed.expectPositionals(2);
    int lang = language();
    if (const auto choice = parsed.value("--lang")) {
        if (*choice != "en" && *choice != "ru")
            throw UsageError("--lang takes en or ru, not '" + *choice + "'");
        lang = *choice == "ru" ? 0 : 1;
    }
    const TypedModel input = typedModel(parsed.positionals()[0]);
    const std::string csv = exportTableCsv(input.model, input.type, parsed.has("--ds1995"), lang);
    const std::string& out = parsed.positionals()[1];
    // An empty error text means the write succeeded; anything else is reported with the output
    // path.
    const std::string error =
        writeFileReplacing(out, reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size());
    if (!error.empty()) throw Failure(out + ": cannot be written (" + error + ")");
    return kExitSuccess;
}

// The positional arguments are the CSV to read, the data file it applies to, and the file to
// write. --replace selects Replace mode, otherwise Merge.
int runImport(const Arguments& args) {
    const ParsedArgs parsed(
        args, {{"--csv", false}, {"--ds1995", false}, {"--skip-bad", false}, {"--replace", false}});
    requireCsv(parsed);
    parsed.expectPositionals(3);
    const std::string& csvPath = parsed.positionals()[0];
    // At most kMaxTableCsvBytes are read. `longer` reports that the file went on past that limit,
    // and such a file is refused outright rather than imported truncated.
    const FileRead csv = readFileStart(csvPath, kMaxTableCsvBytes);
    if (!csv.ok) throw Failure(csvPath + ": cannot be read (" + csv.error + ")");
    if (csv.longer)
        throw Failure(csvPath + ": larger than " + std::to_string(kMaxTableCsvBytes) +
                      " bytes; no key table is that long");
    const TypedModel target = typedModel(parsed.positionals()[1]);
    const bool skipBad = parsed.has("--skip-bad");
    const TableImport result = importTableCsv(
        std::string_view(reinterpret_cast<const char*>(csv.bytes.data()), csv.bytes.size()),
        target.model, target.type, parsed.has("--ds1995"),
        parsed.has("--replace") ? TableImportMode::Replace : TableImportMode::Merge);
    const int lang = language();
    for (const RefusedLine& refused : result.refused)
        std::cerr << csvPath << ":" << refused.line << ": " << refused.reason.in(lang) << "\n";
    // The refused list can be shorter than refusedCount, and the remainder is summed in one line;
    // e.g. 25 refused with 20 listed prints "… and 5 more".
    const int unlisted = result.refusedCount - static_cast<int>(result.refused.size());
    if (unlisted > 0)
        std::cerr << csvPath << ": " << inUserLanguage("… and ", "… и ещё ") << unlisted
                  << inUserLanguage(" more line(s) refused", " строк(и) отклонено") << "\n";
    // Without --skip-bad, any refused line throws here, before writeModelFile, so the output file
    // is not written at all.
    if (result.refusedCount > 0 && !skipBad)
        throw Failure(std::string(inUserLanguage("nothing was written: ", "ничего не записано: ")) +
                      std::to_string(result.refusedCount) +
                      inUserLanguage(" line(s) refused (--skip-bad leaves them out)",
                           " строк(и) отклонено (--skip-bad пропускает их)"));
    // The model is written to the third path; the target data file itself is only read.
    writeModelFile(parsed.positionals()[2], result.model);
    std::cout << inUserLanguage("rows changed: ", "изменено строк: ") << result.change.rowsChanged
              << inUserLanguage(", keys added: ", ", добавлено ключей: ") << result.change.keysAdded
              << inUserLanguage(", keys removed: ", ", удалено ключей: ") << result.change.keysRemoved
              << "\n";
    return kExitSuccess;
}

} // namespace okran::cli
