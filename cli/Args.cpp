/*
 * Scans the arguments once, sorting them into options, which are looked up in the caller's known
 * list, and plain positionals. The accessors then read the results, throwing UsageError on missing
 * values or wrong counts. parseType and parseChip turn option text into a controller type or a
 * chip kind, with the same error style.
 */
#include "Args.h"

#include "DataFile.h"

namespace okran::cli {

namespace {

const KnownOption* findOption(const std::vector<KnownOption>& known, const std::string& name) {
    for (const auto& option : known)
        if (name == option.name) return &option;
    return nullptr;
}

bool looksLikeOption(const std::string& arg) {
    // A lone "-" or an empty string is a plain argument, not an option.
    return arg.size() > 1 && arg[0] == '-';
}

} // namespace

ParsedArgs::ParsedArgs(const Arguments& args, const std::vector<KnownOption>& known) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // After "--", every argument is positional, including a second "--".
        if (optionsEnded || !looksLikeOption(arg)) {
            positionals_.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const auto equals = arg.find('=');
        // The name is everything before the first '='. For "--chip=24c16", the name is "--chip"
        // and the value is "24c16"; without '=', the whole argument is the name.
        const std::string name = arg.substr(0, equals);
        const KnownOption* option = findOption(known, name);
        if (!option) throw UsageError("unknown option " + name);
        // Repeats are found through the stored values, so a flag given twice fails as well.
        if (has(name)) throw UsageError("option " + name + " given twice");
        std::string value;
        if (option->takesValue) {
            if (equals != std::string::npos)
                value = arg.substr(equals + 1);
            else if (i + 1 < args.size())
                value = args[++i];
            else
                throw UsageError("option " + name + " needs a value");
        } else if (equals != std::string::npos) {
            throw UsageError("option " + name + " takes no value");
        }
        // Flags are stored with an empty value, and has() tests only for presence.
        values_[name] = value;
    }
}

std::optional<std::string> ParsedArgs::value(const std::string& name) const {
    const auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string ParsedArgs::required(const std::string& name) const {
    const auto v = value(name);
    if (!v) throw UsageError("option " + name + " is required");
    return *v;
}

void ParsedArgs::expectPositionals(std::size_t count) const {
    if (positionals_.size() < count) throw UsageError("too few arguments");
    // The message names the first surplus argument.
    if (positionals_.size() > count)
        throw UsageError("unexpected argument '" + positionals_[count] + "'");
}

ControllerType parseType(const std::string& text) {
    // Only a single digit is read as an index; "10" goes on to the name lookup.
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') return text[0] - '0';
    if (const auto type = typeOfStoredName(text)) return *type;
    throw UsageError("unknown controller type '" + text +
                     "' (give 0-9 or a name such as \"ZEB-51\")");
}

ChipKind parseChip(const std::string& text) {
    if (const auto chip = chipKindFromName(text)) return *chip;
    throw UsageError("unknown chip kind '" + text + "' (24c16, 24c32, 24c64, ds1995, ds1996)");
}

} // namespace okran::cli
