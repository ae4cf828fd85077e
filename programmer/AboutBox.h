#pragma once
// The about box: what the program is, its version and the makers' web site and mail address.

#include <QDialog>

class QLabel;
class QPushButton;

namespace okran {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox(int languageFlag, QWidget* parent = nullptr);

    // The first four characters of the program's version, as the version label shows it.
    static QString versionText();

    QLabel* ProgramIcon = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* Label1 = nullptr; // web link
    QLabel* Label3 = nullptr; // mail link
    QLabel* Label2 = nullptr; // the makers
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr; // version
    QPushButton* OKButton = nullptr;

    static const char* const kWebAddress;
    static const char* const kMailAddress;

private:
    void FormShow(int languageFlag);
};

} // namespace okran
