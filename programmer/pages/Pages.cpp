#include "ControllerPage.h"
#include "TabSheet1.h"

namespace okran {
namespace {

// A page that shows nothing: TabSheet9, and the pages still to come.
class EmptyPage : public ControllerPage {
public:
    using ControllerPage::ControllerPage;
    void showView(const PageView&, int) override {}
};

} // namespace

ControllerPage* createPage(int number, QWidget* parent) {
    switch (number) {
    case 1:
        return new TabSheet1(parent);
    default:
        break;
    }
    auto* page = new EmptyPage(parent);
    page->setObjectName(QStringLiteral("TabSheet%1").arg(number));
    return page;
}

} // namespace okran
