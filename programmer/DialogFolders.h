#pragma once
// Each kind of file dialog of the window starts in the folder it was last left in, kept in the
// window's settings file across runs: a customer's data file is never offered the backup
// folder because Restore backup… was used last (Qt's dialogs share one last folder).

#include <QString>

namespace okran {

enum class DialogKind {
    DataFiles, // Open, Save As
    Csv,       // Export CSV, Import CSV
    Backups,   // Restore backup
    Reports,   // Save report as
};

// The folder a dialog of `kind` starts in: the folder of the file last chosen in one, while it
// exists; else `fallback`, or the current folder when that is empty.
QString dialogFolder(DialogKind kind, const QString& fallback = {});

// Keeps the folder of `chosenPath` for the next dialog of `kind`.
void rememberDialogFolder(DialogKind kind, const QString& chosenPath);

} // namespace okran
