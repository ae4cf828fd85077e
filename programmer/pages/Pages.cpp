#include "ControllerPage.h"

namespace okran {
namespace {

// Placeholder until the pages are built: an empty page with the sheet's name.
class EmptyPage : public ControllerPage {
public:
    using ControllerPage::ControllerPage;
    void showView(const PageView&, int) override {}
};

} // namespace

ControllerPage* createPage(int number, QWidget* parent) {
    auto* page = new EmptyPage(parent);
    page->setObjectName(QStringLiteral("TabSheet%1").arg(number));
    return page;
}

} // namespace okran
