// The language list, the sound switch and the about box of the main window.
#include "AboutBox.h"
#include "FindBar.h"
#include "IniSettings.h"
#include "LanguagePictures.h"
#include "QtTexts.h"
#include "RecentFiles.h"
#include "TForm1.h"
#include "WindowTexts.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>

namespace okran {

void TForm1::ComboBox1Change(int index) {
    LanguageFlag = index == 0 ? 0 : 1;
    ApplyLanguage();
    writeIniInt(QStringLiteral("lang.ini"), QStringLiteral("language"), QStringLiteral("selected"),
                LanguageFlag);
}

void TForm1::ApplyLanguage() {
    useQtTexts(LanguageFlag == 0); // Qt's buttons and dialogs speak the same language
    applyWindowTexts(this, LanguageFlag);
    showConversionCaptions();
    showDocumentTitle(); // the file shown and its modified mark stay; the caption follows
    recentFiles_->setLanguage(LanguageFlag);
    FindBar1->setLanguage(LanguageFlag);
    Image1->setPixmap(languagePicture(LanguageFlag));
    // The page's captions, headers and hints in the new language; the model is only read.
    refreshActivePage();
    StatusText->setText(statusTexts_[LanguageFlag == 0 ? 0 : 1]);
    StatusText->setToolTip(StatusText->text());
    showStatusFields();
}

void TForm1::N2Click() {
    SoundEnabled = N2->isChecked();
}

void TForm1::N6Click() {
    TAboutBox box(LanguageFlag, this);
    box.exec();
}

} // namespace okran
