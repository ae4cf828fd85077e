#pragma once
// Undo and Redo of the window's edits. Every change to the model (a key typed, presented or
// deleted, a code, a password, an option box, a spin edit, a conversion, Fill codes, a CSV
// import) becomes one step: the model, with the selected type and the TD8 form that decide how
// it is shown, before and after. The ~12 KB model makes a snapshot per step cheap, and the
// editing paths need to say no more than "the data are modified" (TForm1::markModified).
// New, Open, a chip read, a restored backup and a type change start the history afresh.
//
// The data count as modified unless the history stands at the step that was saved or opened:
// undoing back to it clears the mark, and redoing away from it sets it again.

#include "ControllerModel.h"
#include "ControllerTypes.h"

#include <QObject>

class QAction;
class QMenu;
class QUndoStack;

namespace okran {

class TForm1;

class EditHistory : public QObject {
    Q_OBJECT
public:
    // Adds the Edit menu with Undo (Ctrl+Z) and Redo (Ctrl+Shift+Z, Ctrl+Y) before the
    // Commands menu.
    explicit EditHistory(TForm1& form);
    ~EditHistory() override;

    // The data were marked modified: the change becomes a step once the handler that made it
    // has returned (the rules mark a key cell modified before they store its key).
    void noteChange();
    // The model was replaced; the history starts at it. It counts as saved when the data are
    // not modified (an opened file), else as unsaved (a 24C16 or 24C64 just read).
    void restart();
    // The model is in a file now: this is the step that counts as unmodified.
    void saved();

    void undo();
    void redo();

    QMenu* MEdit = nullptr;
    QAction* AUndo = nullptr;
    QAction* ARedo = nullptr;

protected:
    // Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y in a page's table, field or spin edit are the window's:
    // never the control's own text undo, nor a Z for the key rules.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Snapshot {
        ControllerModel model;
        ControllerType type;
        bool ds1995Form;
        bool operator==(const Snapshot& other) const;
    };
    class Step;

    Snapshot current() const;
    // Pushes the change since the last step, when there is one.
    void takeStep();
    // Puts `snapshot` in the window and shows it.
    void show(const Snapshot& snapshot);
    void updateActions();

    TForm1& form_;
    QUndoStack* stack_;
    Snapshot last_;
    bool stepPending_ = false;
};

} // namespace okran
