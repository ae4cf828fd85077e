#pragma once
// The colours of the table or master-key field that receives the next key presented or typed:
// its frame and current cell, or the field's background.

#include <QColor>

namespace okran {

inline const QColor kReceiverColour(0x1f, 0x6f, 0xd0);
inline const QColor kReceiverText(Qt::white);

} // namespace okran
