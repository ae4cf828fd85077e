/*
 * Builds the merge window in code, drives a MergeSession from its buttons and lists, and reports
 * each step in the status bar and caption in the chosen language. A block is opened through
 * Prompts, loaded by the session and shown with its key count. Once the session has merged both
 * blocks, showMerge fills the offer list and turns Write on. Write asks for a path, confirms an
 * overwrite and writes the chosen offer's record. The status line is rebuilt from step_, stepFile_
 * and stepBlock_, so a language change can retell the current step without redoing it.
 */
#include "MergeWindow.h"

#include "IniSettings.h"
#include "MergeTexts.h"
#include "QtTexts.h"
#include "WindowPlacement.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

namespace okran::combine {

namespace {

// The version shown in the caption is cut to eight characters.
constexpr int kVersionLength = 8;
constexpr int kButtonHeight = 39;
constexpr int kListWidth = 145;
// The type lists grow with the window from 145 up to twice that, 290 pixels.
constexpr int kWidestList = 2 * kListWidth;
constexpr int kCountWidth = 80;
// Where the window first appears; its size follows its contents.
constexpr QPoint kStartPosition{372, 240};
// Its size, position and maximised state from one run to the next.
const char* const kSettingsFile = "okran_combine.ini";

// Sets the object name and returns the same pointer, so a control can be created and named in one
// expression.
template <class Widget> Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Hidden controls keep their room, so the window does not jump when they appear.
void keepRoomWhenHidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

// A read-only box that shows only the numbers the window writes into it.
QLineEdit* countField(QWidget* parent, const char* name, int width) {
    auto* edit = named(new QLineEdit(parent), name);
    edit->setReadOnly(true);
    edit->setFixedWidth(width); // a count keeps its size in a wider window
    return edit;
}

// Object names for one block's controls, in the order BlockControls holds them.
struct BlockNames {
    const char *group, *button, *label, *list, *info, *countLabel, *count;
};
// Index 0 is the first block and index 1 the second; the names match the TForm1 members that
// buildControls stores each control in.
constexpr BlockNames kBlockNames[MergeSession::kBlocks] = {
    {"GroupBox1", "Button1", "Label1", "ComboBox1", "GroupBox3", "Label3", "Edit1"},
    {"GroupBox2", "Button2", "Label2", "ComboBox2", "GroupBox4", "Label5", "Edit3"},
};

// The controls makeBlock creates; each has a Qt parent, the block's group or its information
// group, which deletes it.
struct BlockControls {
    QGroupBox* group;
    QPushButton* button;
    QLabel* label;
    QComboBox* list;
    QGroupBox* info;
    QLabel* countLabel;
    QLineEdit* count;
};

// One block's group: its open button, its type list and the information group with its count.
BlockControls makeBlock(QWidget* parent, const BlockNames& names) {
    BlockControls c{};
    c.group = named(new QGroupBox(parent), names.group);
    c.button = named(new QPushButton(c.group), names.button);
    c.label = named(new QLabel(c.group), names.label);
    c.list = named(new QComboBox(c.group), names.list);
    c.list->setMinimumWidth(kListWidth);
    c.list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    c.list->setMaximumWidth(kWidestList);
    // The entries follow kBlockTypeNames in order, so an entry's index is its ControllerType:
    // loadBlock takes currentIndex() as the type, and blockTypeOfName's result is set back as an
    // index.
    for (const char* name : kBlockTypeNames)
        c.list->addItem(QString::fromUtf8(name));
    c.list->setCurrentIndex(0);
    c.info = named(new QGroupBox(c.group), names.info);
    c.countLabel = named(new QLabel(c.info), names.countLabel);
    c.count = countField(c.info, names.count, kCountWidth);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(c.button);
    buttonRow->addStretch(1);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(c.label);
    // Stretch factor 1 lets the list take the row's spare width, within its minimum and maximum.
    typeRow->addWidget(c.list, 1);
    typeRow->addStretch(0);
    auto* infoRow = new QHBoxLayout(c.info);
    infoRow->addWidget(c.countLabel);
    infoRow->addWidget(c.count);
    infoRow->addStretch(1);
    auto* column = new QVBoxLayout(c.group);
    column->addLayout(buttonRow);
    column->addLayout(typeRow);
    // The stretch pushes the information group to the bottom of the block's group.
    column->addStretch(1);
    column->addWidget(c.info);
    // Hidden until the block loads; openBlockFile shows it and Button3Click hides it again.
    c.info->hide();
    keepRoomWhenHidden(c.info);
    return c;
}

// Table entries are UTF-8, so every window text goes through this.
QString q(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

// The controls are built first, because restoring the placement and applyLanguage both work on
// them.
TForm1::TForm1(Prompts& prompts, QWidget* parent) : QMainWindow(parent), prompts_(prompts) {
    setObjectName(QStringLiteral("Form1"));
    buildControls();
    if (!restoreWindowPlacement(*this, q(kSettingsFile))) move(kStartPosition);
    setAcceptDrops(true);

    // Only a stored 0 selects Russian; any other number, including the fallback 1 passed here,
    // selects English.
    language_ = readIniInt(q(kLanguageFile), q(kLanguageSection), q(kLanguageKey), 1) == 0
                    ? Language::Russian
                    : Language::English;
    // A version such as "1.2.3-rc.4" shows as "1.2.3-rc".
    version_ = QStringLiteral(OKRAN_VERSION).left(kVersionLength);
    {
        // The blocker keeps this setCurrentIndex from calling ComboBox4Change, which would write
        // the language file back during start-up; applyLanguage is called once below instead.
        const QSignalBlocker quiet(ComboBox4);
        ComboBox4->setCurrentIndex(static_cast<int>(language_));
    }
    applyLanguage();
}

void TForm1::buildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);

    const BlockControls block1 = makeBlock(central, kBlockNames[0]);
    const BlockControls block2 = makeBlock(central, kBlockNames[1]);
    // The per-block controls are copied into the named members that the rest of the window uses.
    GroupBox1 = block1.group;
    Button1 = block1.button;
    Label1 = block1.label;
    ComboBox1 = block1.list;
    GroupBox3 = block1.info;
    Label3 = block1.countLabel;
    Edit1 = block1.count;
    GroupBox2 = block2.group;
    Button2 = block2.button;
    Label2 = block2.label;
    ComboBox2 = block2.list;
    GroupBox4 = block2.info;
    Label5 = block2.countLabel;
    Edit3 = block2.count;

    // Holds the offer list and the merged total; it stays hidden until showMerge, and
    // keepRoomWhenHidden reserves its space.
    Panel1 = named(new QFrame(central), "Panel1");
    Panel1->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    Label7 = named(new QLabel(Panel1), "Label7");
    ComboBox3 = named(new QComboBox(Panel1), "ComboBox3");
    ComboBox3->setMinimumWidth(kListWidth);
    ComboBox3->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ComboBox3->setMaximumWidth(kWidestList);
    Label4 = named(new QLabel(Panel1), "Label4");
    Edit2 = countField(Panel1, "Edit2", kCountWidth);
    auto* panelGrid = new QGridLayout(Panel1);
    panelGrid->addWidget(Label7, 0, 0, Qt::AlignRight);
    panelGrid->addWidget(ComboBox3, 0, 1);
    panelGrid->addWidget(Label4, 1, 0, Qt::AlignRight);
    panelGrid->addWidget(Edit2, 1, 1, Qt::AlignLeft);
    panelGrid->setColumnStretch(1, 3);
    panelGrid->setColumnStretch(2, 1); // the room the list does not take
    Panel1->hide();
    keepRoomWhenHidden(Panel1);

    Button4 = named(new QPushButton(central), "Button4");
    // Write stays off until showMerge finds an offer or the user picks one.
    Button4->setEnabled(false);
    Button3 = named(new QPushButton(central), "Button3");
    for (QPushButton* button : {Button4, Button3})
        button->setMinimumHeight(kButtonHeight);
    Label9 = named(new QLabel(central), "Label9");
    ComboBox4 = named(new QComboBox(central), "ComboBox4");
    // Entries are added in kLanguageNames order, so an entry's index is its Language value.
    for (const char* name : kLanguageNames)
        ComboBox4->addItem(q(name));
    Label8 = named(new QLabel(central), "Label8");
    Label6 = named(new FeedbackLabel(central), "Label6");
    Label6->setText(q(text::kFeedbackAddress));

    auto* languageColumn = new QVBoxLayout;
    languageColumn->setSpacing(2);
    languageColumn->addWidget(Label9);
    languageColumn->addWidget(ComboBox4);
    auto* commandRow = new QHBoxLayout;
    commandRow->addWidget(Button4);
    commandRow->addWidget(Button3);
    commandRow->addLayout(languageColumn);
    auto* feedbackRow = new QHBoxLayout;
    feedbackRow->addStretch(1);
    feedbackRow->addWidget(Label8);
    feedbackRow->addWidget(Label6);
    auto* commands = new QVBoxLayout;
    commands->addLayout(commandRow);
    commands->addStretch(1);
    commands->addLayout(feedbackRow);

    auto* blocks = new QHBoxLayout;
    blocks->addWidget(GroupBox1, 1);
    blocks->addWidget(GroupBox2, 1);
    // A larger window widens the blocks and the offers with their type lists, up to a width
    // that still reads as a list; the commands keep their size, the room left is underneath.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Panel1, 1);
    bottom->addLayout(commands);
    auto* page = new QVBoxLayout(central);
    page->addLayout(blocks);
    page->addLayout(bottom);
    page->addStretch(1);

    // The status text is kept in a label stretched across the bar; setStatusText and statusText
    // work only on this label.
    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    statusLabel_ = new QLabel(StatusBar1);
    StatusBar1->addWidget(statusLabel_, 1);
    setStatusBar(StatusBar1);

    // Both open buttons share one slot, which tells the blocks apart by sender().
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    // Only the user's picks count; filling the list after a merge is no pick.
    connect(ComboBox3, &QComboBox::activated, this, &TForm1::ComboBox3Change);
    // This fires on any index change, not only on the user's picks, which is why the constructor
    // blocks it while setting the stored language.
    connect(ComboBox4, &QComboBox::currentIndexChanged, this, &TForm1::ComboBox4Change);
    connect(Label6, &FeedbackLabel::clicked, this, &TForm1::Label6Click);
}

QString TForm1::statusText() const {
    return statusLabel_->text();
}

void TForm1::setStatusText(const QString& text) {
    statusLabel_->setText(text);
}

// After a merge, no offer means the overflow text; otherwise the total, plus the ZEB-64 chip note
// when the total needs its larger chip.
QString TForm1::stepStatus() const {
    const WindowTexts& t = windowTexts(language_);
    switch (step_) {
    case Step::Start:
        return q(t.status);
    case Step::BlockLoaded:
        // Blocks are 0 and 1 internally and are shown as 1 and 2. Loading block 1 from keys2.okr
        // gives "Block N2 loaded: keys2.okr" in English.
        return q(t.blockLoadedStatus).arg(stepBlock_ + 1).arg(stepFile_);
    case Step::Merged: {
        if (session_.offers().empty()) return q(t.overflow);
        const QString merged = q(t.mergedStatus).arg(session_.mergedTotal());
        if (!zeb64NeedsItsLargerChip(session_.mergedTotal())) return merged;
        return merged + QStringLiteral(". ") + q(t.zeb64Chip);
    }
    case Step::Written:
        return q(t.writtenStatus).arg(stepFile_);
    }
    return {};
}

void TForm1::showStep(Step step, const QString& file, int block) {
    step_ = step;
    stepFile_ = file;
    stepBlock_ = block;
    setStatusText(stepStatus());
}

// With a.okr and b.bin loaded, the caption reads "a.okr + b.bin — " followed by the title and "
// v." with the version. An unloaded block's empty name is left out, and with none loaded only the
// title shows.
QString TForm1::caption() const {
    const QString title = q(windowTexts(language_).title) + QStringLiteral(" v.") + version_;
    QStringList names;
    for (const QString& name : blockFiles_)
        if (!name.isEmpty()) names << name;
    if (names.isEmpty()) return title;
    return names.join(QStringLiteral(" + ")) + QStringLiteral(" \u2014 ") + title;
}

// Any block other than 0 gets the second list.
QComboBox* TForm1::blockTypeList(int block) const {
    return block == 0 ? ComboBox1 : ComboBox2;
}

void TForm1::applyLanguage() {
    useQtTexts(language_ == Language::Russian); // Qt's buttons and dialogs speak it too
    const WindowTexts& t = windowTexts(language_);
    setWindowTitle(caption());
    Label9->setText(q(t.languageLabel));
    Button4->setText(q(t.writeButton));
    Button3->setText(q(t.resetButton));
    Button3->setToolTip(q(t.resetHint));
    // The status is retold from the stored step, not reset to the start.
    setStatusText(stepStatus());
    Button1->setText(q(t.openButton));
    Button2->setText(q(t.openButton));
    Button1->setToolTip(q(t.openHint1));
    Button2->setToolTip(q(t.openHint2));
    Label1->setText(q(t.blockType));
    Label2->setText(q(t.blockType));
    Label8->setText(q(t.feedback));
    GroupBox1->setTitle(q(t.block1));
    GroupBox2->setTitle(q(t.block2));
    for (QGroupBox* info : {GroupBox3, GroupBox4})
        info->setTitle(q(t.information));
    for (QLabel* label : {Label3, Label5})
        label->setText(q(t.keyCountLabel));
    for (QLineEdit* count : {Edit1, Edit3})
        count->setToolTip(q(t.keyCountHint));
    Label7->setText(q(t.offersLabel));
    Label4->setText(q(t.totalLabel));
    Button4->setToolTip(q(t.writeHint));
    Label6->setToolTip(q(t.feedbackHint));
}

void TForm1::ComboBox4Change(int index) {
    // Qt reports -1 when the list has no current entry; there is nothing to apply then.
    if (index < 0) return;
    language_ = static_cast<Language>(index);
    applyLanguage();
    // The saved number is the list index, which the constructor reads back as the language.
    writeIniInt(q(kLanguageFile), q(kLanguageSection), q(kLanguageKey), index);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // The placement is saved before the base handler runs.
    saveWindowPlacement(*this, q(kSettingsFile));
    QMainWindow::closeEvent(event);
}

void TForm1::Label6Click() {
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + q(text::kFeedbackAddress)));
}

// Only the two open buttons are connected here, so any sender other than Button2 counts as block
// 0.
void TForm1::Button1Click() {
    QPushButton* pressed = qobject_cast<QPushButton*>(sender());
    const int block = pressed == Button2 ? 1 : 0;
    // The language selector turns off as soon as a file dialog opens, even if it is cancelled;
    // only Clear turns it back on.
    ComboBox4->setEnabled(false);

    const WindowTexts& t = windowTexts(language_);
    Prompts::FileDialog dialog;
    dialog.caption = q(t.openDialogTitle);
    dialog.folder = QStringLiteral(".");
    dialog.filters = {q(t.dataFileFilter), q(t.rawImageFilter)};
    dialog.defaultSuffix = q(text::kDataFileSuffix);
    const Prompts::FileChoice choice = prompts_.openFile(dialog);
    if (choice.cancelled()) return;
    // The filter still chosen when the dialog closes decides the source. It is compared with the
    // filter text in the current language, and any filter other than the raw image one means a
    // data file.
    openBlockFile(block, choice.path,
                  choice.filter == q(t.rawImageFilter) ? BlockSource::RawImage
                                                       : BlockSource::DataFile);
}

void TForm1::openBlockFile(int block, const QString& path, BlockSource source) {
    QPushButton* pressed = block == 0 ? Button1 : Button2;
    // A file that cannot be loaded is reported and may be chosen again; the program goes on.
    const WindowTexts& t = windowTexts(language_);
    const QString information = q(t.information);
    // A path that does not exist is reported as an open error before the session is touched, and
    // the button stays on.
    if (!QFileInfo::exists(path)) {
        prompts_.message(information, q(t.cannotOpen), Prompts::Icon::Information);
        return;
    }
    // The button is off during the load and stays off once the block is in, so a loaded block
    // cannot be replaced until Clear.
    pressed->setEnabled(false);
    QComboBox* typeList = blockTypeList(block);
    // QFile::encodeName gives the path in the local file-name encoding for the session's
    // std::string interface. The list's index is passed as the controller type, which only raw
    // images use.
    const BlockLoad load = session_.loadBlock(block, QFile::encodeName(path).toStdString(), source,
                                              typeList->currentIndex());
    if (!load) {
        // CannotRead gets the read error text; any other failure gets the open error text.
        const char* text = load.status == BlockLoadStatus::CannotRead ? t.cannotRead : t.cannotOpen;
        prompts_.message(information, q(text), Prompts::Icon::Information);
        pressed->setEnabled(true);
        return;
    }
    blockFiles_[block] = QFileInfo(path).fileName();
    setWindowTitle(caption());
    // A data file's stored type name moves the list to the matching block type, ignoring case. An
    // unknown name leaves the list as it was, and a raw image keeps the type the user chose.
    if (source == BlockSource::DataFile) {
        if (const auto type = blockTypeOfName(load.storedTypeName))
            typeList->setCurrentIndex(*type);
    }
    (block == 0 ? GroupBox3 : GroupBox4)->show();
    (block == 0 ? Edit1 : Edit3)->setText(QString::number(load.count));
    // The load step is shown first; if this load completed the merge, showMerge replaces it with
    // the merge step.
    showStep(Step::BlockLoaded, blockFiles_[block], block);
    if (session_.isMerged()) showMerge();
}

void TForm1::showMerge() {
    Panel1->show();
    Edit2->setText(QString::number(session_.mergedTotal()));
    // The blocker keeps clear() and setCurrentIndex from emitting signals while the list is
    // refilled.
    const QSignalBlocker quiet(ComboBox3);
    ComboBox3->clear();
    // stepStatus asks the session for the offers itself, so showing the step before the list is
    // filled is enough.
    showStep(Step::Merged);
    const auto offers = session_.offers();
    // With no offer, the list stays empty and disabled, and Write is not turned on.
    if (offers.empty()) {
        ComboBox3->setEnabled(false);
        return;
    }
    // The first block's own type comes first when it holds the total; else the roomiest.
    int selected = 0;
    // If the offered types are 3 and 5 and the first block's list is at index 5, selected becomes
    // 1. When none matches, entry 0 stays selected.
    for (std::size_t i = 0; i < offers.size(); ++i) {
        ComboBox3->addItem(q(offers[i]->name));
        if (offers[i]->type == ComboBox1->currentIndex()) selected = static_cast<int>(i);
    }
    // A merge that fits undoes what an earlier overflow did to the list.
    ComboBox3->setEnabled(true);
    ComboBox3->setCurrentIndex(selected);
    Button4->setEnabled(true);
}

// Any pick turns Write on again, so the same merge can be written for another type after a write
// has turned it off.
void TForm1::ComboBox3Change() {
    Button4->setEnabled(true);
}

void TForm1::Button4Click() {
    // The offers come again from the same session call that filled the list, so the list index
    // addresses the same entry.
    const auto offers = session_.offers();
    const int index = ComboBox3->currentIndex();
    // An empty list gives -1, and nothing happens.
    if (index < 0 || index >= static_cast<int>(offers.size())) return;
    const OutputType& choice = *offers[index];

    const WindowTexts& t = windowTexts(language_);
    Prompts::FileDialog dialog;
    dialog.folder = QStringLiteral(".");
    dialog.fileName = q(choice.name);
    dialog.filters = {q(t.resultFilter)};
    dialog.defaultSuffix = q(text::kDataFileSuffix);
    QString path;
    // Repeats until the path is new or the user agrees to overwrite it; an empty path from a
    // cancelled dialog ends the write.
    for (;;) {
        path = prompts_.saveFile(dialog).path;
        if (path.isEmpty()) return;
        if (!QFileInfo::exists(path)) break;
        // Answering No goes back to the save dialog rather than ending the write.
        if (prompts_.ask(QString(), q(t.overwrite), Prompts::Icon::Question,
                         Prompts::Buttons::YesNo) == Prompts::Answer::Yes)
            break;
    }
    // A failed write leaves Write on and the status unchanged.
    if (!session_.writeResult(choice, QFile::encodeName(path).toStdString())) {
        prompts_.message(q(t.information), q(t.cannotCreate), Prompts::Icon::Information);
        return;
    }
    Button4->setEnabled(false);
    // The status and the message show the path with the platform's separators.
    showStep(Step::Written, QDir::toNativeSeparators(path));
    prompts_.message(q(t.information), q(t.written).arg(QDir::toNativeSeparators(path)),
                     Prompts::Icon::Information);
}

// Returns the session and every block and result control to their starting state and turns the
// language selector back on; the language itself is kept.
void TForm1::Button3Click() {
    session_.reset();
    GroupBox3->hide();
    GroupBox4->hide();
    Button1->setEnabled(true);
    Button2->setEnabled(true);
    // The type lists go back to their first entry, as makeBlock left them.
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
    Edit2->setText(QStringLiteral("0"));
    Panel1->hide();
    Button4->setEnabled(false);
    ComboBox4->setEnabled(true);
    // With the file names cleared, caption() gives only the title and version.
    blockFiles_ = {};
    setWindowTitle(caption());
    showStep(Step::Start);
}

} // namespace okran::combine
