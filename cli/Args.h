#pragma once
// Option and argument parsing shared by the commands.

#include "Command.h"

#include "ControllerTypes.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace okran::cli {

struct KnownOption {
    const char* name; // "--type"
    bool takesValue;
};

class ParsedArgs {
public:
    // Options may stand anywhere, as "--name value" or "--name=value"; "--" ends them. An
    // unknown or repeated option, or one without its value, is a UsageError.
    ParsedArgs(const Arguments& args, const std::vector<KnownOption>& known);

    bool has(const std::string& name) const { return values_.count(name) != 0; }
    std::optional<std::string> value(const std::string& name) const;
    // The option's value; UsageError when it is missing.
    std::string required(const std::string& name) const;
    const std::vector<std::string>& positionals() const { return positionals_; }
    // UsageError unless exactly `count` plain arguments were given.
    void expectPositionals(std::size_t count) const;

private:
    std::map<std::string, std::string> values_;
    std::vector<std::string> positionals_;
};

// A type as an index 0-9 or its type-list text in any letter case; UsageError otherwise.
ControllerType parseType(const std::string& text);
// "24c16", "24c32", "24c64", "ds1995", "ds1996" in any letter case; UsageError otherwise.
ChipKind parseChip(const std::string& text);

} // namespace okran::cli
