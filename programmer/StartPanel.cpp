#include "StartPanel.h"

#include "RecentFiles.h"
#include "TForm1.h"

#include <QAction>
#include <QBoxLayout>
#include <QCommandLinkButton>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>

namespace okran {

namespace {

QGroupBox* group(const char* name) {
    auto* box = new QGroupBox;
    box->setObjectName(QLatin1String(name));
    return box;
}

// The path a recent entry keeps, read back from its button.
const char* const kPathProperty = "recentPath";

} // namespace

StartPanel::StartPanel(TForm1& form, RecentFiles& recentFiles)
    : form_(form), recentFiles_(recentFiles) {
    setObjectName(QStringLiteral("StartPanel"));

    auto* hint = new QLabel;
    hint->setObjectName(QStringLiteral("StartHint"));
    hint->setWordWrap(true);

    // A button per item of Commands > Read chip, so the panel offers what the menu offers.
    QGroupBox* readGroup = group("StartReadGroup");
    auto* reads = new QHBoxLayout(readGroup);
    for (QAction* item : form_.MCmd_Read->actions()) {
        QPushButton* button =
            commandButton(qPrintable(QStringLiteral("Start") + item->objectName()), item, true);
        button->setText(item->text());
        reads->addWidget(button);
        readButtons_.push_back(button);
    }
    reads->addStretch(1);

    QGroupBox* fileGroup = group("StartFileGroup");
    auto* files = new QHBoxLayout(fileGroup);
    openButton = commandButton("StartOpen", form_.AOpen, false);
    newButton = commandButton("StartNew", form_.ANew, false);
    files->addWidget(openButton);
    files->addWidget(newButton);
    files->addStretch(1);

    QGroupBox* recentGroup = group("StartRecentGroup");
    auto* recentColumn = new QVBoxLayout(recentGroup);
    // In a scroll area: ten entries fit any height, and a long path is cut at the panel's edge
    // (its tooltip has it whole) instead of widening the window.
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* entries = new QWidget;
    recentList_ = new QVBoxLayout(entries);
    recentList_->setContentsMargins(0, 0, 0, 0);
    recentList_->setSpacing(0);
    noRecentFiles_ = new QLabel;
    noRecentFiles_->setObjectName(QStringLiteral("StartNoRecentFiles"));
    noRecentFiles_->setWordWrap(true);
    noRecentFiles_->setEnabled(false); // greyed: it says what will be here
    recentList_->addWidget(noRecentFiles_);
    recentList_->addStretch(1);
    scroll->setWidget(entries);
    recentColumn->addWidget(scroll);

    auto* commands = new QVBoxLayout;
    commands->addWidget(readGroup);
    commands->addWidget(fileGroup);
    commands->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addLayout(commands, 2);
    row->addWidget(recentGroup, 3);
    auto* panel = new QVBoxLayout(this);
    panel->setContentsMargins(12, 8, 12, 8);
    panel->addWidget(hint);
    panel->addLayout(row, 1);

    // Under the progress bar, taking the room the page takes while it shows.
    if (auto* column = qobject_cast<QBoxLayout*>(form_.CGauge1->parentWidget()->layout()))
        column->insertWidget(column->indexOf(form_.CGauge1) + 1, this, 1);
    pages_ = form_.PageControl1;
    window_ = &form_;
    pages_->installEventFilter(this);
    window_->installEventFilter(this);
    connect(&recentFiles_, &RecentFiles::changed, this, &StartPanel::listRecentFiles);
    listRecentFiles();
    setHidden(!form_.PageControl1->isHidden());
}

QPushButton* StartPanel::commandButton(const char* name, QAction* action, bool hideWhenOff) {
    auto* button = new QPushButton;
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(96, 32);
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    auto follow = [button, action, hideWhenOff] {
        if (hideWhenOff)
            button->setHidden(!action->isEnabled());
        else
            button->setEnabled(action->isEnabled());
    };
    connect(action, &QAction::changed, button, follow);
    follow();
    return button;
}

std::vector<QPushButton*> StartPanel::recentButtons() const {
    std::vector<QPushButton*> buttons;
    for (int i = 0; i < recentList_->count(); ++i)
        if (auto* button = qobject_cast<QPushButton*>(recentList_->itemAt(i)->widget()))
            buttons.push_back(button);
    return buttons;
}

void StartPanel::listRecentFiles() {
    for (QPushButton* button : recentButtons()) {
        recentList_->removeWidget(button);
        button->hide();
        button->deleteLater();
    }
    const QStringList files = recentFiles_.files();
    int index = 0;
    for (const QString& path : files) {
        auto* button = new QCommandLinkButton;
        button->setObjectName(QStringLiteral("StartRecentFile%1").arg(++index));
        // An '&' in a name is a character, not an Alt letter.
        button->setText(QFileInfo(path).fileName().replace(QLatin1Char('&'), QStringLiteral("&&")));
        button->setDescription(QDir::toNativeSeparators(path));
        button->setToolTip(QDir::toNativeSeparators(path));
        button->setProperty(kPathProperty, path);
        // Through the recent list's own way of opening, as its menu entry opens it.
        connect(button, &QPushButton::clicked, this, [this, path] { recentFiles_.open(path); });
        recentList_->insertWidget(index - 1, button);
        button->show(); // shows with the panel, also when added while the panel shows
    }
    noRecentFiles_->setHidden(!files.isEmpty());
    showFilesPresent();
}

void StartPanel::showFilesPresent() {
    for (QPushButton* button : recentButtons())
        button->setEnabled(QFileInfo(button->property(kPathProperty).toString()).isFile());
}

bool StartPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pages_) {
        if (event->type() == QEvent::ShowToParent) hide();
        if (event->type() == QEvent::HideToParent) {
            showFilesPresent();
            show();
        }
    }
    // A file may have gone or come back while the user was elsewhere.
    if (watched == window_ && event->type() == QEvent::WindowActivate) showFilesPresent();
    return QWidget::eventFilter(watched, event);
}

} // namespace okran
