/*
 * Answers every prompt without waiting for anyone. The line goes to standard error and is flushed
 * at once. Ok gets OK, Yes/No gets No, and a button set with Cancel gets Cancel.
 */
#include "StreamPrompts.h"

#include <cstdio>

namespace okran {

Prompts::Answer StreamPrompts::ask(const QString& caption, const QString& text, Icon,
                                   Buttons buttons) {
    const QByteArray line =
        (caption.isEmpty() ? text : caption + QStringLiteral(": ") + text).toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
        break;
    }
    return Answer::Cancel;
}

} // namespace okran
