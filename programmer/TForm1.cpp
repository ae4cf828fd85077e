/*
 * Builds the programmer's main window and runs its life from start-up to close. The constructor
 * makes the transfer UI, the adapter link and the chip transfers in that order, because each takes
 * the ones before it. It then builds the menus, the tool bar and the client area before the
 * helpers that reach into them; the start panel, for one, reads the read menu, the open and new
 * actions, the progress bar and the page control. Actions carry the commands, and menu items and
 * tool buttons only trigger them and copy their enabled state. The type combo box picks one of
 * nine stacked pages, and the page and the status fields are both filled from a view that
 * describePage makes of the model.
 */
#include "TForm1.h"

#include "CommandStates.h"
#include "ControllerPage.h"
#include "EditHistory.h"
#include "FieldEditing.h"
#include "FindBar.h"
#include "IniSettings.h"
#include "LanguagePictures.h"
#include "LinkMessages.h"
#include "MenuShortcuts.h"
#include "PageEditing.h"
#include "PageView.h"
#include "RecentFiles.h"
#include "StartPanel.h"
#include "StatusHintCutter.h"
#include "WindowMessages.h"
#include "WindowTexts.h"
#include "WindowTransferUi.h"
#include "tables/PageKeys.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstring>

namespace okran {
namespace {

// Sheets are numbered 1 to 9 and sit at stack indices 0 to 8. The build loop and page() both rely
// on this count.
constexpr int kPageCount = 9;

// The tab page of each type; type 5 in its DS1995 form uses TabSheet6.
constexpr std::array<int, kTypeCount> kTypePage = {1, 1, 2, 3, 4, 5, 7, 8, 1, 1};

// The chosen language is kept in lang.ini, in section "language" under key "selected". startUp
// reads it with 1 as the fallback.
const QString kLanguageFile = QStringLiteral("lang.ini");
const QString kLanguageSection = QStringLiteral("language");
const QString kLanguageKey = QStringLiteral("selected");

// The action is parented to `owner`, so it lives as long as the form. Its object name is the one
// the handlers table and the command lists use for it.
QAction* makeAction(QObject* owner, const char* name) {
    auto* action = new QAction(owner);
    action->setObjectName(QLatin1String(name));
    return action;
}

// A menu item; when it runs an action, it follows the action's enabled state.
QAction* addItem(QMenu* menu, const char* name, const char* text, QAction* runs = nullptr) {
    // The text is UTF-8 in the source, so Cyrillic captions come through whole.
    QAction* item = menu->addAction(QString::fromUtf8(text));
    item->setObjectName(QLatin1String(name));
    if (runs) {
        // Triggering the item triggers `runs`. That way a menu item, a tool button and a start
        // panel button all reach the same handler.
        QObject::connect(item, &QAction::triggered, runs, [runs] { runs->trigger(); });
        QObject::connect(runs, &QAction::changed, item,
                         [item, runs] { item->setEnabled(runs->isEnabled()); });
        // Copies the state once here, because `changed` only fires on later changes.
        item->setEnabled(runs->isEnabled());
    }
    return item;
}

QMenu* addMenu(QWidget* parent, const char* name) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

QToolButton* makeToolButton(const char* name, const char* icon, const char* caption) {
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    // 38 pixels high, like the separators and Edit1, so every control on the tool bar row has the
    // same height.
    button->setFixedSize(39, 38);
    // The icon comes from the resources by name; for example "new" becomes ":/icons/new.svg".
    button->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon))));
    button->setIconSize(QSize(28, 28));
    // In icon-only style the caption is not drawn on the button.
    button->setText(QString::fromUtf8(caption));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    return button;
}

// A tool button that runs an action and follows its enabled state.
void bindToAction(QToolButton* button, QAction* action) {
    // Clicking triggers the action rather than calling its handler, so the action's own enabled
    // state and connections stay the single path.
    QObject::connect(button, &QToolButton::clicked, action, [action] { action->trigger(); });
    QObject::connect(action, &QAction::changed, button,
                     [button, action] { button->setEnabled(action->isEnabled()); });
    button->setEnabled(action->isEnabled());
}

QWidget* makeSeparator(const char* name) {
    auto* line = new QFrame;
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    // An 8 by 38 pixel sunken vertical line between groups of buttons.
    line->setFixedSize(8, 38);
    return line;
}

} // namespace

TForm1::TForm1(Prompts& prompts, const DiscoveryResult& discovery, StartOptions options)
    : prompts_(prompts), options_(std::move(options)) {
    // The record as the form holds it before start-up: every byte zero.
    std::memset(static_cast<void*>(&model_), 0, sizeof model_);
    // The form's object name is set first; the window texts and command lists reach their widgets
    // by object name.
    setObjectName(QStringLiteral("TForm1"));

    // The link reports to the transfer UI, and the chip transfers use both, so the three are made
    // in this order.
    transferUi_ = std::make_unique<WindowTransferUi>(*this);
    link_ = std::make_unique<AdapterLink>(*transferUi_, options_.timing);
    // While the link waits on the adapter, it calls this pump so the window keeps handling events.
    // The destructor clears it again, so the link cannot call into a form that is being torn down.
    link_->SetEventPump([this] { transferUi_->pump(*link_); });
    chips_ = std::make_unique<ChipTransfers>(*link_, *transferUi_, options_.imageFolder);

    buildMenus();
    buildToolBar();
    buildClientArea();
    // The editing helpers are made after the client area, whose pages they work on.
    editing_ = std::make_unique<PageEditing>(*this);
    fieldEditing_ = std::make_unique<FieldEditing>(*this);
    FindBar1 = new FindBar(*this);
    // Needs recentFiles_ from buildMenus, and MCmd_Read, AOpen, ANew, CGauge1 and PageControl1
    // from the build steps above.
    StartPanel1 = new StartPanel(*this, *recentFiles_);
    history_ = new EditHistory(*this);
    new MenuShortcuts(*this);
    // While the find bar is open, a key presented on the reader is looked for, not placed.
    link_->SetKeyHandler([this](const KeyPacket& packet) {
        // FindBar1 is checked because the destructor deletes it and sets it to null. With no find
        // bar, every presented key goes to PlaceKey.
        if (!FindBar1 || !FindBar1->takePresentedKey(packet.bytes))
            editing_->PlaceKey(packet.bytes);
    });
    // The Russian texts go on first. startUp then applies the language from lang.ini, but only
    // once the adapter question is settled.
    setFormTexts();
    loadWriteSettings();
    setAcceptDrops(true);
    // The form's command states are set here; startUp applies its own start states over them when
    // it reaches them.
    applyCommands(this, formCommands());
    placeAtStart();

    // startUp may return early, leaving started_ false when there is no adapter and the window is
    // not offline.
    startUp(discovery);
    // The edit history starts from the state start-up left, after the model's keys have been
    // cleared.
    history_->restart();
}

TForm1::~TForm1() {
    // The find bar watches the page control; it goes first, so the hide events of the
    // children's teardown never reach it while this form is half destroyed.
    delete FindBar1;
    // Set to null so the key handler no longer offers keys to the deleted bar.
    FindBar1 = nullptr;
    // Stops the polls, so no tick calls Poll during teardown.
    Timer1->stop();
    link_->SetEventPump({});
}

// All twelve actions exist before any menu item, tool button or start panel button is bound to
// them.
void TForm1::buildMenus() {
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));

    ANew = makeAction(this, "ANew");
    AOpen = makeAction(this, "AOpen");
    ASave = makeAction(this, "ASave");
    ASaveAs = makeAction(this, "ASaveAs");
    AClose = makeAction(this, "AClose");
    READ24c16 = makeAction(this, "READ24c16");
    READ24c64 = makeAction(this, "READ24c64");
    ReadDS1995 = makeAction(this, "ReadDS1995");
    ReadDS1996 = makeAction(this, "ReadDS1996");
    Write24c16 = makeAction(this, "Write24c16");
    Write24c64 = makeAction(this, "Write24c64");
    WriteDS1996 = makeAction(this, "WriteDS1996");

    // Each action's triggered signal runs one handler. The items below only trigger the actions.
    const std::pair<QAction*, void (TForm1::*)()> handlers[] = {
        {ANew, &TForm1::ANewExecute},
        {AOpen, &TForm1::AOpenExecute},
        {ASave, &TForm1::ASaveExecute},
        {ASaveAs, &TForm1::ASaveAsExecute},
        {AClose, &TForm1::ACloseExecute},
        {READ24c16, &TForm1::READ24c16Execute},
        {READ24c64, &TForm1::READ24c64Execute},
        {ReadDS1995, &TForm1::ReadDS1995Execute},
        {ReadDS1996, &TForm1::ReadDS1996Execute},
        {Write24c16, &TForm1::Write24c16Execute},
        {Write24c64, &TForm1::Write24c64Execute},
        {WriteDS1996, &TForm1::WriteDS1996Execute},
    };
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, handler);

    MFile = addMenu(this, "MFile");
    MFile_New = addItem(MFile, "MFile_New", "Новый", ANew);
    MFile_Open = addItem(MFile, "MFile_Open", "Открыть", AOpen);
    MFile_Save = addItem(MFile, "MFile_Save", "Сохранить", ASave);
    N3 = addItem(MFile, "N3", "Сохранить как...", ASaveAs);
    // Print, the report items, the CSV items and the backup item run their slots directly, with no
    // action behind them to follow.
    MFile_Print = addItem(MFile, "MFile_Print", "Печать…");
    MFile_SaveReport = addItem(MFile, "MFile_SaveReport", "Сохранить отчёт как…");
    N4 = addItem(MFile, "N4", "Отчёт в редакторе");
    connect(MFile_Print, &QAction::triggered, this, &TForm1::printReportClick);
    connect(MFile_SaveReport, &QAction::triggered, this, &TForm1::saveReportAsClick);
    connect(N4, &QAction::triggered, this, &TForm1::N4Click);
    MFile->addSeparator();
    MFile_RestoreBackup = addItem(MFile, "MFile_RestoreBackup", "Восстановить резервную копию…");
    MFile_ExportCsv = addItem(MFile, "MFile_ExportCsv", "Экспорт в CSV…");
    MFile_ImportCsv = addItem(MFile, "MFile_ImportCsv", "Импорт из CSV…");
    connect(MFile_RestoreBackup, &QAction::triggered, this, &TForm1::RestoreBackupClick);
    connect(MFile_ExportCsv, &QAction::triggered, this, &TForm1::ExportCsvClick);
    connect(MFile_ImportCsv, &QAction::triggered, this, &TForm1::ImportCsvClick);
    MFile->addSeparator();
    MFile_Recent = MFile->addMenu(QString());
    // A recent file opens only while Open is enabled. The recent list thus obeys the same command
    // state as the Open action, and otherwise the click does nothing.
    recentFiles_ = new RecentFiles(MFile_Recent, [this](const QString& path) {
        if (AOpen->isEnabled()) openFileAtStart(path);
    });
    MFile->addSeparator();
    MFile_Exit = addItem(MFile, "MFile_Exit", "Выход", AClose);

    MCmd = addMenu(this, "MCmd");
    MCmd_Read = addMenu(MCmd, "MCmd_Read");
    N24c162 = addItem(MCmd_Read, "N24c162", "24C&16", READ24c16);
    N24c322 = addItem(MCmd_Read, "N24c322", "24C&32");
    N24c642 = addItem(MCmd_Read, "N24c642", "24C6&4", READ24c64);
    DS19952 = addItem(MCmd_Read, "DS19952", "DS199&5", ReadDS1995);
    DS19962 = addItem(MCmd_Read, "DS19962", "DS199&6", ReadDS1996);
    MCmd->addMenu(MCmd_Read);
    MCmd_Write = addMenu(MCmd, "MCmd_Write");
    N24c163 = addItem(MCmd_Write, "N24c163", "24C&16", Write24c16);
    N24c323 = addItem(MCmd_Write, "N24c323", "24C&32");
    N24c643 = addItem(MCmd_Write, "N24c643", "24C6&4", Write24c64);
    DS19963 = addItem(MCmd_Write, "DS19963", "DS199&6", WriteDS1996);
    MCmd->addMenu(MCmd_Write);
    MCmd->addSeparator();
    MCmd_Copy = addMenu(MCmd, "MCmd_Copy");
    // The kinds in the order of the read and write menus.
    N24C161 = addItem(MCmd_Copy, "N24C161", "24C&16");
    N24C321 = addItem(MCmd_Copy, "N24C321", "24C&32");
    N24C641 = addItem(MCmd_Copy, "N24C641", "24C6&4");
    DS19961 = addItem(MCmd_Copy, "DS19961", "DS199&6");
    connect(DS19961, &QAction::triggered, this, &TForm1::DS19961Click);
    connect(N24C161, &QAction::triggered, this, &TForm1::N24C161Click);
    connect(N24C321, &QAction::triggered, this, &TForm1::N24C321Click);
    connect(N24C641, &QAction::triggered, this, &TForm1::N24C641Click);
    MCmd->addMenu(MCmd_Copy);
    N5 = addItem(MCmd, "N5", "Заполнить инд.коды");
    connect(N5, &QAction::triggered, this, &TForm1::N5Click);
    MCmd->addSeparator();
    MCmd_Verify = addItem(MCmd, "MCmd_Verify", "Проверять после записи");
    MCmd_Backup = addItem(MCmd, "MCmd_Backup", "Сохранять копию перед записью");
    // Both settings are checkable and start checked, before loadWriteSettings runs later in the
    // constructor.
    for (QAction* setting : {MCmd_Verify, MCmd_Backup}) {
        setting->setCheckable(true);
        setting->setChecked(true);
    }
    connect(MCmd_Verify, &QAction::triggered, this, &TForm1::VerifyClick);
    connect(MCmd_Backup, &QAction::triggered, this, &TForm1::BackupClick);

    N1 = addMenu(this, "N1");
    // N1 is created empty here and filled by buildConversionMenu.
    buildConversionMenu();

    MCfg = addMenu(this, "MCfg");
    N2 = addItem(MCfg, "N2", "Звук");
    N2->setCheckable(true);
    connect(N2, &QAction::triggered, this, &TForm1::N2Click);

    // The order of these calls is the order of the menus on the bar.
    menuBar()->addMenu(MFile);
    menuBar()->addMenu(MCmd);
    menuBar()->addMenu(N1);
    menuBar()->addMenu(MCfg);
    // N6 and MExit are plain actions on the bar itself, not menus, so a click runs them at once.
    N6 = menuBar()->addAction(QString());
    N6->setObjectName(QStringLiteral("N6"));
    connect(N6, &QAction::triggered, this, &TForm1::N6Click);
    MExit = menuBar()->addAction(QString());
    MExit->setObjectName(QStringLiteral("MExit"));
    // Exit on the bar goes through AClose, like the file menu's exit item and ToolButton10. Every
    // close from these controls reaches closeEvent.
    connect(MExit, &QAction::triggered, AClose, &QAction::trigger);
}

void TForm1::buildToolBar() {
    ToolBar1 = new QToolBar;
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    // The bar cannot be moved, floated or hidden: its toggle action is hidden and it has no
    // context menu.
    ToolBar1->toggleViewAction()->setVisible(false);
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    ToolButton1 = makeToolButton("ToolButton1", "new", "");
    ToolButton2 = makeToolButton("ToolButton2", "open", "");
    ToolButton3 = makeToolButton("ToolButton3", "save", "");
    ToolButton4 = makeSeparator("ToolButton4");
    ToolButton5 = makeToolButton("ToolButton5", "touch-memory", "Чтение ТМ");
    ToolButton6 = makeToolButton("ToolButton6", "rfid", "Чтение RFID");
    ToolButton7 = makeSeparator("ToolButton7");
    ToolButton8 = makeToolButton("ToolButton8", "configuration", "Конфигурация");
    ToolButton9 = makeSeparator("ToolButton9");
    ToolButton10 = makeToolButton("ToolButton10", "exit", "");
    bindToAction(ToolButton1, ANew);
    bindToAction(ToolButton2, AOpen);
    bindToAction(ToolButton3, ASave);
    bindToAction(ToolButton10, AClose);
    ToolButton5->setCheckable(true);
    ToolButton6->setCheckable(true);
    connect(ToolButton5, &QToolButton::clicked, this, &TForm1::ToolButton5Click);
    connect(ToolButton6, &QToolButton::clicked, this, &TForm1::ToolButton6Click);
    // The button opens the configuration menu, the same MCfg menu as on the menu bar. InstantPopup
    // shows it on press, with no separate arrow.
    ToolButton8->setMenu(MCfg);
    ToolButton8->setPopupMode(QToolButton::InstantPopup);
    // The drop-down arrow would take the icon's room in a 39-pixel button.
    ToolButton8->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));

    // The casts give every entry the type QWidget*. A braced list of mixed pointer types would not
    // deduce one element type for the loop.
    for (QWidget* control :
         {static_cast<QWidget*>(ToolButton1), static_cast<QWidget*>(ToolButton2),
          static_cast<QWidget*>(ToolButton3), ToolButton4, static_cast<QWidget*>(ToolButton5),
          static_cast<QWidget*>(ToolButton6), ToolButton7, static_cast<QWidget*>(ToolButton8),
          ToolButton9, static_cast<QWidget*>(ToolButton10)})
        ToolBar1->addWidget(control);

    CBox2 = new QComboBox;
    CBox2->setObjectName(QStringLiteral("CBox2"));
    CBox2->setFixedWidth(200);
    // One entry per controller type, with the entry's index equal to its type number.
    // selectedType() and selectType() rely on this.
    for (ControllerType type = 0; type < kTypeCount; ++type)
        CBox2->addItem(QString::fromLatin1(typeListText(type)));
    // `activated` fires only when the user picks an entry, not on setCurrentIndex. So FormCreate
    // and the revert inside CBox2Change do not run CBox2Change again.
    connect(CBox2, QOverload<int>::of(&QComboBox::activated), this, &TForm1::CBox2Change);

    Edit1 = new QLineEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setFrame(false);
    // A 1-pixel, frameless, read-only field. CBox2Change moves the focus here, away from the combo
    // box.
    Edit1->setFixedSize(1, 38);

    Label30 = new QLabel;
    Label30->setObjectName(QStringLiteral("Label30"));
    // Room for the caption of either language, so the tool bar keeps its place.
    const QFontMetrics metrics(Label30->font());
    // The wider of the two captions, plus 2 pixels.
    Label30->setMinimumWidth(std::max(metrics.horizontalAdvance(QStringLiteral("язык")),
                                      metrics.horizontalAdvance(QStringLiteral("language"))) +
                             2);
    Label30->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItem(QStringLiteral("русский"));
    ComboBox1->addItem(QStringLiteral("english"));
    // Entry 0 is Russian and entry 1 is English, the same values LanguageFlag uses.
    connect(ComboBox1, QOverload<int>::of(&QComboBox::activated), this, &TForm1::ComboBox1Change);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(16, 16);

    auto* gap = new QWidget;
    gap->setFixedWidth(8);
    ToolBar1->addWidget(gap);
    ToolBar1->addWidget(CBox2);
    ToolBar1->addWidget(Edit1);
    // The expanding spacer pushes the language group to the right end of the tool bar.
    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolBar1->addWidget(spacer);
    auto* language = new QWidget;
    auto* row = new QHBoxLayout(language);
    row->setContentsMargins(0, 0, 6, 0);
    row->setSpacing(4);
    row->addWidget(Label30);
    row->addWidget(ComboBox1);
    row->addWidget(Image1);
    ToolBar1->addWidget(language);
}

void TForm1::buildClientArea() {
    auto* client = new QWidget;
    client->setObjectName(QStringLiteral("ClientArea"));
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(3, 2, 4, 2);
    column->setSpacing(4);

    PageControl1 = new QStackedWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The page takes the room the window has below the tool bar, so the tables show as many
    // rows as they can; the find bar and the progress bar take theirs from it while they show.
    for (int sheet = 1; sheet <= kPageCount; ++sheet)
        PageControl1->addWidget(createPage(sheet, PageControl1));
    // Hidden at start, so the start panel shows in the page's place until a page is chosen.
    PageControl1->hide();
    column->addWidget(PageControl1, 1);

    CGauge1 = new QProgressBar;
    CGauge1->setObjectName(QStringLiteral("CGauge1"));
    CGauge1->setTextVisible(true);
    CGauge1->setFixedHeight(18);
    CGauge1->hide();
    column->addWidget(CGauge1);
    column->addStretch(0); // keeps the progress bar at the top while no page shows
    setCentralWidget(client);

    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(StatusBar1);
    StatusText = new QLabel;
    StatusText->setObjectName(QStringLiteral("StatusText"));
    // A long message (a backup's path) is cut at the window's edge, never widens the window.
    StatusText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StatusBar1->addWidget(StatusText, 1);
    // The cutter is parented to the bar by its constructor, so the bar owns it.
    new StatusHintCutter(StatusBar1, StatusText);
    // The permanent fields are added after the message label. They stay right of the message area
    // the cutter measures.
    statusFields = std::make_unique<StatusFields>(StatusBar1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The tick comes from the link's timing, in milliseconds. The timer is started only by
    // startUp.
    Timer1->setInterval(static_cast<int>(options_.timing.tick.count()));
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
}

void TForm1::setFormTexts() {
    // The form holds the Russian texts; the copy menu's caption keeps its trailing blanks
    // until a language is applied.
    applyWindowTexts(this, 0);
    MCmd_Copy->setTitle(QStringLiteral("Копировать микросхему   "));
    // Index 0 matches the Russian texts just applied.
    ComboBox1->setCurrentIndex(0);
    Image1->setPixmap(languagePicture(0));
}

void TForm1::startUp(const DiscoveryResult& discovery) {
    // A missing lang.ini or key gives 1.
    LanguageFlag = readIniInt(kLanguageFile, kLanguageSection, kLanguageKey, 1);

    // Three outcomes. Without --offline, a missing adapter shows a notice and stops here. An
    // unreadable device list opens the window without a port or polls. A found adapter, or
    // --offline, goes on to the full start.
    switch (discovery.status) {
    case DiscoveryStatus::NoAdapter:
        // --offline: the file work needs no adapter; a chip command looks for it again.
        if (options_.offline) break;
        // The adapter's message, and how to open the window for files without it.
        showNotice(windowNotice(WindowMessage::NoAdapterAtStart,
                                linkNotice(LinkMessage::NoAdapter).text(language())));
        // Returns before FormCreate, so started_ stays false, the timer stays stopped and the
        // language from lang.ini is not applied.
        return;
    case DiscoveryStatus::ListUnavailable:
        if (options_.offline) break;
        // The window opens without a port, without polls and with the form's texts.
        showNotice(linkNotice(LinkMessage::ListUnavailable));
        // The type selection is reset, but no start commands or language are applied and the timer
        // is not started.
        FormCreate();
        started_ = true;
        return;
    case DiscoveryStatus::Found:
        // Only a found adapter gives the link a port name. With --offline the port stays unset,
        // and a chip command looks for the adapter itself.
        link_->PortName = discovery.portPath;
        break;
    }

    applyCommands(this, startCommands());
    for (KeyCode& key : model_.extraKeys)
        key.clear();
    model_.masterKey.clear();
    Timer1->start();
    // Any flag other than 0 selects English; for example, a stored 7 gives index 1.
    ComboBox1->setCurrentIndex(LanguageFlag == 0 ? 0 : 1);
    ApplyLanguage();
    for (KeyCode& key : model_.keys)
        key.clear();
    // FormCreate selects entry 0 without running CBox2Change, because activated does not fire.
    FormCreate();
    started_ = true;
}

void TForm1::FormCreate() {
    CBox2->setCurrentIndex(0);
}

// An index that is not a valid type, such as -1 for no selection, becomes kNoType.
ControllerType TForm1::selectedType() const {
    const int index = CBox2->currentIndex();
    return isValidType(index) ? index : kNoType;
}

// An invalid type clears the selection with index -1.
void TForm1::selectType(ControllerType type) {
    CBox2->setCurrentIndex(isValidType(type) ? type : -1);
}

void TForm1::showNotice(const Notice& notice) {
    prompts_.notice(notice, language());
}

// The same text is kept for both languages, so a language switch leaves a fixed message as it is.
void TForm1::showStatus(const QString& text) {
    showStatus([&text](int) { return text; });
}

void TForm1::showStatus(const std::function<QString(int languageFlag)>& say) {
    // Both languages at once, from the facts of this moment, for a language switch to come.
    statusTexts_ = {say(0), say(1)};
    const QString& text = statusTexts_[LanguageFlag == 0 ? 0 : 1];
    StatusText->setText(text);
    StatusText->setToolTip(text); // the whole message where the bar cuts it
}

namespace {
// No view while the page control is hidden, or when describePage gives none for the selected type.
std::optional<PageView> shownView(const TForm1& window, const ControllerModel& model) {
    if (window.PageControl1->isHidden()) return std::nullopt;
    return describePage(model, window.selectedType(), window.ds1995Form);
}
} // namespace

// 0 when no page shows.
int TForm1::shownKeyCount() const {
    const auto view = shownView(*this, model_);
    return view ? countPageKeys(*view).keys : 0;
}

// Keys are counted only while a page shows, and codes only when that page has a code column. On a
// hidden page both stay nullopt, and the counts field gets statusWords' text for no counts.
void TForm1::showStatusFields() {
    StatusFacts facts;
    facts.typeName = CBox2->currentText();
    facts.origin = dataOrigin;
    facts.chip = imageChip;
    if (const auto view = shownView(*this, model_)) {
        const PageKeyCounts counts = countPageKeys(*view);
        facts.keys = counts.keys;
        if (counts.codeColumn) facts.codes = counts.codes;
    }
    if (HasFileName) facts.fileName = QFileInfo(CurrentFileName).fileName();
    statusFields->show(facts, LanguageFlag);
}

// Returns true when the caller may go on. Yes saves first and goes on only if the save cleared
// DataModified. No goes on and leaves the changes. Cancel stops.
bool TForm1::promptSaveChanges() {
    const Prompts::Answer answer = prompts_.askNotice(windowNotice(WindowMessage::SaveChanges),
                                                      language(), Prompts::Buttons::YesNoCancel);
    if (answer == Prompts::Answer::Cancel) return false;
    if (answer != Prompts::Answer::Yes) return true;
    // A save that was cancelled or failed leaves the changes unsaved: stop as Cancel does.
    ASaveExecute();
    return !DataModified;
}

// Clears DataModified whenever it goes on, including after No, so later checks do not ask again.
bool TForm1::AskSaveChanges() {
    if (DataModified && !promptSaveChanges()) return false;
    DataModified = false;
    return true;
}

// Asks like AskSaveChanges but leaves DataModified as it is; the caller's replacement of the data
// sets it.
bool TForm1::askSaveBeforeReplacing() {
    return !DataModified || promptSaveChanges();
}

// On Cancel the combo box returns to the model's type name. findText gives -1 when no entry
// matches exactly, and that clears the selection.
void TForm1::CBox2Change(int index) {
    if (DataModified && !promptSaveChanges()) {
        // Cancel: back to the entry of the model's type, or none when no entry has its name.
        CBox2->setCurrentIndex(CBox2->findText(QString::fromStdString(typeNameOf(model_)),
                                               Qt::MatchExactly | Qt::MatchCaseSensitive));
        return;
    }
    // Going on: the data count as unchanged and unnamed, the page hides, and the model takes the
    // new entry's name as its type name.
    DataModified = false;
    HasFileName = false;
    Edit1->setFocus();
    applyCommands(this, typeChangeCommands(isValidType(index) ? index : kNoType));
    PageControl1->hide();
    // This name is what a later Cancel finds the previous entry by.
    setTypeName(model_, CBox2->itemText(index).toStdString());
    history_->restart();
    showStatusFields();
}

// Gives 0 for no type. Type 5 with ds1995Form gives sheet 6, and any other type its kTypePage
// entry; for example, type 3 gives sheet 3.
int TForm1::pageOfSelectedType() const {
    const ControllerType type = selectedType();
    if (!isValidType(type)) return 0;
    if (type == 5 && ds1995Form) return 6;
    return kTypePage[static_cast<std::size_t>(type)];
}

// Gives nullptr outside 1 to 9, so showPage(0) for no type does nothing.
ControllerPage* TForm1::page(int sheet) const {
    if (sheet < 1 || sheet > kPageCount) return nullptr;
    return static_cast<ControllerPage*>(PageControl1->widget(sheet - 1));
}

ControllerPage* TForm1::activePage() const {
    return static_cast<ControllerPage*>(PageControl1->currentWidget());
}

void TForm1::showPage(int sheet) {
    ControllerPage* target = page(sheet);
    if (!target) return;
    PageControl1->setCurrentWidget(target);
    PageControl1->show();
    // Runs the change handler directly, so the page is filled and the commands are set even when
    // the same sheet was already current.
    PageControl1Change();
}

// With no view, the page keeps what it showed before. The sheet's commands, the editing state and
// the status fields are updated all the same.
void TForm1::PageControl1Change() {
    ControllerPage* shown = activePage();
    const int sheet = PageControl1->currentIndex() + 1;
    if (const auto view = describePage(model_, selectedType(), ds1995Form))
        shown->showView(*view, LanguageFlag);
    applyCommands(this, pageShownCommands(sheet));
    editing_->pageShown();
    showStatusFields();
}

void TForm1::refreshActivePage() {
    if (PageControl1->isHidden()) return;
    if (const auto view = describePage(model_, selectedType(), ds1995Form))
        activePage()->showView(*view, LanguageFlag);
    showStatusFields();
}

// The timer is stopped while Poll runs, since Poll may pump events. No tick can start a second
// poll, and the next interval counts from the end of this one.
void TForm1::Timer1Timer() {
    Timer1->stop();
    link_->Poll();
    Timer1->start();
}

void TForm1::ACloseExecute() {
    close();
}

// Checks run in order. A signal quit closes at once. A running transfer defers the close.
// Otherwise the port is closed and the user is asked about unsaved data.
void TForm1::closeEvent(QCloseEvent* event) {
    if (quitting_) {
        event->accept();
        return;
    }
    // A transfer on the stack below this event would lose its window; close once it returns.
    if (link_->CurrentOperation() == AdapterOperation::Transfer) {
        // finishDeferredClose closes the window again once the transfer has returned.
        closePending_ = true;
        event->ignore();
        return;
    }
    link_->CloseAdapterPort();
    if (DataModified && !promptSaveChanges()) {
        event->ignore();
        return;
    }
    DataModified = false;
    Timer1->stop();
    // The window's placement is remembered only when the close is accepted.
    rememberPlacement();
    event->accept();
}

// A signal taken during a transfer comes first and quits with its own code. A pending close is
// queued, so it runs only after the current handler has returned.
void TForm1::finishDeferredClose() {
    if (stopSignal_ != 0) {
        quitForSignal(stopSignal_);
        return;
    }
    if (!closePending_) return;
    closePending_ = false;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

} // namespace okran
