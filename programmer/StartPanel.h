#pragma once
// What the window shows while no page does (at start, after a type change): one click to read
// a chip of the selected type, open a file, start a new one, or open one of the recent files.
// Each button runs the command of its menu item, with that command's questions and checks, and
// shows or greys as that command does. The panel goes as soon as a page shows and comes back
// when none does. Its captions and hints follow the window's text table.

#include <QWidget>

#include <vector>

class QAction;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace okran {

class RecentFiles;
class TForm1;

class StartPanel : public QWidget {
    Q_OBJECT
public:
    // Builds the panel in the form's column, below the page area, and shows it while the page
    // control is hidden.
    StartPanel(TForm1& form, RecentFiles& recentFiles);

    // The read buttons, in the order of the Commands > Read chip menu; a button shows while
    // its read is offered.
    const std::vector<QPushButton*>& readButtons() const { return readButtons_; }
    QPushButton* openButton = nullptr;
    QPushButton* newButton = nullptr;
    // One button per recent file, newest first; greyed while its file is gone.
    std::vector<QPushButton*> recentButtons() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A button that runs `action` and shows (or, with `hideWhenOff` false, greys) as it is on.
    QPushButton* commandButton(const char* name, QAction* action, bool hideWhenOff);
    void listRecentFiles();
    // Greys the entries whose file is gone, and not those that came back.
    void showFilesPresent();

    TForm1& form_;
    // What the filter watches, kept as plain objects: while the window is being destroyed its
    // children's removal still passes through the filter, when the form is a TForm1 no more.
    QObject* pages_ = nullptr;
    QObject* window_ = nullptr;
    RecentFiles& recentFiles_;
    std::vector<QPushButton*> readButtons_;
    QVBoxLayout* recentList_ = nullptr;
    QLabel* noRecentFiles_ = nullptr;
};

} // namespace okran
