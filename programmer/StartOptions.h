#pragma once
// What the programmer window is started with besides its prompts: the adapter link's timing
// and pacing, and the folder of the working image files. The program takes them from its
// command line and environment; tests pass their own.

#include "AdapterLink.h"
#include "ImageFiles.h"
#include "PortDiscovery.h"

#include <QStringList>

namespace okran {

struct StartOptions {
    LinkTiming timing;
    ImageFolder imageFolder; // empty: the current folder
};

// --classic-timing or OKRAN_PACING=classic: poll the adapter on the 100 ms tick alone.
StartOptions startOptionsFrom(const QStringList& arguments);

// Where the adapter is looked for: OKRAN_KX21_PORT names the port; OKRAN_KX21_TTY_DIR stands in
// for /sys/class/tty (so a test can show the program an empty or unreadable device list).
DiscoverySources programDiscoverySources();

} // namespace okran
