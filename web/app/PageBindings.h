#pragma once
// The page's one document, shared by the bindings of every session (the chip commands read
// into it and write from it).

#include "PageSession.h"

namespace okran::web {

PageSession& thePageSession();

} // namespace okran::web
