#include "StatusFields.h"

#include <QLabel>
#include <QStatusBar>

namespace okran {
namespace {

// The width of the widest file name the file field shows whole, in pixels.
constexpr int kLongestFileField = 240;

QString say(int languageFlag, const char* russian, const char* english) {
    return QString::fromUtf8(languageFlag == 0 ? russian : english);
}

QLabel* field(QStatusBar* bar, const char* name) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setContentsMargins(6, 0, 6, 0);
    bar->addPermanentWidget(label);
    return label;
}

QString originText(const StatusFacts& facts, int languageFlag) {
    switch (facts.origin) {
    case DataOrigin::None:
        return {};
    case DataOrigin::New:
        return say(languageFlag, "новые", "new");
    case DataOrigin::DataFile:
        return say(languageFlag, "файл данных", "data file");
    case DataOrigin::Image:
        return facts.chip ? QString::fromUtf8(chipKindInfo(*facts.chip).caption) : QString();
    }
    return {};
}

} // namespace

StatusFields::StatusFields(QStatusBar* bar)
    : type(field(bar, "StatusType")), origin(field(bar, "StatusOrigin")),
      counts(field(bar, "StatusCounts")), file(field(bar, "StatusFile")) {}

void StatusFields::show(const StatusFacts& facts, int languageFlag) {
    type->setText(facts.typeName);
    origin->setText(originText(facts, languageFlag));
    QString countText;
    if (facts.keys && facts.codes)
        countText = say(languageFlag, "ключей: %1, кодов: %2", "keys: %1, codes: %2")
                        .arg(*facts.keys)
                        .arg(*facts.codes);
    else if (facts.keys)
        countText = say(languageFlag, "ключей: %1", "keys: %1").arg(*facts.keys);
    counts->setText(countText);
    const QString fileText =
        facts.fileName.isEmpty() ? say(languageFlag, "без файла", "no file") : facts.fileName;
    // A long name is cut in its middle and would otherwise set the window's smallest width;
    // the tooltip holds the whole of it.
    const QString shownFile =
        file->fontMetrics().elidedText(fileText, Qt::ElideMiddle, kLongestFileField);
    file->setText(shownFile);
    file->setToolTip(shownFile == fileText ? QString() : fileText);
    // An empty field would still show its frame.
    for (QLabel* label : {type, origin, counts})
        label->setVisible(!label->text().isEmpty());
}

namespace statusText {

QString read(int languageFlag, ChipKind chip, std::size_t bytes, int keys) {
    return say(languageFlag, "Прочитано %1: %2 байт, ключей: %3", "Read %1: %2 bytes, %3 keys")
        .arg(QString::fromUtf8(chipKindInfo(chip).caption))
        .arg(bytes)
        .arg(keys);
}

QString readFailed(int languageFlag) {
    return say(languageFlag, "Чтение не удалось", "Reading failed");
}

QString written(int languageFlag, bool verified, const QString& backupFile) {
    QString text = verified ? say(languageFlag, "Записано и проверено", "Written and verified")
                            : say(languageFlag, "Записано", "Written");
    if (!backupFile.isEmpty())
        text += QStringLiteral(". ") +
                say(languageFlag, "Резервная копия: %1", "Backup kept: %1").arg(backupFile);
    return text;
}

QString writeFailed(int languageFlag) {
    return say(languageFlag, "Запись не удалась", "Writing failed");
}

QString copied(int languageFlag) {
    return say(languageFlag, "Скопировано", "Copied");
}

QString copyFailed(int languageFlag) {
    return say(languageFlag, "Копирование не удалось", "Copying failed");
}

QString saved(int languageFlag, const QString& fileName) {
    return say(languageFlag, "Сохранено: %1", "Saved %1").arg(fileName);
}

QString opened(int languageFlag, const QString& fileName) {
    return say(languageFlag, "Открыто: %1", "Opened %1").arg(fileName);
}

QString newData(int languageFlag, const QString& typeName) {
    return say(languageFlag, "Новые данные: %1", "New data: %1").arg(typeName);
}

} // namespace statusText
} // namespace okran
