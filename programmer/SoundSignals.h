#pragma once
// The sound signals of key placement: "sound_ok.wav" when a key was stored in the selected
// cell, "sound_err.wav" when it was refused, the desktop's beep when it went elsewhere. A wave
// file is played to its end before the placement returns; the beep stands in for a file that
// is missing or cannot be played, and for a machine without an audio output.

#include "editing/KeyPlacement.h"

#include <QString>

#include <chrono>
#include <functional>

namespace okran {

class SoundSignals {
public:
    using Beep = std::function<void()>;
    // Plays one wave file to its end; false when it could not be played.
    using Player = std::function<bool(const QString& path)>;

    // The defaults: QApplication::beep and Qt Multimedia.
    SoundSignals();
    SoundSignals(Beep beep, Player player);

    void play(PlacementSignal signal);

    // The wave file of a signal, by its plain name; empty for the beep and for no signal.
    static QString fileName(PlacementSignal signal);
    // A plain file name is looked for in the current folder, then beside the program, then in
    // the installed data folder (share/okran beside the program's folder). Empty when it is
    // in none of them.
    static QString locate(const QString& fileName);

    // Qt Multimedia's player: loads and plays the file, waiting at most `limit` for each.
    static bool playWave(const QString& path, std::chrono::milliseconds limit);

private:
    Beep beep_;
    Player player_;
    bool playing_ = false;
};

} // namespace okran
