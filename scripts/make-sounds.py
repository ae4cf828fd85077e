#!/usr/bin/env python3
"""Writes the two key-placement signals of okran_kx21: sound_ok.wav (a key was stored in the
selected cell) and sound_err.wav (a key was refused). Short mono 16-bit PCM tones, made here so
the program ships sounds of its own. Usage: make-sounds.py [OUTPUT_DIR]"""

import math
import os
import struct
import sys
import wave

RATE = 22050


def tone(parts, volume=0.45):
    """parts: (frequency in Hz, seconds) pairs; each part fades in and out over 5 ms."""
    samples = []
    fade = int(RATE * 0.005)
    for frequency, seconds in parts:
        count = int(RATE * seconds)
        for i in range(count):
            envelope = min(1.0, i / fade, (count - 1 - i) / fade) if fade else 1.0
            value = 0.0 if frequency == 0 else math.sin(2 * math.pi * frequency * i / RATE)
            samples.append(int(32767 * volume * envelope * value))
    return samples


def write(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(struct.pack("<%dh" % len(samples), *samples))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "programmer", "sounds")
    # Stored: two rising notes. Refused: a low double buzz.
    write(os.path.join(folder, "sound_ok.wav"), tone([(1320, 0.07), (0, 0.02), (1760, 0.09)]))
    write(os.path.join(folder, "sound_err.wav"), tone([(220, 0.12), (0, 0.04), (196, 0.16)]))


if __name__ == "__main__":
    main()
