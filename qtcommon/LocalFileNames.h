#pragma once
// File names as the system gives them are bytes. Qt reads them as UTF-8 and turns every byte
// that is no UTF-8 into U+FFFD, so a name in another code page (cp1251 from a Windows share)
// would name another file once turned back into bytes. These keep each such byte as a lone
// surrogate U+DC80..U+DCFF, so a name survives the trip into a QString and back.

#include <QByteArray>
#include <QString>

namespace okran {

QString fileNameFromLocal(const QByteArray& name);
QByteArray localFileName(const QString& name);

} // namespace okran
