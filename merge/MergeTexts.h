#pragma once
// The merge window's texts, one table per language: everything the window shows, its dialogs
// and its messages.

#include "Message.h"

namespace okran::combine {

struct WindowTexts {
    const char* title; // the window caption before " v." and the version
    const char* languageLabel;
    const char* writeButton;
    const char* resetButton;
    const char* resetHint;
    const char* status;
    const char* zeb64Chip; // the status after a merge that ZEB-64 holds only on its 24C64
    const char* openButton;
    const char* openHint1;
    const char* openHint2;
    const char* blockType;
    const char* feedback;
    const char* block1;
    const char* block2;

    const char* information; // the information groups and the caption of the messages
    const char* keyCountLabel;
    const char* keyCountHint;
    const char* offersLabel;
    const char* totalLabel;
    const char* writeHint;
    const char* feedbackHint;

    const char* openDialogTitle;
    const char* dataFileFilter;
    const char* rawImageFilter;
    const char* resultFilter;

    const char* cannotOpen;
    const char* cannotRead;
    const char* cannotCreate;
    const char* overwrite;
    const char* overflow; // the status when the merged keys fit no type
    const char* written;  // the message after Write; %1 the file

    // The status line after each step: %1 the block's number, %2 its file; %1 the total;
    // %1 the file written.
    const char* blockLoadedStatus;
    const char* mergedStatus;
    const char* writtenStatus;
};

const WindowTexts& windowTexts(Language language);

// Entries of the language selector, in setting order (0 Russian, 1 English).
extern const char* const kLanguageNames[2];

namespace text {
inline constexpr const char* kFeedbackAddress = "support@okran.example.org";
inline constexpr const char* kDataFileSuffix = "okr";
} // namespace text

// The settings file of this program and where it keeps the language.
inline constexpr const char* kLanguageFile = "join_lang.ini";
inline constexpr const char* kLanguageSection = "language";
inline constexpr const char* kLanguageKey = "selected";

} // namespace okran::combine
