#pragma once
// A label that acts like a link: clicking it anywhere emits clicked().

#include <QLabel>

namespace okran::combine {

class FeedbackLabel : public QLabel {
    Q_OBJECT
public:
    explicit FeedbackLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace okran::combine
