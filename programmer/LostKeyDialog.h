#pragma once
// Edit > "Find key in files…": a lost key looked for in the data files of a folder (and its
// subfolders) or in files the user picks, every place listed, and "Remove from all" taking it
// out of each file as `okran remove-key` does (the old file kept beside it as NAME.bak-DATE).
// An entry opens its file in the window with the key's cell selected. The dialog is not modal:
// the window stays usable while it is open.

#include "tables/KeyFileRemoval.h"

#include <QDialog>
#include <QStringList>

#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace okran {

class TForm1;

class LostKeyDialog : public QDialog {
    Q_OBJECT
public:
    // Builds the dialog, hidden, and its action at the end of the window's Edit menu.
    explicit LostKeyDialog(TForm1& form);

    QAction* action() const { return action_; }
    void setLanguage(int languageFlag);

    // What the buttons do.
    void chooseFolder();
    void chooseFiles();
    // Looks for the box's key in `files` (already chosen ones when empty) and lists the places.
    void search(const QStringList& files = {});
    // Asks, then takes the key out of every file listed as holding it.
    void removeFromAll();
    // Opens the entry's file in the window and selects the key's cell.
    void openEntry(QTreeWidgetItem* item);

    QLineEdit* keyBox = nullptr;
    QComboBox* orderBox = nullptr;
    QPushButton* folderButton = nullptr;
    QPushButton* filesButton = nullptr;
    QPushButton* findButton = nullptr;
    QPushButton* removeButton = nullptr;
    QPushButton* closeButton = nullptr;
    QTreeWidget* list = nullptr;
    QLabel* summaryLabel = nullptr;

    // The outcome of each file of the last search or removal, in the list's order.
    const std::vector<KeyFileOutcome>& outcomes() const { return outcomes_; }

private:
    KeyFileOptions fileOptions() const;
    void showOutcomes();
    void showSummary();
    // The window's own model when it shows one of the files just changed: the key leaves it too.
    void removeFromWindow(const KeyCode& key);

    TForm1& form_;
    QAction* action_ = nullptr;
    QLabel* keyLabel_ = nullptr;
    int language_ = 1;
    QStringList files_;
    std::optional<KeyCode> key_; // the key of the listed search
    std::vector<KeyFileOutcome> outcomes_;
    bool removed_ = false; // the list shows a removal's outcome
    bool badKey_ = false;
    QString stamp_;
};

} // namespace okran
