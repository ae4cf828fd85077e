#pragma once
// Prompts for window tests: every message box and file dialog is recorded, and answered from
// a script queued before the action. An unscripted box gets its "safe" answer (Ok, or the
// last button offered: No or Cancel, or the last of a choice) and an unscripted file dialog is
// cancelled, so a test never blocks on a modal window. A print preview keeps a copy of its
// document and returns at once.

#include "Prompts.h"

#include <QList>
#include <QQueue>
#include <QTextDocument>

#include <memory>

namespace okran {

class ScriptedPrompts : public Prompts {
public:
    struct Shown {
        QString caption;
        QString text;
        Icon icon;
        Buttons buttons;
        QStringList choices; // the buttons of a choose(); empty for ask()
    };
    struct DialogShown {
        bool save;
        FileDialog dialog;
    };
    struct Preview {
        QString caption;
        std::shared_ptr<QTextDocument> document; // a copy of the one handed over
    };

    QList<Shown> shown;         // every message box, in order
    QList<DialogShown> dialogs; // every file dialog, in order
    QQueue<Answer> answers;     // answers for the next message boxes
    QQueue<FileChoice> files;   // answers for the next file dialogs
    QQueue<int> choices;        // answers for the next choose(): the index of a button
    QList<Preview> previews;    // every print preview, in order

    Answer ask(const QString& caption, const QString& text, Icon icon, Buttons buttons) override {
        shown.append({caption, text, icon, buttons, {}});
        if (!answers.isEmpty()) return answers.dequeue();
        switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::YesNo:
            return Answer::No;
        default:
            return Answer::Cancel;
        }
    }
    // An unscripted choice gets the last button: the one that cancels.
    int choose(const QString& caption, const QString& text, Icon icon,
               const QStringList& buttons) override {
        shown.append({caption, text, icon, Buttons::OkCancel, buttons});
        return this->choices.isEmpty() ? static_cast<int>(buttons.size()) - 1
                                       : this->choices.dequeue();
    }
    FileChoice openFile(const FileDialog& dialog) override {
        dialogs.append({false, dialog});
        return files.isEmpty() ? FileChoice{} : files.dequeue();
    }
    FileChoice saveFile(const FileDialog& dialog) override {
        dialogs.append({true, dialog});
        return files.isEmpty() ? FileChoice{} : files.dequeue();
    }

    void previewPrint(const QString& caption, const QTextDocument& document) override {
        previews.append({caption, std::shared_ptr<QTextDocument>(document.clone())});
    }

    QString lastText() const { return shown.isEmpty() ? QString() : shown.back().text; }
    void clear() {
        shown.clear();
        dialogs.clear();
        answers.clear();
        files.clear();
        choices.clear();
        previews.clear();
    }
};

} // namespace okran
