// okran's option parsing over arbitrary argument lists: the input is split at NUL bytes into
// arguments; the first names the options the command knows (comma-separated, a trailing '='
// for one that takes a value). Every value is then read as a type and as a chip kind, as the
// commands do. Only UsageError may come out.

#include "Args.h"

#include <string>
#include <vector>

using namespace okran;
using namespace okran::cli;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            words.emplace_back();
        else
            words.back().push_back(static_cast<char>(data[i]));
    }

    std::vector<std::string> names; // owns the option names the table points at
    std::string spec = words.front();
    for (std::size_t start = 0; start <= spec.size();) {
        const std::size_t comma = std::min(spec.find(',', start), spec.size());
        names.push_back(spec.substr(start, comma - start));
        start = comma + 1;
    }
    std::vector<KnownOption> known;
    for (std::string& name : names) {
        const bool takesValue = !name.empty() && name.back() == '=';
        if (takesValue) name.pop_back();
        known.push_back({name.c_str(), takesValue});
    }

    const Arguments args(words.begin() + 1, words.end());
    try {
        const ParsedArgs parsed(args, known);
        for (const KnownOption& option : known) {
            const auto value = parsed.value(option.name);
            if (!value) continue;
            try {
                (void)parseType(*value);
            } catch (const UsageError&) {
            }
            try {
                (void)parseChip(*value);
            } catch (const UsageError&) {
            }
        }
        parsed.expectPositionals(parsed.positionals().size());
        for (const std::string& word : parsed.positionals()) {
            try {
                (void)parseType(word);
            } catch (const UsageError&) {
            }
        }
    } catch (const UsageError&) {
    }
    return 0;
}
