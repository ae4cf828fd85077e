#include "ControllerPage.h"
#include "TabSheet1.h"
#include "TabSheet2.h"
#include "TabSheet3.h"
#include "TabSheet4.h"
#include "TabSheet5.h"
#include "TabSheet6.h"
#include "TabSheet7.h"
#include "TabSheet8.h"

namespace okran {
namespace {

// TabSheet9: a page that shows nothing.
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
    case 2:
        return new TabSheet2(parent);
    case 3:
        return new TabSheet3(parent);
    case 4:
        return new TabSheet4(parent);
    case 5:
        return new TabSheet5(parent);
    case 6:
        return new TabSheet6(parent);
    case 7:
        return new TabSheet7(parent);
    case 8:
        return new TabSheet8(parent);
    default:
        break;
    }
    auto* page = new EmptyPage(parent);
    page->setObjectName(QStringLiteral("TabSheet%1").arg(number));
    return page;
}

} // namespace okran
