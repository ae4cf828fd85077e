#pragma once
// Every modal message box and file dialog of the two windows goes through this interface.
// The real one shows QMessageBox and QFileDialog; tests script the answers, so no test ever
// waits on a modal window.

#include "Message.h"

#include <QString>
#include <QStringList>

class QTextDocument;
class QWidget;

namespace okran {

class Prompts {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    // What a file dialog gave back: an empty path when the user cancelled.
    struct FileChoice {
        QString path;
        QString filter; // the filter that was selected, one of those offered
        bool cancelled() const { return path.isEmpty(); }
    };

    // The options of a file dialog. Overwrite questions are the program's own, never the
    // dialog's.
    struct FileDialog {
        QString caption;
        QString folder;         // where the dialog starts; empty: the current folder
        QString fileName;       // the name proposed in a save dialog
        QStringList filters;    // "Data files (*.okr)", in the order shown
        QString selectedFilter; // empty: the first one
        // Added by a save dialog to a name typed without one when the chosen filter names no
        // suffix of its own ("*.bin" adds "bin").
        QString defaultSuffix;
    };

    virtual ~Prompts() = default;

    // A modal message box; returns the button pressed (Cancel or No when it was closed
    // another way, whichever the buttons offer last).
    virtual Answer ask(const QString& caption, const QString& text, Icon icon, Buttons buttons) = 0;
    // A message box whose buttons are `choices`, in order, the last one cancelling; returns the
    // index of the button pressed (the last one when the box was closed another way).
    virtual int choose(const QString& caption, const QString& text, Icon icon,
                       const QStringList& choices) = 0;
    virtual FileChoice openFile(const FileDialog& dialog) = 0;
    virtual FileChoice saveFile(const FileDialog& dialog) = 0;
    // The print preview of `document` (PrintedText.h), titled `caption`, from which the user
    // prints it or saves it as PDF; returns when the preview is closed. Prompts that show no
    // window show none.
    virtual void previewPrint(const QString& caption, const QTextDocument& document) {
        Q_UNUSED(caption);
        Q_UNUSED(document);
    }

    void message(const QString& caption, const QString& text, Icon icon) {
        ask(caption, text, icon, Buttons::Ok);
    }
    // A notice of the Qt-free libraries, in `language`.
    void notice(const Notice& notice, Language language);
    Answer askNotice(const Notice& notice, Language language, Buttons buttons);
};

Prompts::Icon promptIcon(MessageIcon icon);

// The suffix of a filter's first pattern: "bin" of "бинарный файл(*.bin)"; empty for none.
QString filterSuffix(const QString& filter);

// The real dialogs, centred on `parent`.
class DialogPrompts : public Prompts {
public:
    explicit DialogPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    Answer ask(const QString& caption, const QString& text, Icon icon, Buttons buttons) override;
    int choose(const QString& caption, const QString& text, Icon icon,
               const QStringList& choices) override;
    FileChoice openFile(const FileDialog& dialog) override;
    FileChoice saveFile(const FileDialog& dialog) override;
    void previewPrint(const QString& caption, const QTextDocument& document) override;

private:
    QWidget* parent_;
};

} // namespace okran
