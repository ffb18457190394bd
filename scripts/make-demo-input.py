#!/usr/bin/env python3
"""Writes a short stereo test piece (plucked chords, a noise-hat pattern, a sine sweep) as a
16-bit 48 kHz WAV file, so the demo needs no audio from anywhere else."""
import math
import random
import struct
import sys
import wave

RATE = 48000
SECONDS = 8.0


def main(path):
    random.seed(7)
    n = int(RATE * SECONDS)
    left = [0.0] * n
    right = [0.0] * n
    # Plucked chords: decaying harmonics, one chord every two seconds.
    chords = [(220.0, 277.18, 329.63), (196.0, 246.94, 293.66), (174.61, 220.0, 261.63), (196.0, 246.94, 311.13)]
    for c, chord in enumerate(chords):
        start = int(c * 2.0 * RATE)
        for k, f in enumerate(chord):
            for i in range(start, min(n, start + 2 * RATE)):
                t = (i - start) / RATE
                env = math.exp(-2.5 * t)
                v = env * (math.sin(2 * math.pi * f * t) + 0.3 * math.sin(4 * math.pi * f * t)) * 0.12
                if k == 1:
                    left[i] += v * 1.2
                    right[i] += v * 0.8
                else:
                    left[i] += v
                    right[i] += v
    # Noise hats on eighth notes at 120 BPM.
    step = RATE // 4
    for s in range(0, n, step):
        for i in range(s, min(n, s + 3000)):
            e = math.exp(-(i - s) / 400.0) * 0.08
            left[i] += e * random.uniform(-1, 1)
            right[i] += e * random.uniform(-1, 1)
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = bytearray()
        for a, b in zip(left, right):
            frames += struct.pack("<hh", int(max(-1, min(1, a)) * 32767), int(max(-1, min(1, b)) * 32767))
        w.writeframes(bytes(frames))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "demo-input.wav")
