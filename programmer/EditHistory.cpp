#include "EditHistory.h"

#include "PageEditing.h"
#include "StringGrid.h"
#include "TForm1.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTimer>
#include <QUndoStack>

namespace okran {
namespace {

constexpr int kUndoLimit = 500;

} // namespace

bool EditHistory::Snapshot::operator==(const Snapshot& other) const {
    return type == other.type && ds1995Form == other.ds1995Form && model == other.model;
}

// One change: the window before and after it.
class EditHistory::Step : public QUndoCommand {
public:
    Step(EditHistory& history, Snapshot before, Snapshot after)
        : history_(history), before_(std::move(before)), after_(std::move(after)) {}
    void undo() override { history_.show(before_); }
    void redo() override {
        // Pushed after the change was made: the window shows it already.
        if (pushed_) history_.show(after_);
        pushed_ = true;
    }

private:
    EditHistory& history_;
    Snapshot before_;
    Snapshot after_;
    bool pushed_ = false;
};

EditHistory::EditHistory(TForm1& form)
    : QObject(&form), form_(form), stack_(new QUndoStack(this)), last_(current()) {
    AUndo = new QAction(this);
    AUndo->setObjectName(QStringLiteral("AUndo"));
    AUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    ARedo = new QAction(this);
    ARedo->setObjectName(QStringLiteral("ARedo"));
    ARedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction* action : {AUndo, ARedo}) {
        action->setShortcutContext(Qt::WindowShortcut);
        form_.addAction(action);
    }
    connect(AUndo, &QAction::triggered, this, &EditHistory::undo);
    connect(ARedo, &QAction::triggered, this, &EditHistory::redo);
    // Two snapshots a step: the oldest steps go beyond this many (about 12 MB).
    stack_->setUndoLimit(kUndoLimit);
    connect(stack_, &QUndoStack::indexChanged, this, &EditHistory::updateActions);

    MEdit = new QMenu(&form_);
    MEdit->setObjectName(QStringLiteral("MEdit"));
    MEdit->addAction(AUndo);
    MEdit->addAction(ARedo);
    form_.menuBar()->insertMenu(form_.MCmd->menuAction(), MEdit);

    // The page's controls would take Ctrl+Z for their own text, and the key rules would read
    // it as a Z: it is the window's, and with nothing to undo it does nothing.
    for (QWidget* control : form_.PageControl1->findChildren<QWidget*>())
        if (qobject_cast<StringGrid*>(control) || qobject_cast<QLineEdit*>(control) ||
            qobject_cast<QAbstractSpinBox*>(control))
            control->installEventFilter(this);
    updateActions();
}

EditHistory::~EditHistory() = default;

EditHistory::Snapshot EditHistory::current() const {
    return {form_.model(), form_.selectedType(), form_.ds1995Form};
}

void EditHistory::noteChange() {
    if (stepPending_) return;
    stepPending_ = true;
    updateActions();
    QTimer::singleShot(0, this, &EditHistory::takeStep);
}

void EditHistory::takeStep() {
    stepPending_ = false;
    Snapshot now = current();
    if (now == last_) {
        updateActions();
        return;
    }
    Snapshot before = std::move(last_);
    last_ = now;
    stack_->push(new Step(*this, std::move(before), std::move(now)));
    updateActions();
}

void EditHistory::restart() {
    stepPending_ = false;
    stack_->clear();
    last_ = current();
    if (form_.DataModified)
        stack_->resetClean();
    else
        stack_->setClean();
    updateActions();
}

void EditHistory::saved() {
    takeStep();
    stack_->setClean();
}

void EditHistory::undo() {
    // A key or code half typed is what Ctrl+Z takes back first.
    if (form_.editing().abandonEntries()) return;
    takeStep();
    if (stack_->canUndo()) stack_->undo();
    // Also with nothing to undo: Control pressed in a digit field counted as a change.
    form_.DataModified = !stack_->isClean();
}

void EditHistory::redo() {
    form_.editing().abandonEntries();
    takeStep();
    if (stack_->canRedo()) stack_->redo();
    form_.DataModified = !stack_->isClean();
}

void EditHistory::show(const Snapshot& snapshot) {
    const bool sameForm =
        form_.selectedType() == snapshot.type && form_.ds1995Form == snapshot.ds1995Form;
    form_.model() = snapshot.model;
    form_.selectType(snapshot.type);
    form_.ds1995Form = snapshot.ds1995Form;
    last_ = snapshot;
    // The same page keeps its current cells; a conversion taken back shows its type's page.
    if (sameForm)
        form_.refreshActivePage();
    else
        form_.showPage(form_.pageOfSelectedType());
}

void EditHistory::updateActions() {
    AUndo->setEnabled(stack_->canUndo() || stepPending_);
    ARedo->setEnabled(stack_->canRedo());
}

bool EditHistory::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    const bool ours = AUndo->shortcuts().contains(pressed) || ARedo->shortcuts().contains(pressed);
    if (!ours) return QObject::eventFilter(watched, event);
    // Not taken by the control, so the window's shortcut runs; a key that still arrives (there
    // was nothing to undo) goes no further.
    event->ignore();
    return true;
}

void TForm1::markModified() {
    DataModified = true;
    history_->noteChange();
    showStatusFields();
}

} // namespace okran
