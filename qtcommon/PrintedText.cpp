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

// Each tab as the blanks up to the next multiple of eight characters, as a text editor shows
// it. On paper the columns then stand in character cells of the monospace font, wherever a
// tab stop would round to at the printer's resolution.
QString withTabsAsBlanks(const QString& text) {
    QString out;
    out.reserve(text.size() * 2);
    int column = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\t')) {
            const int blanks = kTabColumns - column % kTabColumns;
            out += QString(blanks, QLatin1Char(' '));
            column += blanks;
        } else {
            out += c;
            column = c == QLatin1Char('\n') ? 0 : column + 1;
        }
    }
    return out;
}

// The widest line in characters.
int widestLine(const QString& text) {
    qsizetype widest = 0;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
        widest = std::max(widest, line.size());
    return static_cast<int>(widest);
}

qreal characterWidth(const QFont& font, const QPaintDevice* device) {
    return QFontMetricsF(font, device).horizontalAdvance(QLatin1Char(' '));
}

} // namespace

std::unique_ptr<QTextDocument> plainTextDocument(const QString& text) {
    auto document = std::make_unique<QTextDocument>();
    const QFont font = monospaceFont(kFontPoints);
    document->setDefaultFont(font);
    // On the screen, a tab stop every eight characters.
    QTextOption option = document->defaultTextOption();
    option.setTabStopDistance(kTabColumns * characterWidth(font, nullptr));
    document->setDefaultTextOption(option);
    document->setPlainText(text);
    return document;
}

QPageLayout::Orientation suitedOrientation(const QTextDocument& document,
                                           const QPagedPaintDevice& device) {
    const qreal wanted = widestLine(withTabsAsBlanks(document.toPlainText())) *
                         characterWidth(document.defaultFont(), &device);
    QPageLayout portrait = device.pageLayout();
    portrait.setOrientation(QPageLayout::Portrait);
    return wanted <= portrait.paintRectPixels(device.logicalDpiX()).width()
               ? QPageLayout::Portrait
               : QPageLayout::Landscape;
}

int printText(const QTextDocument& source, QPagedPaintDevice& device) {
    const QSizeF page(device.width(), device.height());
    if (page.isEmpty()) return 0;
    const QString text = withTabsAsBlanks(source.toPlainText());

    // The font as large as the document's own, as small as needed for the widest line: scaled
    // down, then a tenth of a point at a time while hinting still widens the glyphs.
    QFont font = source.defaultFont();
    const int widest = widestLine(text);
    const auto lineWidth = [&] { return widest * characterWidth(font, &device); };
    if (lineWidth() > page.width()) {
        const qreal points = font.pointSizeF() * page.width() / lineWidth();
        font.setPointSizeF(std::max(kSmallestPoints, std::floor(points * 10) / 10));
        while (lineWidth() > page.width() && font.pointSizeF() > kSmallestPoints)
            font.setPointSizeF(std::max(kSmallestPoints, font.pointSizeF() - 0.1));
    }

    QTextDocument document;
    document.documentLayout()->setPaintDevice(&device);
    document.setDefaultFont(font);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    // The printer's margins are the page's; the document adds none of its own.
    document.setDocumentMargin(0);
    document.setPlainText(text);
    document.setPageSize(page);

    QPainter painter(&device);
    if (!painter.isActive()) return 0;
    const int pages = document.pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0) device.newPage();
        painter.save();
        const QRectF shown(0, i * page.height(), page.width(), page.height());
        painter.translate(0, -shown.top());
        // A line the layout moved to the next page touches this one's edge: it is not drawn
        // into the margin as well.
        painter.setClipRect(shown);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = shown;
        document.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    painter.end();
    return pages;
}

} // namespace okran
