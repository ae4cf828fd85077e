// Commands on data files and chip images: new, decode, encode, show, convert, merge.
#include "Args.h"
#include "Command.h"
#include "ModelFiles.h"
#include "ShowOutput.h"
#include "TerminalUi.h"

#include "Conversion.h"
#include "ImageDecoding.h"
#include "Layouts.h"
#include "Merge.h"

#include <iostream>

namespace okran::cli {

namespace {

std::string typeText(ControllerType type) {
    return typeListText(type);
}

std::string chipText(ChipKind chip) {
    return chipKindInfo(chip).caption;
}

// The apartments are one number or a range, for example first 120 and last 128 give "120-128". The
// English text has no word before the count, so an empty string stands in that place.
std::string keysLeftOffMessage(const KeysLeftOff& left) {
    std::string apartments = std::to_string(left.firstApartment);
    if (left.lastApartment != left.firstApartment)
        apartments += "-" + std::to_string(left.lastApartment);
    return inUserLanguage("the 24C16 holds 480 keys of a ZEB-64: the keys of apartments ",
                          "микросхема 24C16 вмещает 480 ключей ZEB-64: ключи квартир ") +
           apartments + " (" + inUserLanguage("", "всего ") + std::to_string(left.count) +
           inUserLanguage(" in all) would not be written; give --chip 24c64, or "
                          "--drop-keys-beyond-chip to leave them out",
                          ") не будут записаны; укажите --chip 24c64 или "
                          "--drop-keys-beyond-chip, чтобы их не записывать");
}

// A merge block: a data file, or a raw image decoded as `type`.
ControllerModel loadBlock(const std::string& path, ControllerType type) {
    // Names not recognised as raw images are read as data files. For raw images, the chip kind is
    // taken from the file together with `type`.
    if (!isRawImageName(path)) return readModelFile(path).model;
    const ChipKind chip = rawImageChipOfFile(path, type);
    ControllerModel block = mergeStartModel();
    LoadContext context;
    // Any damage stops the decode, so a damaged block ends the merge with Failure instead of
    // loading defaults.
    context.continueAfterDamage = [] { return false; };
    if (decodeChipImage(type, chip, readImageFile(path, chip), block, context) !=
        ImageDecodeStatus::Ok)
        throw Failure(path + ": cannot be read as a " + typeText(type) + " image");
    return block;
}

} // namespace

int runNew(const Arguments& args) {
    const ParsedArgs parsed(args, {{"--type", true}});
    parsed.expectPositionals(1);
    const ControllerType type = parseType(parsed.required("--type"));
    ControllerModel model = programStartModel();
    // The start model is reset for the chosen type before it is written.
    resetModel(model, type);
    writeModelFile(parsed.positionals()[0], model);
    return kExitSuccess;
}

int runDecode(const Arguments& args) {
    const ParsedArgs parsed(
        args, {{"--type", true}, {"--chip", true}, {"--base", true}, {"--on-damage", true}});
    parsed.expectPositionals(2);
    const ControllerType type = parseType(parsed.required("--type"));
    const ChipKind chip = parseChip(parsed.required("--chip"));
    // The damage policy defaults to abort, and any other value is rejected before a file is read.
    const std::string onDamage = parsed.value("--on-damage").value_or("abort");
    if (onDamage != "continue" && onDamage != "abort")
        throw UsageError("--on-damage takes continue or abort, not '" + onDamage + "'");
    // An unsupported type and chip pair fails before the base file or image is read.
    if (!layoutFor(type, chip))
        throw Failure(typeText(type) + " is not read from a " + chipText(chip));

    const std::string& imagePath = parsed.positionals()[0];
    ControllerModel model = programStartModel();
    // --base replaces the start model, and the decoded image is then loaded into it.
    if (const auto base = parsed.value("--base")) model = readModelFile(*base).model;
    const ChipImage image = readImageFile(imagePath, chip);

    bool damaged = false;
    LoadContext context;
    // The callback records the damage in every case. With "continue", the decode goes on and a
    // warning follows; with "abort", the decode returns Aborted and no output file is written.
    context.continueAfterDamage = [&] {
        damaged = true;
        return onDamage == "continue";
    };
    if (decodeChipImage(type, chip, image, model, context) == ImageDecodeStatus::Aborted)
        throw Failure(imagePath + ": Data integrity has been damaged. Nothing was written; "
                                  "--on-damage continue loads it with the default passwords");
    if (damaged)
        std::cerr << "okran: " << imagePath
                  << ": Data integrity has been damaged; the passwords, options and common "
                     "code are the defaults\n";
    writeModelFile(parsed.positionals()[1], model);
    return kExitSuccess;
}

int runEncode(const Arguments& args) {
    const ParsedArgs parsed(
        args, {{"--type", true}, {"--chip", true}, {"--drop-keys-beyond-chip", false}});
    parsed.expectPositionals(2);
    const ControllerType type = parseType(parsed.required("--type"));
    const ChipKind chip = parseChip(parsed.required("--chip"));
    const ControllerModel model = readModelFile(parsed.positionals()[0]).model;
    // Keys the chip has no room for are left out only when the user says so.
    const KeysLeftOff left = keysLeftOffChip(type, chip, model);
    // A chip that is too small is refused unless the user allows the keys to be dropped; with the
    // flag, saveImage writes what fits.
    if (left.count > 0 && !parsed.has("--drop-keys-beyond-chip"))
        throw Failure(keysLeftOffMessage(left));
    const auto image = saveImage(type, chip, model);
    // An empty result means this type is never written to this chip kind.
    if (!image) throw Failure(typeText(type) + " is not written to a " + chipText(chip));
    writeImageFile(parsed.positionals()[1], *image);
    return kExitSuccess;
}

int runShow(const Arguments& args) {
    const ParsedArgs parsed(args, {{"--json", false}, {"--all", false}, {"--ds1995", false}});
    parsed.expectPositionals(1);
    const LoadedModel loaded = readModelFile(parsed.positionals()[0]);
    ShowOptions options;
    // The language goes to the output as its integer value.
    options.languageFlag = static_cast<int>(languageFromEnvironment());
    options.allRows = parsed.has("--all");
    options.ds1995Form = parsed.has("--ds1995");
    std::cout << (parsed.has("--json") ? modelAsJson(loaded.model, loaded.form, options)
                                       : modelAsText(loaded.model, loaded.form, options));
    return kExitSuccess;
}

int runConvert(const Arguments& args) {
    const ParsedArgs parsed(args, {{"--to", true}});
    parsed.expectPositionals(2);
    const ControllerType target = parseType(parsed.required("--to"));
    if (!conversionRuleFor(target)) throw Failure("there is no conversion to " + typeText(target));

    ControllerModel model = readModelFile(parsed.positionals()[0]).model;
    // The file's own type stands for the selected type, and its name is stored as the list
    // spells it, as opening the file does.
    TypeSelection selection{typeOfStoredName(typeNameOf(model)).value_or(kNoType), false};
    setTypeNameOfSelection(model, selection.type);
    convertModel(model, selection, target);
    writeModelFile(parsed.positionals()[1], model);
    return kExitSuccess;
}

int runMerge(const Arguments& args) {
    const ParsedArgs parsed(
        args, {{"--type1", true}, {"--type2", true}, {"--list", false}, {"--out-type", true}});
    const bool list = parsed.has("--list");
    const auto outType = parsed.value("--out-type");
    // Exactly one of --list and --out-type must be given; both or neither is a UsageError.
    if (list == outType.has_value()) throw UsageError("give either --list or --out-type NAME");
    // Listing takes the two input blocks; otherwise the third positional is the output path.
    parsed.expectPositionals(list ? 2 : 3);
    // A missing --type1 or --type2 means index 0.
    const ControllerType type1 = parseType(parsed.value("--type1").value_or("0"));
    const ControllerType type2 = parseType(parsed.value("--type2").value_or("0"));
    // The output type is parsed before the blocks are loaded, so a bad name fails first.
    const OutputType* choice = outType ? outputTypeOf(parseType(*outType)) : nullptr;

    const MergedKeys merged = mergeBlocks(loadBlock(parsed.positionals()[0], type1),
                                          loadBlock(parsed.positionals()[1], type2));
    // No offered type means the total fits none of them. In list mode this fails after the total
    // has been printed.
    const auto offers = offeredTypes(merged.total);
    if (list)
        std::cout << inUserLanguage("Total keys of the two blocks: ",
                                    "Суммарное количество ключей двух блоков: ")
                  << merged.total << "\n";
    if (offers.empty())
        throw Failure(inUserLanguage(kMergeOverflowMessageEnglish, kMergeOverflowMessage));
    if (list) {
        for (const OutputType* offer : offers)
            std::cout << offer->name << "\n";
        return kExitSuccess;
    }
    // The chosen type must hold all merged keys. For example, a capacity of 480 against a total of
    // 500 is a Failure, and nothing is written.
    if (choice->capacity < merged.total)
        throw Failure(std::string(choice->name) + " holds at most " +
                      std::to_string(choice->capacity) + " keys; the merged blocks have " +
                      std::to_string(merged.total));
    writeModelFile(parsed.positionals()[2], resultRecordFor(merged, *choice));
    return kExitSuccess;
}

} // namespace okran::cli
