// Commands that print or fill a data file: report, fill-codes.
#include "Args.h"
#include "Command.h"
#include "ModelFiles.h"
#include "TerminalUi.h"

#include "FileIo.h"
#include "IndividualCodes.h"
#include "Report.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <iostream>

namespace okran::cli {

namespace {

int languageFlagOf(const std::optional<std::string>& lang) {
    // With no --lang the environment decides; otherwise only "ru" and "en" are accepted.
    if (!lang) return static_cast<int>(languageFromEnvironment());
    if (*lang == "ru") return static_cast<int>(Language::Russian);
    if (*lang == "en") return static_cast<int>(Language::English);
    throw UsageError("--lang takes en or ru, not '" + *lang + "'");
}

std::uint32_t seedOf(const std::optional<std::string>& text) {
    // Without --seed the current time is used as the seed.
    if (!text) return static_cast<std::uint32_t>(std::time(nullptr));
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text->c_str(), &end, 10);
    // strtoull accepts and wraps a leading minus, so a minus is refused explicitly; leftover
    // characters, ERANGE and values over 32 bits are refused too, e.g. "4294967296".
    if (text->empty() || *end != '\0' || errno != 0 || value > 0xFFFFFFFFull ||
        text->front() == '-')
        throw UsageError("--seed takes a number from 0 to 4294967295, not '" + *text + "'");
    return static_cast<std::uint32_t>(value);
}

} // namespace

int runReport(const Arguments& args) {
    const ParsedArgs parsed(args, {{"--lang", true}, {"--ds1995", false}});
    // Exactly two positionals: the input path and the output path.
    parsed.expectPositionals(2);
    const int languageFlag = languageFlagOf(parsed.value("--lang"));
    const std::string& path = parsed.positionals()[0];
    const ControllerModel model = readModelFile(path).model;
    const auto type = typeOfStoredName(typeNameOf(model));
    // An unknown type only draws a warning; the report is still made, with kNoType.
    if (!type)
        std::cerr << "okran: " << path
                  << ": the type name is no known controller type; the report holds the "
                     "address form only\n";
    const std::string text =
        reportText(model, type.value_or(kNoType), parsed.has("--ds1995"), languageFlag);
    // A write error comes back as text and is raised as a Failure naming the output path.
    const std::string error = writeFileReplacing(
        parsed.positionals()[1], reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (!error.empty())
        throw Failure(parsed.positionals()[1] + ": cannot be written (" + error + ")");
    return kExitSuccess;
}

int runFillCodes(const Arguments& args) {
    const ParsedArgs parsed(args, {{"--seed", true}});
    parsed.expectPositionals(2);
    // The seed is checked before the input file is read, so a bad --seed fails without touching
    // any file.
    const std::uint32_t seed = seedOf(parsed.value("--seed"));
    const std::string& path = parsed.positionals()[0];
    ControllerModel model = readModelFile(path).model;
    const auto type = typeOfStoredName(typeNameOf(model));
    // Unlike report, filling needs a known type, and it stops here without writing.
    if (!type) throw Failure(path + ": the type name is no known controller type");
    SeededDraw draw(seed);
    // Filling zero codes only warns; the model is still written to the output path.
    if (fillIndividualCodes(model, *type, std::ref(draw)) == 0)
        std::cerr << "okran: " << typeListText(*type)
                  << " has no individual codes; the data are written unchanged\n";
    writeModelFile(parsed.positionals()[1], model);
    return kExitSuccess;
}

} // namespace okran::cli
