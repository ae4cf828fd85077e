/*
 * Provides a non-modal dialog, opened from an Edit menu action, that looks for one key across many
 * data files or images. search parses the key in the chosen digit order and calls
 * removeKeyFromFile on each file with its check flag set, which yields per-file outcomes such as
 * WouldRemove. showOutcomes lists one row per place, and showSummary fills in the summary line.
 * removeFromAll asks first and then runs the real removal only on the holding files. When the
 * window's own file is among them, it takes the key out of the window's model too. key_,
 * outcomes_, removed_, badKey_ and stamp_ are shared by these steps. Each new search resets them.
 */
#include "LostKeyDialog.h"

#include "ControllerTypes.h"
#include "DigitCoding.h"
#include "EditHistory.h"
#include "FileIo.h"
#include "FindBar.h"
#include "KeyFinder.h"
#include "LocalFileNames.h"
#include "TForm1.h"
#include "tables/KeyRemoval.h"
#include "tables/KeyText.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <ctime>

namespace okran {

namespace {

// in() gives the Russian text for flag 0 and the English text for any other flag.
struct Text {
    const char* english;
    const char* russian;
    QString in(int languageFlag) const {
        return QString::fromUtf8(languageFlag == 0 ? russian : english);
    }
};

const Text kMenuItem{"Find key in fi&les…", "Найти ключ в &файлах…"};
const Text kKeyLabel{"Key:", "Ключ:"};
const Text kFolder{"Folder…", "Папка…"};
const Text kFiles{"Files…", "Файлы…"};
const Text kFind{"Find", "Найти"};
const Text kRemove{"Remove from all", "Удалить из всех"};
const Text kClose{"Close", "Закрыть"};
const Text kColumns[] = {{"File", "Файл"}, {"Place", "Место"}, {"State", "Состояние"}};
const Text kFolderCaption{"Folder of the data files", "Папка с файлами данных"};
const Text kFilesCaption{"Data files and images", "Файлы данных и образы"};
const Text kDataFilter{"Data files (*.okr)", "Файлы данных (*.okr)"};
const Text kImageFilter{"Images of the selected type (*.bin)", "Образы выбранного типа (*.bin)"};
const Text kAllFilter{"All files (*)", "Все файлы (*)"};
const Text kHolds{"holds the key", "ключ есть"};
const Text kNotPresent{"not present", "нет ключа"};
const Text kSkipped{"skipped: ", "пропущен: "};
const Text kRemoved{"removed: write its chip", "удалён: запишите микросхему"};
const Text kBadKey{"The key is six hexadecimal digits, as the page shows it: AB CD EF.",
                   "Ключ — шесть шестнадцатеричных цифр, как на странице: AB CD EF."};
const Text kNoFiles{"Choose a folder or files to look in.",
                    "Выберите папку или файлы, в которых искать."};
const Text kFound{"The key is in %1 of %2 files; %3 skipped.",
                  "Ключ найден в файлах: %1 из %2; пропущено: %3."};
// The arguments are the removed count, the backup stamp and the skipped count, in that order, as
// showSummary passes them.
const Text kDone{"Removed from %1 files; the old files are kept beside them as NAME.bak-%2. "
                 "Write the chips of the files marked \"write its chip\". Skipped: %3.",
                 "Удалён из файлов: %1; прежние файлы сохранены рядом как ИМЯ.bak-%2. "
                 "Запишите микросхемы файлов с отметкой «запишите микросхему». Пропущено: %3."};
// The arguments are the formatted key and the number of files that hold it.
const Text kQuestion{"Remove the key %1 from %2 files? Each file is kept beside it as it is now.",
                     "Удалить ключ %1 из файлов (%2)? Каждый файл будет сохранён рядом в "
                     "нынешнем виде."};

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

// Paths go to the file helpers in local encoding; showOutcomes turns them back with
// fileNameFromLocal.
std::string local(const QString& path) {
    return localFileName(path).toStdString();
}

// The data files of a folder and its subfolders, in name order.
QStringList dataFilesUnder(const QString& folder) {
    QStringList files;
    // Both case spellings are listed so either is found on case-sensitive file systems. A name
    // listed twice is dropped, and the sort gives a stable name order.
    QDirIterator it(folder, {QStringLiteral("*.okr"), QStringLiteral("*.OKR")},
                    QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.removeDuplicates();
    files.sort();
    return files;
}

} // namespace

// Parented to the form, so it stays over the window and is destroyed with it. The menu action
// shows it, raises it and focuses the key box.
LostKeyDialog::LostKeyDialog(TForm1& form) : QDialog(&form), form_(form) {
    setObjectName(QStringLiteral("LostKeyDialog"));
    action_ = new QAction(this);
    action_->setObjectName(QStringLiteral("AFindInFiles"));
    form_.history().MEdit->addSeparator();
    form_.history().MEdit->addAction(action_);
    connect(action_, &QAction::triggered, this, [this] {
        show();
        raise();
        activateWindow();
        keyBox->setFocus();
    });

    keyLabel_ = new QLabel(this);
    keyBox = new QLineEdit(this);
    keyBox->setObjectName(QStringLiteral("LostKeyBox"));
    keyBox->setMaxLength(12);
    keyLabel_->setBuddy(keyBox);
    orderBox = new QComboBox(this);
    // As in the find bar, item i stands for FindOrder i; setLanguage supplies the texts.
    for (int i = 0; i < kFindOrderCount; ++i)
        orderBox->addItem(QString());
    folderButton = new QPushButton(this);
    filesButton = new QPushButton(this);
    findButton = new QPushButton(this);
    removeButton = new QPushButton(this);
    closeButton = new QPushButton(this);
    list = new QTreeWidget(this);
    list->setColumnCount(3);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->header()->setStretchLastSection(true);
    summaryLabel = new QLabel(this);
    summaryLabel->setWordWrap(true);

    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(keyLabel_);
    keyRow->addWidget(keyBox, 1);
    keyRow->addWidget(orderBox, 1);
    keyRow->addWidget(findButton);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(folderButton);
    fileRow->addWidget(filesButton);
    fileRow->addStretch(1);
    fileRow->addWidget(removeButton);
    fileRow->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(keyRow);
    layout->addWidget(list, 1);
    layout->addWidget(summaryLabel);
    layout->addLayout(fileRow);
    resize(760, 420);

    connect(folderButton, &QPushButton::clicked, this, &LostKeyDialog::chooseFolder);
    connect(filesButton, &QPushButton::clicked, this, &LostKeyDialog::chooseFiles);
    connect(findButton, &QPushButton::clicked, this, [this] { search(); });
    connect(removeButton, &QPushButton::clicked, this, &LostKeyDialog::removeFromAll);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(list, &QTreeWidget::itemActivated, this, &LostKeyDialog::openEntry);
    // Enter in the key box searches.
    findButton->setDefault(true);
    // Stays disabled until a search lists holding files; showSummary sets it from then on.
    removeButton->setEnabled(false);
    setLanguage(form_.LanguageFlag);
}

void LostKeyDialog::setLanguage(int languageFlag) {
    language_ = languageFlag;
    action_->setText(kMenuItem.in(languageFlag));
    // The menu text without its mnemonic and ellipsis serves as the title, for example "Find key
    // in files".
    setWindowTitle(kMenuItem.in(languageFlag).remove(QLatin1Char('&')).remove(QStringLiteral("…")));
    keyLabel_->setText(kKeyLabel.in(languageFlag));
    for (int i = 0; i < kFindOrderCount; ++i)
        orderBox->setItemText(
            i, QString::fromUtf8(KeyFinder::orderText(static_cast<FindOrder>(i), languageFlag)));
    folderButton->setText(kFolder.in(languageFlag));
    filesButton->setText(kFiles.in(languageFlag));
    findButton->setText(kFind.in(languageFlag));
    removeButton->setText(kRemove.in(languageFlag));
    closeButton->setText(kClose.in(languageFlag));
    list->setHeaderLabels(
        {kColumns[0].in(languageFlag), kColumns[1].in(languageFlag), kColumns[2].in(languageFlag)});
    showOutcomes();
}

KeyFileOptions LostKeyDialog::fileOptions() const {
    KeyFileOptions options;
    // An image is read as the type the window has selected, as Open reads it.
    if (isValidType(form_.selectedType())) options.type = form_.selectedType();
    return options;
}

void LostKeyDialog::chooseFolder() {
    Prompts::FileDialog dialog;
    dialog.caption = kFolderCaption.in(language_);
    const QString folder = form_.prompts().chooseFolder(dialog);
    // An empty result means the dialog was cancelled, and then nothing is searched. A folder with
    // no data files gives an empty list, which makes search reuse the files chosen before.
    if (folder.isEmpty()) return;
    search(dataFilesUnder(folder));
}

void LostKeyDialog::chooseFiles() {
    Prompts::FileDialog dialog;
    dialog.caption = kFilesCaption.in(language_);
    dialog.filters = {kDataFilter.in(language_), kImageFilter.in(language_),
                      kAllFilter.in(language_)};
    const QStringList files = form_.prompts().openFiles(dialog);
    if (files.isEmpty()) return;
    search(files);
}

void LostKeyDialog::search(const QStringList& files) {
    if (!files.isEmpty()) files_ = files;
    // max guards against index -1 when the combo has no current item.
    const auto order = static_cast<FindOrder>(std::max(0, orderBox->currentIndex()));
    const std::string typed = keyBox->text().toStdString();
    // Page order reads the text as the page shows it. The other orders read it in the reader's
    // byte order: touch memory for that reader, RFID otherwise.
    std::optional<KeyCode> key =
        order == FindOrder::Page
            ? parseKeyText(typed)
            : parseKeyText(typed, order == FindOrder::TouchMemoryReader ? KeyByteOrder::TouchMemory
                                                                        : KeyByteOrder::Rfid);
    // Each search clears the last list and any removal mark, so the list only ever shows this
    // key's outcomes.
    removed_ = false;
    outcomes_.clear();
    // A text that fails to parse and a key that parses as empty are both bad. With a bad key no
    // file is read, and the list stays empty.
    badKey_ = !key || key->isEmpty();
    key_ = badKey_ ? std::nullopt : key;
    if (key_) {
        stamp_ = qtext(backupStamp(std::time(nullptr)));
        for (const QString& file : files_)
            outcomes_.push_back(
                removeKeyFromFile(local(file), *key_, fileOptions(), true, stamp_.toStdString()));
    }
    showOutcomes();
}

void LostKeyDialog::removeFromAll() {
    // A second removal is refused until a new search runs, and so is a removal without a key.
    if (!key_ || removed_) return;
    int holding = 0;
    for (const KeyFileOutcome& outcome : outcomes_)
        holding += outcome.status == KeyFileStatus::WouldRemove;
    if (holding == 0) return;
    const QString question = kQuestion.in(language_).arg(qtext(formatKeyText(*key_))).arg(holding);
    if (form_.prompts().ask(windowTitle(), question, Prompts::Icon::Question,
                            Prompts::Buttons::YesNo) != Prompts::Answer::Yes)
        return;
    // A fresh stamp names the backups by the time of this removal rather than that of the search.
    stamp_ = qtext(backupStamp(std::time(nullptr)));
    bool windowFileChanged = false;
    for (KeyFileOutcome& outcome : outcomes_) {
        // Files that did not hold the key, or were skipped, keep their outcome. The others are
        // replaced in place by the real removal's outcome.
        if (outcome.status != KeyFileStatus::WouldRemove) continue;
        outcome =
            removeKeyFromFile(outcome.path, *key_, fileOptions(), false, stamp_.toStdString());
        // Only a file that was actually changed and is open in the window counts; a skipped file
        // leaves the window alone.
        if (outcome.status == KeyFileStatus::Removed && form_.HasFileName &&
            sameFile(outcome.path, local(form_.CurrentFileName)))
            windowFileChanged = true;
    }
    if (windowFileChanged) removeFromWindow(*key_);
    removed_ = true;
    showOutcomes();
}

void LostKeyDialog::removeFromWindow(const KeyCode& key) {
    // Read before the change, so that the window's edits keep their saved or unsaved state.
    const bool modified = form_.DataModified;
    // An empty list of removed places means the model never held the key, so nothing is refreshed.
    if (removeKey(form_.model(), form_.selectedType(), form_.ds1995Form, key).empty()) return;
    form_.refreshActivePage();
    // Unsaved edits stay unsaved, now without the key; a file shown as it was saved is shown as
    // it is now saved.
    if (modified)
        form_.markModified();
    else
        form_.history().restart();
}

void LostKeyDialog::openEntry(QTreeWidgetItem* item) {
    if (!item) return;
    // The row stores its outcome's index; the bounds check drops any row whose index is outside
    // outcomes_.
    const int index = item->data(0, Qt::UserRole).toInt();
    if (index < 0 || index >= static_cast<int>(outcomes_.size())) return;
    const QString path = fileNameFromLocal(QByteArray::fromStdString(outcomes_[index].path));
    // If the file fails to open, the find bar is left untouched.
    if (!form_.openFileAtStart(path)) return;
    if (!key_ || form_.FindBar1 == nullptr) return;
    // The find bar selects the key's cell (its first place) as a search of it does.
    form_.FindBar1->open();
    // The key is shown in page order whatever order it was typed in, so Page is chosen to read it
    // back.
    form_.FindBar1->keyBox->setText(qtext(formatKeyText(*key_)));
    form_.FindBar1->orderBox->setCurrentIndex(static_cast<int>(FindOrder::Page));
    form_.FindBar1->findNext();
}

void LostKeyDialog::showOutcomes() {
    // The list is rebuilt from outcomes_ on every call, including a language change.
    list->clear();
    for (std::size_t i = 0; i < outcomes_.size(); ++i) {
        const KeyFileOutcome& outcome = outcomes_[i];
        const QString file = fileNameFromLocal(QByteArray::fromStdString(outcome.path));
        QString state;
        switch (outcome.status) {
        case KeyFileStatus::NotPresent:
            state = kNotPresent.in(language_);
            break;
        case KeyFileStatus::WouldRemove:
            state = kHolds.in(language_);
            break;
        case KeyFileStatus::Removed:
            state = kRemoved.in(language_);
            break;
        case KeyFileStatus::Skipped:
            state = kSkipped.in(language_) +
                    qtext(keyFileProblemText(outcome.problem, outcome.detail, language_));
            break;
        }
        // One row a place; a file without one has a row of its own.
        const std::size_t rows = std::max<std::size_t>(1, outcome.places.size());
        for (std::size_t p = 0; p < rows; ++p) {
            auto* item = new QTreeWidgetItem(list);
            item->setText(0, QDir::toNativeSeparators(file));
            if (p < outcome.places.size())
                item->setText(1, qtext(keyPlaceText(outcome.places[p], language_)));
            item->setText(2, state);
            item->setToolTip(0, item->text(0));
            item->setToolTip(2, state);
            item->setData(0, Qt::UserRole, static_cast<int>(i));
        }
    }
    list->resizeColumnToContents(1);
    showSummary();
}

void LostKeyDialog::showSummary() {
    int holding = 0, skipped = 0, removed = 0;
    for (const KeyFileOutcome& outcome : outcomes_) {
        holding += outcome.status == KeyFileStatus::WouldRemove;
        skipped += outcome.status == KeyFileStatus::Skipped;
        removed += outcome.status == KeyFileStatus::Removed;
    }
    // The button is enabled only for a parsed key whose outcomes still hold it and have not been
    // removed.
    removeButton->setEnabled(key_ && !removed_ && holding > 0);
    // The first case that applies wins. An empty box sets badKey_ but shows no error: with files
    // chosen and no key, the label is cleared.
    if (badKey_ && !keyBox->text().isEmpty())
        summaryLabel->setText(kBadKey.in(language_));
    else if (files_.isEmpty())
        summaryLabel->setText(kNoFiles.in(language_));
    else if (removed_)
        summaryLabel->setText(kDone.in(language_).arg(removed).arg(stamp_).arg(skipped));
    else if (key_)
        summaryLabel->setText(kFound.in(language_).arg(holding).arg(outcomes_.size()).arg(skipped));
    else
        summaryLabel->clear();
}

} // namespace okran
