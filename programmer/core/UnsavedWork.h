#pragma once
// Work the window or the page kept when it was stopped with unsaved data: how the next start
// names it and what it offers (Open, Delete, Keep for later). The window keeps each model in
// a data file "unsaved-YYYYMMDD-HHMMSS-PID.okr" in its data folder; the page keeps one in the
// browser.

#include "Message.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace okran {

// What the question says about a kept model.
struct UnsavedWorkFacts {
    std::string savedAt;  // "2026-12-14 03:56", local time
    std::string typeName; // as the model names its type ("TA6_TB6_OKRAN-TC6")
    int keys = 0;         // keys on the type's page
};

// The facts of kept data-file bytes; nullopt when they are no data file.
std::optional<UnsavedWorkFacts> describeUnsavedWork(const std::vector<std::uint8_t>& bytes,
                                                    std::string savedAt);

// The answers, in the order of their buttons; the last one is what closing the box answers,
// so a box closed unanswered loses nothing.
enum class UnsavedWorkChoice { Open = 0, Delete = 1, Keep = 2 };

std::string unsavedWorkCaption(Language language);
// "Recover unsaved work from 2026-12-14 03:56 (TA6_TB6_OKRAN-TC6, 12 keys)?"
std::string unsavedWorkQuestion(const UnsavedWorkFacts& facts, Language language);
// The button texts, in the order of UnsavedWorkChoice.
std::vector<std::string> unsavedWorkChoices(Language language);
// The status once Open has shown it: it is in no file yet.
std::string unsavedWorkOpenedStatus(const std::string& savedAt, Language language);

// The time a kept file's name holds ("unsaved-20261214-035614-4242.okr" gives
// "2026-12-14 03:56"); nullopt for a name of another form.
std::optional<std::string> unsavedFileTime(std::string_view fileName);

// The window's folder of kept files: userDataFolder()/okran_kx21; nullopt without one.
std::optional<std::filesystem::path> unsavedWorkFolder();

// The kept files in `folder`, newest first: regular files (no links) with a kept file's name
// and a data file's size. None when the folder is missing or cannot be read.
std::vector<std::filesystem::path> findUnsavedFiles(const std::filesystem::path& folder);

} // namespace okran
