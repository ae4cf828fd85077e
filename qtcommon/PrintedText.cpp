#include "PrintedText.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace okran {
namespace {

constexpr int kTabColumns = 8;
constexpr qreal kFontPoints = 10;
constexpr qreal kSmallestPoints = 6;

QFont monospaceFont(qreal points) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSizeF(points);
    return font;
}

// The widest line in characters, a tab taking it to the next multiple of eight.
int widestLine(const QString& text) {
    int widest = 0;
    int column = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            column = 0;
            continue;
        }
        column = c == QLatin1Char('\t') ? (column / kTabColumns + 1) * kTabColumns : column + 1;
        widest = std::max(widest, column);
    }
    return widest;
}

// Tab stops and wrapping for `font`. A tab stop is measured on the screen whatever the
// document is laid out for: the layout scales it to its device's resolution.
void setTextOption(QTextDocument& document, const QFont& font) {
    const QFontMetricsF metrics(font);
    QTextOption option = document.defaultTextOption();
    option.setTabStopDistance(kTabColumns * metrics.horizontalAdvance(QLatin1Char(' ')));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
}

// Page sizes in device pixels, from the page layout (a device need not be painted on yet).
qreal lineWidthOn(const QPageLayout& layout, int resolution, QPageLayout::Orientation orientation) {
    QPageLayout turned = layout;
    turned.setOrientation(orientation);
    return turned.paintRectPixels(resolution).width();
}

} // namespace

std::unique_ptr<QTextDocument> plainTextDocument(const QString& text) {
    auto document = std::make_unique<QTextDocument>();
    const QFont font = monospaceFont(kFontPoints);
    document->setDefaultFont(font);
    setTextOption(*document, font);
    document->setPlainText(text);
    return document;
}

QPageLayout::Orientation suitedOrientation(const QTextDocument& document,
                                           const QPagedPaintDevice& device) {
    const int resolution = device.logicalDpiX();
    const QFontMetricsF metrics(document.defaultFont(), &device);
    const qreal wanted =
        widestLine(document.toPlainText()) * metrics.horizontalAdvance(QLatin1Char(' '));
    const QPageLayout layout = device.pageLayout();
    return wanted <= lineWidthOn(layout, resolution, QPageLayout::Portrait)
               ? QPageLayout::Portrait
               : QPageLayout::Landscape;
}

int printText(const QTextDocument& source, QPagedPaintDevice& device) {
    const std::unique_ptr<QTextDocument> document(source.clone());
    const QString text = source.toPlainText();
    const QSizeF page(device.width(), device.height());
    if (page.isEmpty()) return 0;

    // The font as large as the document's own, as small as needed for the widest line.
    QFont font = source.defaultFont();
    const qreal advance = QFontMetricsF(font, &device).horizontalAdvance(QLatin1Char(' '));
    const int widest = widestLine(text);
    if (widest > 0 && advance * widest > page.width()) {
        const qreal points = font.pointSizeF() * page.width() / (advance * widest);
        // Rounded down to a tenth of a point: hinting may widen a glyph by a fraction.
        font.setPointSizeF(std::max(kSmallestPoints, std::floor(points * 10) / 10));
    }
    document->setDefaultFont(font);
    document->documentLayout()->setPaintDevice(&device);
    setTextOption(*document, font);
    // The printer's margins are the page's; the document adds none of its own.
    QTextFrameFormat frame = document->rootFrame()->frameFormat();
    frame.setMargin(0);
    document->rootFrame()->setFrameFormat(frame);
    document->setPageSize(page);

    QPainter painter(&device);
    if (!painter.isActive()) return 0;
    const int pages = document->pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0) device.newPage();
        painter.save();
        const QRectF shown(0, i * page.height(), page.width(), page.height());
        painter.translate(0, -shown.top());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = shown;
        document->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    painter.end();
    return pages;
}

} // namespace okran
