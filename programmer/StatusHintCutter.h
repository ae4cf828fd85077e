#pragma once
// A passing hint (a control's status tip) is the status bar's own message, painted from the
// bar's left edge to the first field beside it. A long one would end in half a word under
// those fields; this keeps it cut with an ellipsis inside its area, also when the window or
// the fields change size while it shows.

#include <QObject>
#include <QString>

class QStatusBar;
class QWidget;

namespace okran {

class StatusHintCutter : public QObject {
public:
    // `messageArea` is the bar's own message label, hidden while a hint shows.
    StatusHintCutter(QStatusBar* bar, QWidget* messageArea);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void messageChanged(const QString& message);
    void cut();
    int messageWidth() const;

    QStatusBar* bar_;
    QWidget* messageArea_;
    QString whole_; // the hint as the control gives it
};

} // namespace okran
