#include "LocalFileNames.h"

namespace okran {

namespace {

constexpr char16_t kEscapeBase = 0xDC00; // a byte b >= 0x80 that is no UTF-8 becomes 0xDC00 + b

bool isEscapedByte(QChar c) {
    return c.unicode() >= kEscapeBase + 0x80 && c.unicode() <= kEscapeBase + 0xFF;
}

// The length of the well-formed UTF-8 sequence at `p` (no overlong forms, no surrogates,
// nothing above U+10FFFF), or 0 when there is none.
int utf8SequenceLength(const unsigned char* p, qsizetype left) {
    const unsigned char lead = p[0];
    if (lead < 0x80) return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (left < length || p[1] < low || p[1] > high) return 0;
    for (int i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF) return 0;
    return length;
}

} // namespace

QString fileNameFromLocal(const QByteArray& name) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.constData());
    QString text;
    for (qsizetype i = 0; i < name.size();) {
        const int length = utf8SequenceLength(bytes + i, name.size() - i);
        if (length == 0) {
            text += QChar(static_cast<char16_t>(kEscapeBase + bytes[i]));
            ++i;
            continue;
        }
        text += QString::fromUtf8(name.constData() + i, length);
        i += length;
    }
    return text;
}

QByteArray localFileName(const QString& name) {
    QByteArray bytes;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            bytes += QStringView(name).mid(i, 2).toUtf8();
            ++i;
        } else if (isEscapedByte(c)) {
            bytes += static_cast<char>(c.unicode() - kEscapeBase);
        } else {
            bytes += QStringView(name).mid(i, 1).toUtf8();
        }
    }
    return bytes;
}

} // namespace okran
