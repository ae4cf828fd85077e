/*
 * Mounts the backup folder on emscripten's IDBFS and copies each kept backup into the browser's
 * IndexedDB. mount() fills the folder from IndexedDB and records in a Module flag whether storing
 * is possible. keep() writes through the shared BackupFolder and then stores. The JavaScript
 * helpers return text allocated with _malloc, which takeText copies and frees.
 */
#include "BrowserBackups.h"

#include <emscripten.h>

#include <cstdlib>

// clang-format off
// Mounts IDBFS at `folder` and fills it from IndexedDB; "" when done, else the reason.
EM_ASYNC_JS(char*, okran_backups_mount, (const char* folder), {
    const path = UTF8ToString(folder);
    const reason = await new Promise((resolve) => {
        try {
            // The folder is made before the IndexedDB check, so without IndexedDB the backups
            // still have a folder, living in memory with the page.
            FS.mkdirTree(path);
            if (typeof indexedDB === "undefined") {
                resolve("this browser keeps no data (no IndexedDB)");
                return;
            }
            // syncfs(true) loads IndexedDB into the mounted folder; the promise settles only in
            // its callback, so mount suspends until the load ends.
            FS.mount(IDBFS, {}, path);
            FS.syncfs(true, (error) => resolve(error ? String(error.message || error) : ""));
        } catch (e) {
            resolve(String(e.message || e));
        }
    });
    const size = lengthBytesUTF8(reason) + 1;
    const text = _malloc(size);
    stringToUTF8(reason, text, size);
    return text;
});

// Stores the file system's changes in IndexedDB; "" when stored, else the reason.
EM_ASYNC_JS(char*, okran_backups_store, (), {
    const reason = await new Promise((resolve) => {
        if (!Module.okranBackupsPersisted) {
            // Without a mount that persists there is nothing to store, which counts as success, so
            // keep() still succeeds on such browsers.
            resolve("");
            return;
        }
        try {
            // syncfs(false) writes the folder's in-memory state out to IndexedDB.
            FS.syncfs(false, (error) => resolve(error ? String(error.message || error) : ""));
        } catch (e) {
            resolve(String(e.message || e));
        }
    });
    const size = lengthBytesUTF8(reason) + 1;
    const text = _malloc(size);
    stringToUTF8(reason, text, size);
    return text;
});

EM_JS(void, okran_backups_persisted, (int persisted), {
    Module.okranBackupsPersisted = persisted !== 0;
});
// clang-format on

namespace okran::web {

namespace {

// The text comes from _malloc on the JavaScript side, so it is copied first and then released with
// std::free.
std::string takeText(char* text) {
    std::string result = text;
    std::free(text);
    return result;
}

} // namespace

bool BrowserBackups::mount() {
    // Any non-empty reason, including the no-IndexedDB one, turns persistence off for later
    // stores.
    const bool persisted = takeText(okran_backups_mount(kFolder)).empty();
    okran_backups_persisted(persisted ? 1 : 0);
    return persisted;
}

std::string BrowserBackups::keep(ChipKind kind, const ChipImage& image) {
    std::string reason = folder_.keep(kind, image);
    // The store runs only after the backup file was written; otherwise the folder's reason is
    // returned unchanged.
    if (reason.empty()) reason = takeText(okran_backups_store());
    return reason;
}

// Compares file names only, so a name that includes a folder never matches; the scan is linear
// over list().
std::optional<BackupEntry> BrowserBackups::find(const std::string& name) const {
    for (const BackupEntry& entry : list())
        if (entry.path.filename() == name) return entry;
    return std::nullopt;
}

} // namespace okran::web
