/*
 * Builds the texts of the question Save asks before it replaces a raw image with another type's
 * image. The decision compares only the types. Each side is spelled as type, chip caption and byte
 * count, in Russian for flag 0 and English for any other flag.
 */
#include "ImageFileKinds.h"

#include "FileMessages.h"

namespace okran {

bool asksBeforeSave(const ImageFileKind& file, const ImageFileKind& saved) {
    return file.type != saved.type;
}

std::string imageKindText(const ImageFileKind& kind, int languageFlag) {
    return std::string(typeListText(kind.type)) + ", " + chipKindInfo(kind.chip).caption + ", " +
           std::to_string(kind.bytes) + (languageFlag == 0 ? " байт" : " bytes");
}

Notice otherImageKindQuestion(const ImageFileKind& file, const ImageFileKind& saved,
                              int languageFlag) {
    return fileNotice(FileMessage::OtherImageKind, imageKindText(file, languageFlag),
                      imageKindText(saved, languageFlag));
}

std::array<const char*, 3> otherImageKindChoices(int languageFlag) {
    if (languageFlag == 0) return {"Сохранить как...", "Перезаписать", "Отмена"};
    return {"Save As...", "Overwrite", "Cancel"};
}

} // namespace okran
