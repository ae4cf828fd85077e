// The window's title: the caption of the form, after the name of the file shown (its name only,
// not its folder) and the modified mark "*" while the model holds changes no file has.
#include "RecentFiles.h"
#include "TForm1.h"
#include "WindowTexts.h"

#include <QFileInfo>

namespace okran {

void TForm1::setCaptionFileName(const QString& fileName) {
    shownFileName_ = fileName;
    if (!fileName.isEmpty()) recentFiles_->add(fileName);
    showDocumentTitle();
    showStatusFields();
}

void TForm1::showDocumentTitle() {
    const QString caption = windowText("TForm1", LanguageFlag);
    if (shownFileName_.isEmpty()) {
        setWindowModified(false);
        setWindowTitle(caption);
        return;
    }
    // "[*]" is Qt's place of the modified mark; one in the name is doubled to show as it is.
    QString name = QFileInfo(shownFileName_).fileName();
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(name + QStringLiteral("[*] \u2014 ") + caption);
    setWindowModified(DataModified);
}

void TForm1::showModifiedMark(bool modified) {
    // Only a title with a file name has the mark's place.
    if (!shownFileName_.isEmpty()) setWindowModified(modified);
}

} // namespace okran
