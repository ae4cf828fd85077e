/*
 * Plays a wave file for the Ok and Error placement signals and a beep for the rest. Both the beep
 * and the player are injectable functions; by default they are QApplication::beep and playWave.
 * play looks for the file in the current folder, then the program's folder, then ../share/okran
 * beside it. It beeps when there is no file, when a sound is already playing, or when the player
 * fails. playWave blocks its caller while it runs events that are not user input.
 */
#include "SoundSignals.h"

#include <QApplication>
#include <QAudioDevice>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace okran {

namespace {

// Applies separately to loading and to playing, so one playWave call can block for about 6000 ms.
constexpr std::chrono::milliseconds kWaveLimit{3000};

// Lets the sound's events run without taking the user's keys and clicks meanwhile.
template <typename Done> bool waitUntil(Done done, std::chrono::milliseconds limit) {
    QDeadlineTimer deadline(limit);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        // Each round runs events for up to 10 ms, so expiry is checked at least that often.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
    return true;
}

} // namespace

SoundSignals::SoundSignals()
    : SoundSignals([] { QApplication::beep(); },
                   [](const QString& path) { return playWave(path, kWaveLimit); }) {}

SoundSignals::SoundSignals(Beep beep, Player player)
    : beep_(std::move(beep)), player_(std::move(player)) {}

QString SoundSignals::fileName(PlacementSignal signal) {
    switch (signal) {
    case PlacementSignal::Ok:
        return QStringLiteral("sound_ok.wav");
    case PlacementSignal::Error:
        return QStringLiteral("sound_err.wav");
    case PlacementSignal::Beep:
    case PlacementSignal::None:
        // Beep has no file, so play falls back to the beep. None has already returned in play.
        break;
    }
    return {};
}

QString SoundSignals::locate(const QString& fileName) {
    const QString program = QCoreApplication::applicationDirPath();
    const QString dirs[] = {QDir::currentPath(), program,
                            program + QStringLiteral("/../share/okran")};
    for (const QString& dir : dirs) {
        const QFileInfo file(QDir(dir), fileName);
        if (file.isFile()) return file.absoluteFilePath();
    }
    return {};
}

bool SoundSignals::playWave(const QString& path, std::chrono::milliseconds limit) {
    // With no audio output, false makes play beep instead.
    if (QMediaDevices::audioOutputs().isEmpty()) return false;
    QSoundEffect effect;
    effect.setSource(QUrl::fromLocalFile(path));
    const auto loaded = [&] {
        return effect.status() == QSoundEffect::Ready || effect.status() == QSoundEffect::Error;
    };
    // A load that fails or does not finish within the limit returns false before play.
    if (!waitUntil(loaded, limit) || effect.status() != QSoundEffect::Ready) return false;
    effect.play();
    // A sound that never starts or never ends is cut off at the limit.
    waitUntil([&] { return !effect.isPlaying(); }, limit);
    effect.stop();
    return true;
}

void SoundSignals::play(PlacementSignal signal) {
    if (signal == PlacementSignal::None) return;
    const QString name = fileName(signal);
    const QString path = name.isEmpty() ? QString() : locate(name);
    // A signal that comes while one plays (a key placed during the wait) is only a beep.
    if (path.isEmpty() || playing_) {
        beep_();
        return;
    }
    playing_ = true;
    const bool played = player_(path);
    playing_ = false;
    if (!played) beep_();
}

} // namespace okran
