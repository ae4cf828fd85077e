// The file commands of the main window: New, Open, Save, Save As and the filling of the
// individual codes.
#include "TForm1.h"

#include "CommandStates.h"
#include "ControllerPage.h"
#include "Cp1251.h"
#include "DataFile.h"
#include "DialogFolders.h"
#include "EditHistory.h"
#include "FileIo.h"
#include "FileMessages.h"
#include "ImageDecoding.h"
#include "IndividualCodes.h"
#include "LocalFileNames.h"
#include "PageView.h"
#include "WindowMessages.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStackedWidget>

#include <ctime>
#include <optional>

namespace okran {
namespace {

// The texts of the two file dialogs in a language: Russian as the installers know them, and
// their English twins.
struct DialogWords {
    const char* dataFilter;
    const char* rawFilter;
    const char* openCaption;
};
const DialogWords kDialogWords[] = {
    {"файл данных(*.okr)", "бинарный файл(*.bin)", "Открыть файл для записи в программатор"},
    {"data file(*.okr)", "binary file(*.bin)", "Open a file to write to the programmer"},
};
const QString kDefaultSuffix = QStringLiteral("okr");

const DialogWords& dialogWords(int languageFlag) {
    return kDialogWords[languageFlag == 0 ? 0 : 1];
}

// Both file dialogs offer the two formats: filter 1 the data file, filter 2 the raw image.
Prompts::FileDialog fileDialog(int languageFlag) {
    Prompts::FileDialog dialog;
    dialog.folder = dialogFolder(DialogKind::DataFiles);
    dialog.filters = QStringList{QString::fromUtf8(dialogWords(languageFlag).dataFilter),
                                 QString::fromUtf8(dialogWords(languageFlag).rawFilter)};
    dialog.defaultSuffix = kDefaultSuffix;
    return dialog;
}

// Known by its pattern, so the filter of either language tells the format.
FileFormat formatOfFilter(const QString& filter) {
    return filterSuffix(filter) == QLatin1String("bin") ? FileFormat::RawImage
                                                        : FileFormat::DataFile;
}

// The name as the system knows it, also when it holds bytes that are no UTF-8.
std::string localPath(const QString& path) {
    return localFileName(path).toStdString();
}

// What Save writes: the record, or the image of the selected type's chip. Nothing, after
// telling the user, when an image is asked for while no type is selected.
struct Document {
    std::vector<std::uint8_t> bytes;
    std::optional<ChipKind> chip; // the chip of an image
};

std::optional<Document> documentToSave(TForm1& window, FileFormat format) {
    if (format == FileFormat::DataFile) return Document{encodeDataFile(window.model()), {}};
    const ControllerType type = window.selectedType();
    if (isValidType(type)) {
        const ChipKind chip = rawImageChipToSave(type, window.model(), window.imageChip);
        if (auto image = saveImage(type, chip, window.model())) return Document{*image, chip};
    }
    window.showNotice(fileNotice(FileMessage::SelectTypeFirst));
    return std::nullopt;
}

// Replaces `path` whole or not at all: on a failure the old file stays as it was.
bool writeDocument(TForm1& window, const QString& path, FileFormat format) {
    const auto document = documentToSave(window, format);
    if (!document) return false;
    const std::string error = writeFileReplacing(localPath(path), document->bytes);
    if (!error.empty()) {
        window.showNotice(fileNotice(FileMessage::CannotCreate));
        return false;
    }
    // A ZEB-64 image once written for the 24C64 stays one.
    if (document->chip) window.imageChip = document->chip;
    return true;
}

struct SaveTarget {
    QString path;
    FileFormat format;
};

std::optional<SaveTarget> chooseSaveTarget(TForm1& window) {
    Prompts::FileDialog dialog = fileDialog(window.LanguageFlag);
    dialog.fileName = QString::fromStdString(cp1251ToUtf8(typeNameOf(window.model())));
    const Prompts::FileChoice choice = window.askSaveFileName(dialog);
    if (choice.cancelled()) return std::nullopt;
    rememberDialogFolder(DialogKind::DataFiles, choice.path);
    return SaveTarget{choice.path, formatOfFilter(choice.filter)};
}

} // namespace

Prompts::FileChoice TForm1::askSaveFileName(Prompts::FileDialog dialog) {
    for (;;) {
        const Prompts::FileChoice choice = prompts_.saveFile(dialog);
        if (choice.cancelled()) return choice;
        const QFileInfo file(choice.path);
        if (!file.exists() ||
            prompts_.askNotice(fileNotice(FileMessage::OverwriteQuestion), language(),
                               Prompts::Buttons::YesNo) == Prompts::Answer::Yes)
            return {file.absoluteFilePath(), choice.filter};
        dialog.fileName = choice.path;
        dialog.selectedFilter = choice.filter;
    }
}

void TForm1::ANewExecute() {
    if (!askSaveBeforeReplacing()) return;
    const ControllerType type = selectedType();
    if (!isValidType(type)) {
        showNotice(fileNotice(FileMessage::SelectTypeFirst));
        return;
    }
    HasFileName = false;
    DataModified = false;
    resetModel(model_, type);
    imageChip.reset();
    dataOrigin = DataOrigin::New;
    ds1995Form = false;
    showPage(pageOfSelectedType());
    applyCommands(this, newFileCommands(type));
    history_->restart();
    showStatusFields();
    showStatus(
        [&](int languageFlag) { return statusText::newData(languageFlag, CBox2->currentText()); });
}

void TForm1::AOpenExecute() {
    if (!askSaveBeforeReplacing()) return;
    Prompts::FileDialog dialog = fileDialog(LanguageFlag);
    dialog.caption = QString::fromUtf8(dialogWords(LanguageFlag).openCaption);
    const Prompts::FileChoice choice = prompts_.openFile(dialog);
    if (choice.cancelled()) return;
    rememberDialogFolder(DialogKind::DataFiles, choice.path);
    openChosenFile(choice.path, formatOfFilter(choice.filter));
}

bool TForm1::openFileAtStart(const QString& path) {
    if (!askSaveBeforeReplacing()) return false;
    const bool raw = path.endsWith(QStringLiteral(".bin"), Qt::CaseInsensitive);
    return openChosenFile(path, raw ? FileFormat::RawImage : FileFormat::DataFile);
}

bool TForm1::openChosenFile(const QString& path, FileFormat format) {
    const bool opened = format == FileFormat::RawImage ? openRawImage(path) : openDataFile(path);
    if (!opened) return false;
    DataModified = false;
    // Made absolute as text: QFileInfo would pass the name through UTF-8 and lose its bytes.
    CurrentFileName = QDir::cleanPath(
        QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path);
    CurrentFileFormat = format;
    HasFileName = true;
    setCaptionFileName(CurrentFileName);
    history_->restart();
    showStatus([&](int languageFlag) {
        return statusText::opened(languageFlag, QFileInfo(CurrentFileName).fileName());
    });
    return true;
}

bool TForm1::openRawImage(const QString& path) {
    const ControllerType type = selectedType();
    if (!isValidType(type)) {
        showNotice(fileNotice(FileMessage::SelectTypeFirst));
        return false;
    }
    const std::size_t largest = rawImageMaxSize(type);
    const FileRead file = readFileStart(localPath(path), largest, FileKinds::RegularOrDevice);
    if (!file.ok) {
        showNotice(fileNotice(FileMessage::CannotOpen));
        return false;
    }
    if (file.longer) {
        showNotice(fileNotice(FileMessage::ImageTooLarge, std::to_string(largest)));
        return false;
    }
    // A ZEB-64 image says by its size which of its two chips it is.
    const std::optional<ChipKind> chip = rawImageChipOfSize(type, file.bytes.size());
    if (!chip) {
        showNotice(fileNotice(FileMessage::WrongLength));
        return false;
    }
    // The raw chips (24C16, 24C64, DS1996) have no header that could be found damaged.
    LoadContext context;
    context.continueAfterDamage = [] { return true; };
    // Decoded beside the model, which it replaces only whole.
    ControllerModel decoded = model_;
    if (decodeChipImage(type, *chip, file.bytes, decoded, context) != ImageDecodeStatus::Ok)
        return false;
    model_ = decoded;
    imageChip = chip;
    dataOrigin = DataOrigin::Image;
    // A TD8 image is always the DS1996 form.
    ds1995Form = false;
    showPage(pageOfSelectedType());
    return true;
}

bool TForm1::openDataFile(const QString& path) {
    // A FIFO would hold the window until some program writes to it: refused, as a folder is.
    const FileRead file = readFileStart(localPath(path), kDataFileSize, FileKinds::RegularOrDevice);
    if (!file.ok) {
        showNotice(fileNotice(FileMessage::CannotOpen));
        return false;
    }
    ControllerModel loaded = model_;
    if (!decodeDataFile(file.bytes.data(), file.bytes.size(), loaded)) {
        showNotice(fileNotice(FileMessage::WrongLength));
        return false;
    }
    if (const auto type = typeOfStoredName(typeNameOf(loaded)))
        selectType(*type);
    else if (prompts_.askNotice(fileNotice(FileMessage::DamagedName), language(),
                                Prompts::Buttons::YesNo) != Prompts::Answer::Yes)
        return false;
    model_ = loaded;
    imageChip.reset();
    dataOrigin = DataOrigin::DataFile;
    setTypeNameOfSelection(model_, selectedType());
    // A data file does not say which iButton it came from; it is shown as the TD8 page.
    ds1995Form = false;
    applyCommands(this, dataFileOpenedCommands());
    showPage(pageOfSelectedType());
    return true;
}

void TForm1::ASaveExecute() {
    if (!HasFileName) {
        ASaveAsExecute();
        return;
    }
    if (!writeDocument(*this, CurrentFileName, CurrentFileFormat)) return;
    DataModified = false;
    history_->saved();
    showStatusFields();
    showStatus([&](int languageFlag) {
        return statusText::saved(languageFlag, QFileInfo(CurrentFileName).fileName());
    });
}

void TForm1::ASaveAsExecute() {
    const auto target = chooseSaveTarget(*this);
    if (!target || !writeDocument(*this, target->path, target->format)) return;
    CurrentFileFormat = target->format;
    CurrentFileName = target->path;
    setCaptionFileName(CurrentFileName);
    HasFileName = true;
    DataModified = false;
    history_->saved();
    showStatusFields();
    showStatus([&](int languageFlag) {
        return statusText::saved(languageFlag, QFileInfo(CurrentFileName).fileName());
    });
}

void TForm1::N5Click() {
    const ControllerType type = selectedType();
    // Every apartment's code is replaced, the residents' own ones too: the user says so first.
    const int apartments = individualCodeCount(type);
    if (apartments == 0) return;
    int stored = 0;
    for (int a = 0; a < apartments; ++a)
        if (model_.individualCodes[a] != kEmptyDigitWord) ++stored;
    if (prompts_.askNotice(windowNotice(WindowMessage::FillCodes, std::to_string(apartments),
                                        std::to_string(stored)),
                           language(), Prompts::Buttons::YesNo) != Prompts::Answer::Yes)
        return;
    SeededDraw draw(static_cast<std::uint32_t>(std::time(nullptr)));
    if (fillIndividualCodes(model_, type, std::ref(draw)) == 0) return;
    markModified();
    refreshActivePage();
}

} // namespace okran
