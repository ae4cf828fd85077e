/*
 * Maps the library's notices onto the Prompts interface and implements that interface with real Qt
 * dialogs. A notice becomes an ask call with its caption, text and icon converted. DialogPrompts
 * turns the icon and button set into QMessageBox values, runs the box modally over parent_, and
 * maps the pressed button back to an Answer. The message boxes and file dialogs check
 * interruptRequested before and after they run, so a signal turns a pending or open dialog into an
 * unanswered one. The print preview picks its orientation through suitedOrientation and paints
 * through printText.
 */
#include "Prompts.h"

#include "Interruption.h"
#include "PrintedText.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>

#include <cstdio>

namespace okran {

// MessageIcon::None, and any value the switch does not list, falls through to Icon::None.
Prompts::Icon promptIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return Prompts::Icon::Information;
    case MessageIcon::Warning:
        return Prompts::Icon::Warning;
    case MessageIcon::Error:
        return Prompts::Icon::Error;
    case MessageIcon::Question:
        return Prompts::Icon::Question;
    case MessageIcon::None:
        break;
    }
    return Prompts::Icon::None;
}

void Prompts::notice(const Notice& notice, Language language) {
    askNotice(notice, language, Buttons::Ok);
}

Prompts::Answer Prompts::askNotice(const Notice& notice, Language language, Buttons buttons) {
    return ask(QString::fromStdString(notice.caption(language)),
               QString::fromStdString(notice.text(language)), promptIcon(notice.icon()), buttons);
}

namespace {

QMessageBox::Icon boxIcon(Prompts::Icon icon) {
    switch (icon) {
    case Prompts::Icon::Information:
        return QMessageBox::Information;
    case Prompts::Icon::Warning:
        return QMessageBox::Warning;
    case Prompts::Icon::Error:
        return QMessageBox::Critical;
    case Prompts::Icon::Question:
        return QMessageBox::Question;
    case Prompts::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The return after the switch is reached only by a value outside the enum; each listed set names
// its own buttons.
QMessageBox::StandardButtons boxButtons(Prompts::Buttons buttons) {
    switch (buttons) {
    case Prompts::Buttons::Ok:
        return QMessageBox::Ok;
    case Prompts::Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Prompts::Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Prompts::Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// A code that matches none of the four buttons, such as the NoButton passed on interruption, falls
// to the second switch. There Ok gives Ok, YesNo gives No, and OkCancel or YesNoCancel give
// Cancel.
Prompts::Answer fromButton(int button, Prompts::Buttons offered) {
    switch (button) {
    case QMessageBox::Ok:
        return Prompts::Answer::Ok;
    case QMessageBox::Yes:
        return Prompts::Answer::Yes;
    case QMessageBox::No:
        return Prompts::Answer::No;
    case QMessageBox::Cancel:
        return Prompts::Answer::Cancel;
    default:
        break;
    }
    // Closed by Escape or the close box.
    switch (offered) {
    case Prompts::Buttons::Ok:
        return Prompts::Answer::Ok;
    case Prompts::Buttons::YesNo:
        return Prompts::Answer::No;
    default:
        return Prompts::Answer::Cancel;
    }
}

// DontConfirmOverwrite is the only option, and both file dialogs use it.
QFileDialog::Options dialogOptions() {
    return QFileDialog::DontConfirmOverwrite;
}

} // namespace

// Only the first "*.suffix" counts: "Images (*.png *.jpg)" gives "png". "All (*)" has no match and
// gives an empty string. The expression is static, so it is compiled once.
QString filterSuffix(const QString& filter) {
    static const QRegularExpression firstPattern(QStringLiteral("\\*\\.(\\w+)"));
    return firstPattern.match(filter).captured(1);
}

Prompts::Answer DialogPrompts::ask(const QString& caption, const QString& text, Icon icon,
                                   Buttons buttons) {
    // Asked to stop by a signal: no box waits for a user any more. The text goes to standard
    // error, and the box, shown or not, gets the answer of one closed unanswered.
    if (interruptRequested()) {
        // The text is joined as "caption: text", or is the text alone when the caption is empty,
        // and is written to stderr as UTF-8.
        const QByteArray line =
            (caption.isEmpty() ? text : caption + QStringLiteral(": ") + text).toUtf8();
        std::fprintf(stderr, "%s\n", line.constData());
        return fromButton(QMessageBox::NoButton, buttons);
    }
    QMessageBox box(boxIcon(icon), caption, text, boxButtons(buttons), parent_);
    const int pressed = box.exec();
    // A signal while the box is open makes InterruptWatch reject it. The code exec returns is then
    // ignored, so the answer is the unanswered one.
    return fromButton(interruptRequested() ? QMessageBox::NoButton : pressed, buttons);
}

int DialogPrompts::choose(const QString& caption, const QString& text, Icon icon,
                          const QStringList& choices) {
    // The last choice is the cancelling one. With choices {"Save", "Discard", "Cancel"} this is 2;
    // with an empty list it is -1.
    const int cancel = static_cast<int>(choices.size()) - 1;
    if (interruptRequested()) {
        const QByteArray line =
            (caption.isEmpty() ? text : caption + QStringLiteral(": ") + text).toUtf8();
        std::fprintf(stderr, "%s\n", line.constData());
        return cancel;
    }
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::NoButton, parent_);
    QList<QAbstractButton*> buttons;
    // Only the last button gets RejectRole, so it alone stands for closing. It also becomes the
    // escape button, and the first button becomes the default.
    for (int i = 0; i < choices.size(); ++i)
        buttons << box.addButton(choices[i],
                                 i == cancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    if (!buttons.isEmpty()) {
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
        box.setEscapeButton(buttons.back());
    }
    box.exec();
    // clickedButton is null when no button of this box closed it, so indexOf gives -1 and the
    // result becomes cancel.
    const int pressed = static_cast<int>(buttons.indexOf(box.clickedButton()));
    return interruptRequested() || pressed < 0 ? cancel : pressed;
}

Prompts::FileChoice DialogPrompts::openFile(const FileDialog& dialog) {
    FileChoice choice;
    if (interruptRequested()) return choice;
    // An empty selectedFilter preselects the first offered filter. getOpenFileName writes the
    // filter the user ended on back into choice.filter.
    choice.filter = dialog.selectedFilter.isEmpty() && !dialog.filters.isEmpty()
                        ? dialog.filters.front()
                        : dialog.selectedFilter;
    choice.path = QFileDialog::getOpenFileName(parent_, dialog.caption, dialog.folder,
                                               dialog.filters.join(QStringLiteral(";;")),
                                               &choice.filter, dialogOptions());
    // A signal during the dialog discards any path that was chosen.
    if (interruptRequested()) return {};
    return choice;
}

Prompts::FileChoice DialogPrompts::saveFile(const FileDialog& dialog) {
    QFileDialog box(parent_, dialog.caption, dialog.folder);
    box.setAcceptMode(QFileDialog::AcceptSave);
    box.setOptions(dialogOptions());
    box.setNameFilters(dialog.filters);
    if (!dialog.selectedFilter.isEmpty()) box.selectNameFilter(dialog.selectedFilter);
    // A name typed without a suffix gets that of the filter chosen when it is accepted.
    const auto useSuffixOf = [&box, &dialog](const QString& filter) {
        const QString suffix = filterSuffix(filter);
        box.setDefaultSuffix(suffix.isEmpty() ? dialog.defaultSuffix : suffix);
    };
    // The first call covers the preselected filter, and the connection follows later changes.
    // Under "Images (*.png)" a typed "photo" comes back as "photo.png"; under "All files (*)"
    // dialog.defaultSuffix is used.
    useSuffixOf(box.selectedNameFilter());
    QObject::connect(&box, &QFileDialog::filterSelected, &box, useSuffixOf);
    if (!dialog.fileName.isEmpty()) box.selectFile(dialog.fileName);
    FileChoice choice;
    // The check comes after setup but before exec; the empty choice reads as cancelled.
    if (interruptRequested()) return {};
    if (box.exec() == QDialog::Accepted && !interruptRequested() &&
        !box.selectedFiles().isEmpty()) {
        choice.path = box.selectedFiles().front();
        choice.filter = box.selectedNameFilter();
    }
    return choice;
}

void DialogPrompts::previewPrint(const QString& caption, const QTextDocument& document) {
    if (interruptRequested()) return;
    QPrinter printer(QPrinter::HighResolution);
    // Room for the hand that holds the sheet; the preview's page setup changes it.
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    // The orientation is set before the preview opens, from the document's own font size.
    // printText may still shrink the font for the page finally chosen.
    printer.setPageOrientation(suitedOrientation(document, printer));
    QPrintPreviewDialog preview(&printer, parent_);
    preview.setWindowTitle(caption);
    // The preview emits paintRequested each time it renders its pages, for example after a page
    // setup change. printText then lays the text out again for the printer's current page.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&document](QPrinter* target) { printText(document, *target); });
    preview.exec();
}

} // namespace okran
