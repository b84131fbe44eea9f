#!/usr/bin/env python3
"""Makes assets/m.mp3: a calm looping tune synthesised with sox and encoded with lame.

    python3 tools/assets/music.py

Sixteen bars at 88 beats a minute over the chords C, Am, F and G: a plucked melody on the
pentatonic scale, soft sine chords and a bass. Note tails and echo past the loop's end are
folded back onto its start, so it repeats without a seam. The melody is drawn from a seeded
generator and sox runs in its repeatable mode, so the output is the same on every run.
"""
import argparse
import random
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
OUT = ROOT / "assets" / "m.mp3"
RATE = 44100
BPM = 88
BEAT = 60.0 / BPM
BARS = 16
LOOP = BARS * 4 * BEAT
TAIL = 4.0
SOX = ["sox", "-R", "-D", "-q"]

CHORDS = [("C", [48, 52, 55, 59]), ("Am", [45, 52, 57, 60]), ("F", [41, 53, 57, 60]), ("G", [43, 50, 55, 59])]
PENTATONIC = [60, 62, 64, 67, 69, 72, 74, 76, 79]


def hz(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def melody(seed=17):
    """(start beat, length in beats, midi note) of the tune; chord tones fall on the strong beats."""
    rnd = random.Random(seed)
    notes, at = [], 0.0
    index = 4
    for bar in range(BARS):
        tones = [n % 12 for n in CHORDS[bar % 4][1]]
        beat = 0.0
        while beat < 4:
            length = rnd.choice([0.5, 0.5, 1.0, 1.0, 1.5]) if bar % 4 != 3 else rnd.choice([1.0, 2.0])
            length = min(length, 4 - beat)
            index = max(0, min(len(PENTATONIC) - 1, index + rnd.choice([-2, -1, -1, 1, 1, 2])))
            note = PENTATONIC[index]
            if beat in (0.0, 2.0):
                near = [n for n in PENTATONIC if n % 12 in tones]
                note = min(near, key=lambda n: abs(n - note))
                index = PENTATONIC.index(note)
            if rnd.random() > 0.12 or beat == 0.0:
                notes.append((at + beat, length, note))
            beat += length
        at += 4
    return notes


def sox(*args):
    subprocess.run(SOX + [str(a) for a in args], check=True)


def voice(work, name, start, seconds, generator, gain):
    """One note as its own file, padded to sit at its start time within the whole piece."""
    path = work / f"{name}.wav"
    total = LOOP + TAIL
    seconds = min(seconds, total - start)
    sox("-n", "-r", RATE, "-c", 1, "-b", 16, path, "synth", f"{seconds:.4f}", *generator,
        "gain", gain, "pad", f"{start:.4f}", f"{max(0.0, total - start - seconds):.4f}")
    return path


def mix(paths, out):
    args = []
    for p in paths:
        args += ["-v", "1", p]
    sox("-m", *args, out)


def main():
    argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter).parse_args()
    for tool in ("sox", "lame"):
        if subprocess.run(["which", tool], capture_output=True).returncode:
            sys.exit(f"music: {tool} is missing (scripts/setup.sh installs it)")
    with tempfile.TemporaryDirectory() as tmp:
        work = Path(tmp)
        parts = []
        for k, (beat, length, note) in enumerate(melody()):
            seconds = length * BEAT + 1.6
            parts.append(voice(work, f"m{k}", beat * BEAT, seconds,
                               ["pluck", f"{hz(note):.3f}", "fade", "l", "0.004", f"{seconds:.4f}", "1.2"], -17))
        for bar in range(BARS):
            start = bar * 4 * BEAT
            name, tones = CHORDS[bar % 4]
            for j, n in enumerate(tones[1:]):
                parts.append(voice(work, f"p{bar}_{j}", start, 4 * BEAT + 0.8,
                                   ["sine", f"{hz(n):.3f}", "fade", "h", "0.6", f"{4 * BEAT + 0.8:.4f}", "1.2"], -29))
            for half in (0, 2):
                parts.append(voice(work, f"b{bar}_{half}", start + half * BEAT, 2 * BEAT + 0.3,
                                   ["sine", f"{hz(tones[0]):.3f}", "fade", "q", "0.02", f"{2 * BEAT + 0.3:.4f}", "1.0"], -21))
        # Mix in groups (sox keeps a file open per input).
        groups = [parts[i:i + 40] for i in range(0, len(parts), 40)]
        stems = []
        for g, group in enumerate(groups):
            stem = work / f"stem{g}.wav"
            mix(group, stem)
            stems.append(stem)
        full = work / "full.wav"
        mix(stems, full)
        wet = work / "wet.wav"
        sox(full, wet, "reverb", "40", "50", "70", "gain", "-2")
        head, tail, folded = work / "head.wav", work / "tail.wav", work / "loop.wav"
        sox(wet, head, "trim", "0", f"{LOOP:.4f}")
        sox(wet, tail, "trim", f"{LOOP:.4f}", "pad", "0", f"{LOOP - TAIL:.4f}")
        mix([head, tail], folded)
        final = work / "final.wav"
        sox(folded, "-b", 16, final, "trim", "0", f"{LOOP:.4f}", "gain", "-n", "-3")
        OUT.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", "64", "-q", "2", str(final), str(OUT)],
                       check=True)
    print(f"music: {OUT.relative_to(ROOT)} ({OUT.stat().st_size // 1024} KB, {LOOP:.1f} s loop)")


if __name__ == "__main__":
    main()
