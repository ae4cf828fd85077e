/*
 * Fills the status bar's four permanent fields from a StatusFacts, and gives each event message as
 * a QString made from the matching statusWords text. The constructor adds the labels to the bar
 * once; show() then sets all four together, cuts a long file name in its middle, and hides the
 * type, origin and count fields while their text is empty. The statusText functions only convert
 * strings: QString to std::string and back, both as UTF-8.
 */
#include "StatusFields.h"

#include "StatusTexts.h"

#include <QLabel>
#include <QStatusBar>

namespace okran {
namespace {

// The width of the widest file name the file field shows whole, in pixels.
constexpr int kLongestFileField = 240;

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

QLabel* field(QStatusBar* bar, const char* name) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setContentsMargins(6, 0, 6, 0);
    bar->addPermanentWidget(label);
    return label;
}

} // namespace

StatusFields::StatusFields(QStatusBar* bar)
    : type(field(bar, "StatusType")), origin(field(bar, "StatusOrigin")),
      counts(field(bar, "StatusCounts")), file(field(bar, "StatusFile")) {}

// The file field is never left without a value from the facts. A missing file name takes the
// statusWords text for no file, called with an empty name.
void StatusFields::show(const StatusFacts& facts, int languageFlag) {
    type->setText(facts.typeName);
    origin->setText(qtext(statusWords::origin(languageFlag, facts.origin, facts.chip)));
    counts->setText(qtext(statusWords::counts(languageFlag, facts.keys, facts.codes)));
    const QString fileText =
        facts.fileName.isEmpty() ? qtext(statusWords::file(languageFlag, {})) : facts.fileName;
    // A long name is cut in its middle and would otherwise set the window's smallest width;
    // the tooltip holds the whole of it.
    const QString shownFile =
        file->fontMetrics().elidedText(fileText, Qt::ElideMiddle, kLongestFileField);
    // The tooltip is emptied when the name fits. Without that, the tooltip of an earlier long name
    // would stay on a short one.
    file->setText(shownFile);
    file->setToolTip(shownFile == fileText ? QString() : fileText);
    // An empty field would still show its frame.
    for (QLabel* label : {type, origin, counts})
        label->setVisible(!label->text().isEmpty());
}

namespace statusText {

// Each of these passes its facts on unchanged to the statusWords function of the same name. Only
// the text type is converted.
QString read(int languageFlag, ChipKind chip, std::size_t bytes, int keys) {
    return qtext(statusWords::read(languageFlag, chip, bytes, keys));
}

QString readFailed(int languageFlag) {
    return qtext(statusWords::readFailed(languageFlag));
}

QString written(int languageFlag, bool verified, const QString& backupFile) {
    return qtext(statusWords::written(languageFlag, verified, backupFile.toStdString()));
}

QString writeFailed(int languageFlag) {
    return qtext(statusWords::writeFailed(languageFlag));
}

QString copied(int languageFlag) {
    return qtext(statusWords::copied(languageFlag));
}

QString copyFailed(int languageFlag) {
    return qtext(statusWords::copyFailed(languageFlag));
}

QString saved(int languageFlag, const QString& fileName) {
    return qtext(statusWords::saved(languageFlag, fileName.toStdString()));
}

QString opened(int languageFlag, const QString& fileName) {
    return qtext(statusWords::opened(languageFlag, fileName.toStdString()));
}

QString newData(int languageFlag, const QString& typeName) {
    return qtext(statusWords::newData(languageFlag, typeName.toStdString()));
}

} // namespace statusText
} // namespace okran
