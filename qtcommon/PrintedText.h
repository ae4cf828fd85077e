#pragma once
// Plain text on paper: a report whose columns are made with tabs, laid out in a monospace font
// with a tab stop every eight characters (as a text editor shows it), so its columns line up
// on the page as they do on the screen.

#include <QPageLayout>
#include <QString>

#include <memory>

class QPagedPaintDevice;
class QTextDocument;

namespace okran {

// `text` ("\n" line ends) as a document for printing.
std::unique_ptr<QTextDocument> plainTextDocument(const QString& text);

// The orientation in which the document's widest line fits the device's page at the
// document's own font size: portrait unless only landscape gives it the room.
QPageLayout::Orientation suitedOrientation(const QTextDocument& document,
                                           const QPagedPaintDevice& device);

// Prints the text of `document` on `device` (a printer, a PDF writer), page after page, its
// tabs as the blanks up to the next multiple of eight characters. The font shrinks, down to
// 6 points, until the widest line fits the page; a line still wider goes on in the next line
// rather than off the paper. Returns the pages printed, 0 when the device cannot be painted
// on.
int printText(const QTextDocument& document, QPagedPaintDevice& device);

} // namespace okran
