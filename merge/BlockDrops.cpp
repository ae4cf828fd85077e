// Data files and images dropped onto the merge window: each goes into the first block not yet
// loaded, read as its suffix says (".bin" a raw image of the block's type, else a data file).
#include "MergeWindow.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace okran::combine {
namespace {

bool isRawImage(const QString& path) {
    return path.endsWith(QStringLiteral(".bin"), Qt::CaseInsensitive);
}

// The local ".okr" and ".bin" files of a drag, in its order.
QStringList droppedFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        const QString path = url.toLocalFile();
        if (isRawImage(path) || path.endsWith(QStringLiteral(".okr"), Qt::CaseInsensitive))
            files << path;
    }
    return files;
}

} // namespace

int TForm1::firstEmptyBlock() const {
    if (Button1->isEnabled()) return 0;
    if (Button2->isEnabled()) return 1;
    return -1;
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (firstEmptyBlock() >= 0 && !droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const QStringList files = droppedFiles(event->mimeData());
    if (firstEmptyBlock() < 0 || files.isEmpty()) return;
    event->acceptProposedAction();
    // Loaded once the drop has returned: a failure is told in a modal box, which must not run
    // inside the drag of another program.
    QMetaObject::invokeMethod(
        this,
        [this, files] {
            for (const QString& path : files) {
                const int block = firstEmptyBlock();
                if (block < 0) return;
                ComboBox4->setEnabled(false); // as the open buttons do
                openBlockFile(block, path,
                              isRawImage(path) ? BlockSource::RawImage : BlockSource::DataFile);
                // A file that failed leaves its block empty: the next one is not tried there.
                if (firstEmptyBlock() == block) return;
            }
        },
        Qt::QueuedConnection);
}

} // namespace okran::combine
