#pragma once
// The permanent fields on the right of the window's status bar: the controller type, where the
// data came from, how many keys and codes the page holds, and the file. The message area on
// the left says what last happened, in the texts below.

#include "ControllerTypes.h"
#include "StatusTexts.h"

#include <QString>

#include <optional>

class QLabel;
class QStatusBar;

namespace okran {

struct StatusFacts {
    QString typeName; // empty when no type is selected
    DataOrigin origin = DataOrigin::None;
    std::optional<ChipKind> chip; // of an image (a chip read, a raw image, a backup)
    std::optional<int> keys;      // nullopt while no page shows
    std::optional<int> codes;     // nullopt also on a page without individual codes
    QString fileName; // the file's name without its folder; empty for none
};

class StatusFields {
public:
    // Adds the fields to `bar`, right of its message area.
    explicit StatusFields(QStatusBar* bar);
    void show(const StatusFacts& facts, int languageFlag);

    QLabel* type = nullptr;
    QLabel* origin = nullptr;
    QLabel* counts = nullptr;
    QLabel* file = nullptr;
};

// The messages of the last event, in the language of `languageFlag` (0 Russian, 1 English).
namespace statusText {
QString read(int languageFlag, ChipKind chip, std::size_t bytes, int keys);
QString readFailed(int languageFlag);
QString written(int languageFlag, bool verified, const QString& backupFile);
QString writeFailed(int languageFlag);
QString copied(int languageFlag);
QString copyFailed(int languageFlag);
QString saved(int languageFlag, const QString& fileName);
QString opened(int languageFlag, const QString& fileName);
QString newData(int languageFlag, const QString& typeName);
} // namespace statusText

} // namespace okran
