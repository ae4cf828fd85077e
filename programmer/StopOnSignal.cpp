// SIGINT and SIGTERM: the window ends what it does as a failure would end it and quits with
// 128 + the signal, without a question. A transfer under way sees the signal at its wait (the
// link stops waiting and sends only the end command), fails as a silent adapter fails it, and
// the quit follows once it has returned. Unsaved data are not dropped: they go to a data file
// of their own in the user's data folder (or, when that cannot take them, in a private
// temporary folder), and standard error says where.
#include "TForm1.h"

#include "DataFile.h"
#include "FileIo.h"
#include "Interruption.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdlib.h> // mkdtemp
#include <unistd.h>

namespace okran {

namespace {

namespace fs = std::filesystem;

// The user's data folder's own folder of the window, where its unsaved data go first.
std::optional<fs::path> unsavedDataFolder() {
    const auto data = userDataFolder();
    if (!data) return std::nullopt;
    return *data / "okran_kx21";
}

// When that cannot be made or written: a fresh folder only the user can enter, under $TMPDIR
// (when it is absolute) or /tmp.
std::optional<fs::path> privateTemporaryFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        (base && base[0] == '/' ? base : "/tmp") + std::string("/okran_kx21-XXXXXX");
    if (!::mkdtemp(pattern.data())) return std::nullopt;
    return fs::path(pattern);
}

// Writes the file, making its folder when it is missing. The data hold the building's
// passwords and keys: a folder made here is the user's alone. The reason when it fails.
std::string keepInFolder(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code error;
    const bool made = fs::create_directories(path.parent_path(), error);
    if (!error && made)
        fs::permissions(path.parent_path(), fs::perms::owner_all, fs::perm_options::replace, error);
    if (error) return error.message();
    return writeFileReplacing(path.string(), bytes);
}

} // namespace

void TForm1::stopForSignal(int signal) {
    if (link_->CurrentOperation() == AdapterOperation::Transfer) {
        stopSignal_ = signal;
        return;
    }
    quitForSignal(signal);
}

void TForm1::quitForSignal(int signal) {
    stopSignal_ = 0;
    // As the window's close: the port goes, a reader mode with it.
    if (link_->ReaderModeRunning()) link_->StopReaderMode();
    link_->CloseAdapterPort();
    Timer1->stop();
    if (DataModified) {
        const QString kept = keepUnsavedModel();
        if (!kept.isEmpty()) DataModified = false;
    }
    std::fprintf(stderr, "okran_kx21: interrupted\n");
    quitting_ = true;
    close();
    QCoreApplication::exit(128 + signal);
}

QString TForm1::keepUnsavedModel() {
    const std::string name =
        QStringLiteral("unsaved-%1-%2.okr")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
            .arg(::getpid())
            .toStdString();
    const std::vector<std::uint8_t> bytes = encodeDataFile(model_);
    // The signal has been taken; the file writer must not give up for it.
    const int signal = interruptSignal();
    clearInterrupt();
    fs::path kept;
    // The temporary folder is made only when it is needed.
    for (const auto folderOf : {unsavedDataFolder, privateTemporaryFolder}) {
        const std::optional<fs::path> folder = folderOf();
        if (!folder) continue;
        const fs::path path = *folder / name;
        const std::string error = keepInFolder(path, bytes);
        if (error.empty()) {
            kept = path;
            break;
        }
        std::fprintf(stderr, "okran_kx21: the unsaved data could not be kept in %s: %s\n",
                     path.c_str(), error.c_str());
    }
    requestInterrupt(signal);
    if (kept.empty()) return QString();
    std::fprintf(stderr, "okran_kx21: the unsaved data are kept in %s\n", kept.c_str());
    return QFile::decodeName(kept.c_str());
}

} // namespace okran
