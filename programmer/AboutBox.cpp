/*
 * Builds the fixed-size about dialog: a sunken white panel with the program icon, a description,
 * the web and mail links, the makers' line and the version, plus an OK button that accepts the
 * dialog. The constructor creates and lays out the widgets, then calls FormShow to fill the texts
 * that depend on the language flag (0 Russian, any other value English). The constructor's Label4
 * and Label5 texts are therefore only placeholders and are replaced at once. The two links are
 * labels built by linkLabel, and a click opens their target through the desktop services.
 */
#include "AboutBox.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace okran {

const char* const TAboutBox::kWebAddress = "https://okran.example.org";
const char* const TAboutBox::kMailAddress = "support@okran.example.org";

namespace {

// Gives the label an object name so it can be looked up by name, as findChild does, and returns it
// so creation and naming fit in one assignment.
QLabel* named(QLabel* label, const char* name) {
    label->setObjectName(QLatin1String(name));
    return label;
}

// A label that opens `url` when clicked.
QLabel* linkLabel(const char* name, const QString& caption, const QString& url,
                  const QString& color, bool underlined) {
    auto* label = named(new QLabel, name);
    // The caption is HTML-escaped so its characters show as plain text inside the anchor, while
    // the color and underline arrive as an inline style on the anchor.
    label->setText(QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:%3\">%4</a>")
                       .arg(url, color,
                            underlined ? QStringLiteral("underline") : QStringLiteral("none"),
                            caption.toHtmlEscaped()));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The label does not open links itself, so a click only emits linkActivated, and the handler
    // connected next opens the link with QDesktopServices.
    label->setOpenExternalLinks(false);
    QObject::connect(label, &QLabel::linkActivated,
                     [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

} // namespace

QString TAboutBox::versionText() {
    // Takes the first four characters, so a version text such as "2.16.3" shows as "2.16". A text
    // shorter than four characters is shown whole.
    return QStringLiteral(OKRAN_VERSION).left(4);
}

TAboutBox::TAboutBox(int languageFlag, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAboutBox"));
    // The dialog is not deleted when it closes, so the object stays alive for whoever holds it
    // after exec or close.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    // The panel fills its own background with a white window color and black text, so it stays
    // white whatever palette the style gives.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(white);

    ProgramIcon = named(new QLabel, "ProgramIcon");
    ProgramIcon->setPixmap(QIcon(QStringLiteral(":/icons/program.svg")).pixmap(48, 48));
    ProgramIcon->setFixedSize(48, 48);
    ProgramIcon->setScaledContents(true);
    StaticText1 = named(new QLabel, "StaticText1");
    StaticText1->setWordWrap(true);
    Label1 = linkLabel("Label1", QLatin1String(kWebAddress), QLatin1String(kWebAddress),
                       QStringLiteral("green"), true);
    Label3 = linkLabel("Label3", QLatin1String(kMailAddress),
                       QStringLiteral("mailto:") + QLatin1String(kMailAddress),
                       QStringLiteral("blue"), false);
    Label2 = named(new QLabel, "Label2");
    Label2->setWordWrap(true);
    Label4 = named(new QLabel(QStringLiteral("Версия")), "Label4");
    // This is a placeholder only: FormShow replaces it with versionText before the dialog is
    // shown.
    Label5 = named(new QLabel(QStringLiteral("2.16")), "Label5");
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);

    auto* top = new QHBoxLayout;
    top->addWidget(ProgramIcon, 0, Qt::AlignTop);
    top->addWidget(StaticText1, 1);
    auto* version = new QHBoxLayout;
    version->addWidget(Label4);
    version->addWidget(Label5);
    version->addStretch(1);
    // Giving the panel this layout makes it the parent of every widget and layout added to it
    // below.
    auto* inside = new QVBoxLayout(panel);
    inside->setContentsMargins(8, 8, 8, 8);
    inside->setSpacing(4);
    inside->addLayout(top);
    inside->addWidget(Label1);
    inside->addWidget(Label3);
    inside->addWidget(Label2);
    inside->addStretch(1);
    inside->addLayout(version);

    OKButton = new QPushButton(QStringLiteral("OK"));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->addWidget(panel, 1);
    outer->addWidget(OKButton, 0, Qt::AlignHCenter);
    // The layouts place the widgets, but the dialog keeps this one size and cannot be resized.
    setFixedSize(298, 218);

    FormShow(languageFlag);
}

// Sets each language-dependent text: a languageFlag of 0 picks Russian and any other value picks
// English. The version label is refilled here as well.
void TAboutBox::FormShow(int languageFlag) {
    Label5->setText(versionText());
    const bool russian = languageFlag == 0;
    StaticText1->setText(
        russian ? QStringLiteral("Программа USB-программатора OKRAN-KX21 для микросхем памяти "
                                 "домофонов \"OKRAN\".")
                : QStringLiteral("OKRAN-KX21 programmer for OKRAN doorphone memory chips."));
    Label2->setText(russian ? QStringLiteral("Разработка: команда OKRAN")
                            : QStringLiteral("Made by the OKRAN team"));
    // The links' hints: the Russian ones as the installers know them, and their English twins.
    Label1->setToolTip(russian ? QStringLiteral("сайт с информацией о домофонах")
                               : QStringLiteral("site with information about doorphones"));
    Label3->setToolTip(russian ? QStringLiteral("оправить письмо")
                               : QStringLiteral("send a letter"));
    Label4->setText(russian ? QStringLiteral("Версия") : QStringLiteral("Version"));
    setWindowTitle(russian ? QStringLiteral("О программе...") : QStringLiteral("About"));
}

} // namespace okran
