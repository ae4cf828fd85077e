#pragma once
// Prompts for a run that nobody watches (OKRAN_KX21_PROMPTS=stderr): every message goes to
// standard error as "caption: text" and gets its safe answer (OK, or the last button offered:
// No or Cancel, or the last of a choice); file dialogs are cancelled, and a print preview is
// named there and not shown.

#include "Prompts.h"

namespace okran {

class StreamPrompts : public Prompts {
public:
    Answer ask(const QString& caption, const QString& text, Icon icon, Buttons buttons) override;
    int choose(const QString& caption, const QString& text, Icon icon,
               const QStringList& choices) override {
        ask(caption, text, icon, Buttons::Ok);
        return static_cast<int>(choices.size()) - 1;
    }
    FileChoice openFile(const FileDialog&) override { return {}; }
    FileChoice saveFile(const FileDialog&) override { return {}; }
    void previewPrint(const QString& caption, const QTextDocument&) override {
        ask(caption, QStringLiteral("(print preview)"), Icon::None, Buttons::Ok);
    }
};

} // namespace okran
