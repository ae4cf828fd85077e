/*
 * Builds the controller page for a page number. Numbers 1 to 8 each get their own page class, and
 * 5 and 6 share Td8Page with a different chip each. Any other number gets a page that shows
 * nothing.
 */
#include "Apartments24C16Page.h"
#include "ControllerPage.h"
#include "KeyList24C16Page.h"
#include "KeyList24C64Page.h"
#include "Td8Page.h"
#include "Zeb52rPage.h"
#include "Zeb64Page.h"
#include "Zeb66Page.h"

namespace okran {
namespace {

// TabSheet9: a page that shows nothing.
class EmptyPage : public ControllerPage {
public:
    using ControllerPage::ControllerPage;
    // Ignores every view, so this page stays blank whatever is shown.
    void showView(const PageView&, int) override {}
};

} // namespace

ControllerPage* createPage(int number, QWidget* parent) {
    switch (number) {
    case 1:
        return new Apartments24C16Page(parent);
    case 2:
        return new KeyList24C16Page(parent);
    case 3:
        return new Zeb64Page(parent);
    case 4:
        return new Zeb66Page(parent);
    case 5:
        return new Td8Page(Td8Chip::Ds1996, parent);
    case 6:
        return new Td8Page(Td8Chip::Ds1995, parent);
    case 7:
        return new Zeb52rPage(parent);
    case 8:
        return new KeyList24C64Page(parent);
    default:
        break;
    }
    // Any other number, zero and negatives included, gets an empty page named after it; for
    // example 12 gives "TabSheet12".
    auto* page = new EmptyPage(parent);
    page->setObjectName(QStringLiteral("TabSheet%1").arg(number));
    return page;
}

} // namespace okran
