#pragma once
// The kind of image a raw image file holds, kept from its Open or its last Save, so that Save
// never silently writes another type's image of another size over it: the old type would then
// refuse the file, or read another type's bytes as its own.

#include "ControllerTypes.h"
#include "Message.h"

#include <array>
#include <cstddef>

namespace okran {

struct ImageFileKind {
    ControllerType type = 0;
    ChipKind chip = ChipKind::C24C16;
    std::size_t bytes = 0; // the file's length
};

// Save asks before it writes an image of another type than the file holds (a conversion, a
// type picked from the list). One type's image may change its chip and size unasked (a ZEB-64
// 24C16 image grows into the 24C64 one that holds its keys beyond apartment 16; a file longer
// than its chip loses its extra bytes): the type reads either.
bool asksBeforeSave(const ImageFileKind& file, const ImageFileKind& saved);

// "TA6_TB6_OKRAN-TC6, 24C16, 2048 bytes" in the language of `languageFlag`.
std::string imageKindText(const ImageFileKind& kind, int languageFlag);

// The question before Save writes `saved` over a file that holds `file`, in `languageFlag`.
Notice otherImageKindQuestion(const ImageFileKind& file, const ImageFileKind& saved,
                              int languageFlag);

// Its answers, in the order of its buttons.
enum class OtherImageKindAnswer { SaveAs, Overwrite, Cancel };
std::array<const char*, 3> otherImageKindChoices(int languageFlag);

} // namespace okran
