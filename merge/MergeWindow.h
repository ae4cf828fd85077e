#pragma once
// okran_combine's window: open the key databases of two blocks, see how many keys each holds,
// and write their merged keys to a new data file for a controller type that can hold them.

#include "FeedbackLabel.h"
#include "MergeSession.h"
#include "Message.h"
#include "Prompts.h"

#include <QMainWindow>

#include <array>

class QCloseEvent;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace okran::combine {

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Reads the language from the settings file and shows the texts in it.
    explicit TForm1(Prompts& prompts, QWidget* parent = nullptr);

    QString statusText() const;
    Language language() const { return language_; }
    const MergeSession& session() const { return session_; }

    // The controls, named as everywhere else in the program.
    QGroupBox* GroupBox1;
    QPushButton* Button1;
    QLabel* Label1;
    QComboBox* ComboBox1;
    QGroupBox* GroupBox3;
    QLabel* Label3;
    QLineEdit* Edit1;

    QGroupBox* GroupBox2;
    QPushButton* Button2;
    QLabel* Label2;
    QComboBox* ComboBox2;
    QGroupBox* GroupBox4;
    QLabel* Label5;
    QLineEdit* Edit3;

    QFrame* Panel1;
    QLabel* Label7;
    QComboBox* ComboBox3;
    QLabel* Label4;
    QLineEdit* Edit2;

    QPushButton* Button4;
    QPushButton* Button3;
    QLabel* Label9;
    QComboBox* ComboBox4;
    QLabel* Label8;
    FeedbackLabel* Label6;
    QStatusBar* StatusBar1;

private slots:
    void Button1Click();             // open a block, for Button1 and Button2
    void Button3Click();             // reset
    void Button4Click();             // write the result for the selected offer
    void ComboBox3Change();          // an offer picked
    void ComboBox4Change(int index); // language picked
    void Label6Click();              // feedback mail

protected:
    // Keeps the window's size, position and maximised state for the next run.
    void closeEvent(QCloseEvent* event) override;
    // A data file or image dropped onto the window goes into the first block not yet loaded.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildControls();
    // Loads `path` into block 0 or 1, as its open button does once the file is chosen.
    void openBlockFile(int block, const QString& path, BlockSource source);
    // The block a dropped file goes into: the first whose open button is on; -1 for none.
    int firstEmptyBlock() const;
    void applyLanguage();
    void showMerge();
    void setStatusText(const QString& text);
    // The steps the status bar follows, each told in the window's language.
    enum class Step { Start, BlockLoaded, Merged, Written };
    void showStep(Step step, const QString& file = {}, int block = 0);
    // After a merge that ZEB-64 holds only on its 24C64, the status says so too.
    QString stepStatus() const;
    // The caption: the loaded blocks' file names, then the program's name and version.
    QString caption() const;
    QComboBox* blockTypeList(int block) const;

    Prompts& prompts_;
    MergeSession session_;
    Language language_ = Language::English;
    QString version_;
    std::array<QString, MergeSession::kBlocks> blockFiles_;
    Step step_ = Step::Start;
    QString stepFile_;
    int stepBlock_ = 0;
    QLabel* statusLabel_ = nullptr;
};

} // namespace okran::combine
