// Data files and images dropped onto the window are opened as Open opens them, the question
// about unsaved changes first.
#include "TForm1.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace okran {
namespace {

// The first local ".okr" or ".bin" file of a drag; empty when it carries none.
QString droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls()) {
        const QString path = url.toLocalFile();
        if (path.endsWith(QStringLiteral(".okr"), Qt::CaseInsensitive) ||
            path.endsWith(QStringLiteral(".bin"), Qt::CaseInsensitive))
            return path;
    }
    return {};
}

} // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    // Refused while Open is (a chip transfer runs).
    if (AOpen->isEnabled() && !droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const QString path = droppedFile(event->mimeData());
    if (!AOpen->isEnabled() || path.isEmpty()) return;
    event->acceptProposedAction();
    // Opened once the drop has returned: the question and the messages are modal boxes, which
    // must not run inside the drag of another program.
    QMetaObject::invokeMethod(
        this, [this, path] { openFileAtStart(path); }, Qt::QueuedConnection);
}

} // namespace okran
