#pragma once
// The menus' keyboard: the desktop's standard keys for New, Open, Save, Save As, Print and
// Exit, and F1 for the about box. In a key cell the key rules read what is typed as a key's
// digits; a menu shortcut pressed there with a key half typed abandons that key first (as
// Ctrl+Z does), so the command never meets an entry in progress, and runs.

#include <QList>
#include <QObject>

class QAction;

namespace okran {

class TForm1;

class MenuShortcuts : public QObject {
    Q_OBJECT
public:
    explicit MenuShortcuts(TForm1& form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isShortcut(const QKeySequence& pressed) const;

    TForm1& form_;
    QList<QAction*> actions_;
};

} // namespace okran
