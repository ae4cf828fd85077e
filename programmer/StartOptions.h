#pragma once
// What the programmer window is started with besides its prompts: the adapter link's timing
// and pacing, the folder of the working image files, where the backups of written chips go,
// and whether it may start without an adapter. The program takes them from its command line
// and environment; tests pass their own.

#include "AdapterLink.h"
#include "ImageFiles.h"
#include "PortDiscovery.h"

#include <QStringList>

#include <filesystem>
#include <functional>
#include <optional>

namespace okran {

struct StartOptions {
    LinkTiming timing;
    ImageFolder imageFolder; // empty: the current folder
    // Where the chips' previous contents are kept before a write; nullopt: the user's data
    // folder, shared with okran (defaultBackupFolder()).
    std::optional<std::filesystem::path> backupFolder;
    // --offline: no adapter at start is no error; the window opens for file work and a chip
    // command looks for the adapter with `findAdapter` when it runs.
    bool offline = false;
    std::function<DiscoveryResult()> findAdapter;
};

// --classic-timing or OKRAN_PACING=classic: poll the adapter on the 100 ms tick alone;
// --offline.
StartOptions startOptionsFrom(const QStringList& arguments);

// Where the adapter is looked for: OKRAN_KX21_PORT names the port; OKRAN_KX21_TTY_DIR stands in
// for /sys/class/tty (so a test can show the program an empty or unreadable device list).
DiscoverySources programDiscoverySources();

} // namespace okran
