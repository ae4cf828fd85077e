/*
 * Paints the two language pictures on a transparent 16 x 16 pixmap instead of loading them from
 * files. A flag of 0 gets the three stripes, and any other value gets the crosses.
 */
#include "LanguagePictures.h"

#include <QPainter>
#include <QPen>

namespace okran {
namespace {

constexpr int kSize = 16;

// White, blue and red stripes.
void drawRussian(QPainter& p) {
    // With kSize 16, band is 5 and top is 2. The stripes then fill rows 2–5, 6–10 and 11–15, and
    // the outline covers rows 2–15.
    const int band = kSize / 3;
    const int top = (kSize - 3 * band) / 2 + 2;
    p.fillRect(0, top, kSize, band - 1, Qt::white);
    p.fillRect(0, top + band - 1, kSize, band, QColor(0x00, 0x39, 0xA6));
    p.fillRect(0, top + 2 * band - 1, kSize, band, QColor(0xD5, 0x2B, 0x1E));
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(0, top, kSize - 1, 3 * band - 2);
}

// A blue field with the white and red crosses.
void drawEnglish(QPainter& p) {
    // The field covers rows 2–13. The clip keeps the 3-pixel diagonals from painting above or
    // below it.
    const QRect field(0, 2, kSize, 12);
    p.fillRect(field, QColor(0x01, 0x21, 0x69));
    p.setClipRect(field);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 3));
    // bottomRight() is (15, 13), so the extra pixel carries each diagonal to the field's outer
    // corner.
    p.drawLine(field.topLeft(), field.bottomRight() + QPoint(1, 1));
    p.drawLine(field.bottomLeft() + QPoint(0, 1), field.topRight() + QPoint(1, 0));
    p.setPen(QPen(QColor(0xC8, 0x10, 0x2E), 1));
    p.drawLine(field.topLeft(), field.bottomRight() + QPoint(1, 1));
    p.drawLine(field.bottomLeft() + QPoint(0, 1), field.topRight() + QPoint(1, 0));
    // Antialiasing is switched off again so the straight crosses keep sharp pixel edges: 4-pixel
    // white bars with 2-pixel red centres.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(0, 6, kSize, 4, Qt::white);
    p.fillRect(6, 2, 4, 12, Qt::white);
    p.fillRect(0, 7, kSize, 2, QColor(0xC8, 0x10, 0x2E));
    p.fillRect(7, 2, 2, 12, QColor(0xC8, 0x10, 0x2E));
}

} // namespace

QPixmap languagePicture(int languageFlag) {
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    if (languageFlag == 0)
        drawRussian(painter);
    else
        drawEnglish(painter);
    return picture;
}

} // namespace okran
