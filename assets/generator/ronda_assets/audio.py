"""Sounds: voice lines spoken by espeak-ng, effects and tunes synthesised with sox, MP3 by lame.

Every sound is built from fixed parameters, so the output is the same on every run.
"""
import json
import os
import random
import subprocess
import tempfile

from .manifest import DATA_DIR

RATE = 22050
_NOTE = {"C": -9, "C#": -8, "Db": -8, "D": -7, "D#": -6, "Eb": -6, "E": -5, "F": -4, "F#": -3,
         "Gb": -3, "G": -2, "G#": -1, "Ab": -1, "A": 0, "A#": 1, "Bb": 1, "B": 2}


def _run(args):
    if args[0] == "sox":
        # -R: the same noise and dither on every run, so the files are reproducible
        args = ["sox", "-R"] + args[1:]
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def _sox_synth(out, chains, extra=()):
    """sox -n out chain1 : chain2 ... ; the chains are played one after another."""
    args = ["sox", "-n", "-r", str(RATE), "-c", "1", "-b", "16", out]
    for i, chain in enumerate(chains):
        if i:
            args.append(":")
        args += chain
    _run(args)
    if extra:
        tmp = out + ".x.wav"
        _run(["sox", out, tmp] + list(extra))
        os.replace(tmp, out)


def _mix(out, parts, extra=()):
    args = ["sox", "-m"]
    for path, volume in parts:
        args += ["-v", str(volume), path]
    _run(args + [out] + list(extra))


def _encode(wav, mp3, kbps):
    _run(["lame", "--quiet", "-m", "m", "-b", str(kbps), "--noreplaygain", wav, mp3])


# -- effects --------------------------------------------------------------------------
def _flick(length=0.09, centre=3200, width=1800, gap=0.0, volume=0.8):
    return ["synth", str(length), "whitenoise", "band", str(centre), str(width),
            "fade", "h", "0.002", str(length), str(length * 0.85), "vol", str(volume),
            "pad", "0", str(gap)]


def effect_draw(tmp, out):
    _sox_synth(out, [_flick(0.1, 2800, 1600, 0.02)], extra=["gain", "-n", "-2"])


def effect_dispatch(tmp, out):
    _sox_synth(out, [_flick(0.08, 3000 + 200 * k, 1700, 0.07) for k in range(3)],
               extra=["gain", "-n", "-2"])


def effect_shuffle(tmp, out):
    rnd = random.Random(5)
    chains = []
    for k in range(34):
        gap = 0.018 + 0.02 * (1 - k / 34) + rnd.uniform(0, 0.008)
        chains.append(_flick(0.014, 4200 + rnd.randint(-600, 600), 2500, gap,
                             0.5 + 0.4 * rnd.random()))
    chains.append(_flick(0.12, 2200, 1500, 0.05))  # the halves pushed together
    _sox_synth(out, chains, extra=["gain", "-n", "-3"])


def effect_snap(tmp, out):
    click = os.path.join(tmp, "c.wav")
    thump = os.path.join(tmp, "t.wav")
    _sox_synth(click, [["synth", "0.05", "whitenoise", "highpass", "2500", "fade", "h", "0",
                        "0.05", "0.045"]])
    _sox_synth(thump, [["synth", "0.05", "sine", "180-90", "fade", "h", "0", "0.05", "0.04"]])
    _mix(out, [(click, 0.8), (thump, 0.6)], ["pad", "0", "0.05", "gain", "-n", "-2"])


def effect_broom(tmp, out):
    stroke = ["synth", "0.32", "pinknoise", "band", "2600", "2200", "fade", "q", "0.08", "0.32",
              "0.2"]
    _sox_synth(out, [stroke + ["pad", "0", "0.06"], stroke + ["pad", "0", "0.04"]],
               extra=["gain", "-n", "-4"])


def effect_cheering(tmp, out):
    crowd = os.path.join(tmp, "crowd.wav")
    claps = os.path.join(tmp, "claps.wav")
    whistle = os.path.join(tmp, "whistle.wav")
    _sox_synth(crowd, [["synth", "2.6", "pinknoise", "band", "1100", "900", "tremolo", "6.5",
                        "35", "fade", "q", "0.25", "2.6", "1.0"]])
    rnd = random.Random(9)
    chains, t = [], 0.0
    while t < 2.2:
        gap = rnd.uniform(0.03, 0.11)
        chains.append(["synth", "0.02", "whitenoise", "band", str(rnd.randint(1400, 2600)), "900",
                       "fade", "h", "0", "0.02", "0.018", "vol", str(rnd.uniform(0.4, 0.9)),
                       "pad", "0", f"{gap:.3f}"])
        t += 0.02 + gap
    _sox_synth(claps, chains)
    _sox_synth(whistle, [["synth", "0.35", "sine", "1900-2700", "fade", "q", "0.03", "0.35",
                          "0.1", "pad", "0.3", "0.15"],
                         ["synth", "0.5", "sine", "2700-1800", "fade", "q", "0.03", "0.5", "0.2"]])
    _mix(out, [(crowd, 0.9), (claps, 0.7), (whistle, 0.25)], ["gain", "-n", "-2"])


def effect_youlose(tmp, out):
    notes = [("392", "0.32"), ("370", "0.32"), ("349", "0.32"), ("330", "0.95")]
    chains = [["synth", d, "sawtooth", f, "lowpass", "1100", "fade", "q", "0.02", d, "0.08"]
              for f, d in notes]
    chains[-1] = ["synth", "0.95", "sawtooth", "330", "lowpass", "1100", "tremolo", "5", "40",
                  "fade", "q", "0.02", "0.95", "0.45"]
    _sox_synth(out, chains, extra=["gain", "-n", "-4"])


def effect_equality(tmp, out):
    a = os.path.join(tmp, "a.wav")
    b = os.path.join(tmp, "b.wav")
    _sox_synth(a, [["synth", "1.3", "pluck", "A4", "fade", "h", "0", "1.3", "0.6"]])
    _sox_synth(b, [["synth", "1.3", "pluck", "E5", "fade", "h", "0", "1.3", "0.6", "pad",
                    "0.18", "0"]])
    _mix(out, [(a, 0.8), (b, 0.8)], ["gain", "-n", "-3"])


EFFECTS = {
    "snds/mp3/draw.mp3": effect_draw,
    "snds/mp3/dispatch.mp3": effect_dispatch,
    "snds/mp3/shufflecards.mp3": effect_shuffle,
    "snds/mp3/snapsarraq.mp3": effect_snap,
    "snds/mp3/_broom.mp3": effect_broom,
    "snds/mp3/cheering.mp3": effect_cheering,
    "snds/mp3/youlose.mp3": effect_youlose,
    "snds/mp3/equality.mp3": effect_equality,
}


def load_voices():
    with open(os.path.join(DATA_DIR, "voices.json"), encoding="utf-8") as f:
        return json.load(f)


def voice(tmp, out, line, speakers):
    spk = speakers[line["speaker"]]
    raw = os.path.join(tmp, "raw.wav")
    _run(["espeak-ng", "-v", spk["voice"], "-s", str(spk["speed"]), "-p", str(spk["pitch"]),
          "-a", "160", "-w", raw, line["text"]])
    _run(["sox", raw, "-r", str(RATE), "-c", "1", "-b", "16", out, "highpass", "90",
          "equalizer", "2500", "1q", "3", "reverb", "12", "50", "40", "gain", "-n", "-1",
          "pad", "0.02", "0.05"])


# -- tunes ----------------------------------------------------------------------------
def _freq(name, octave):
    return 440.0 * 2 ** ((_NOTE[name] + 12 * (octave - 4)) / 12)


def _phrase(rnd, scale_len, start, end):
    """Two bars of eighths (scale degrees, None for a rest) walking from start to end."""
    notes, degree = [], start
    for i in range(16):
        if i == 14:
            notes.append(end)
        elif i == 15 or (i % 2 == 1 and rnd.random() < 0.22):
            notes.append(None)
        else:
            pull = 1 if degree < end else -1 if degree > end else 0
            step = rnd.choice((-2, -1, -1, 1, 1, 2, 0, pull, pull)) if i > 8 else \
                rnd.choice((-2, -1, -1, 1, 1, 2, 0))
            degree = max(-2, min(scale_len + 2, degree + step))
            notes.append(degree)
    return notes


def _melody(rnd, scale_len):
    """A A' B A'' form over sixteen bars: a phrase comes back, so the tune is easy to follow,
    and the last phrase lands on the root, so the loop closes on it."""
    a = _phrase(rnd, scale_len, 0, 4)
    b = _phrase(rnd, scale_len, 4, 2)
    c = _phrase(rnd, scale_len, 2, 5)
    d = _phrase(rnd, scale_len, 5, 0)
    answer = _phrase(rnd, scale_len, 4, 0)
    return a + b + a + answer + c + d + a + answer


def _degree_freq(mode, degree):
    steps, root, octave = mode
    n = len(steps)
    o, i = divmod(degree, n)
    semis = steps[i] + 12 * o
    return 440.0 * 2 ** ((_NOTE[root] + 12 * (octave - 4) + semis) / 12)


MODES = {  # semitones above the root
    "hijaz": [0, 1, 4, 5, 7, 8, 10],
    "nahawand": [0, 2, 3, 5, 7, 8, 11],
    "ajam": [0, 2, 4, 5, 7, 9, 11],
    "kurd": [0, 1, 3, 5, 7, 8, 10],
}
TUNES = {  # path: (mode, root, octave, beats per minute, seed)
    "msc/1.mp3": ("hijaz", "D", 4, 96, 1),
    "msc/2.mp3": ("nahawand", "A", 4, 88, 2),
    "msc/3.mp3": ("ajam", "F", 4, 104, 3),
    "msc/4.mp3": ("kurd", "E", 4, 92, 4),
    "msc/5.mp3": ("hijaz", "G", 4, 100, 5),
    "msc/6.mp3": ("nahawand", "D", 4, 84, 6),
}
BARS = 16
# The maqsum rhythm in eighths: doum, tek, rest, tek, doum, rest, tek, rest.
MAQSUM = ["D", "T", None, "T", "D", None, "T", None]


def tune(tmp, out, spec):
    mode_name, root, octave, bpm, seed = spec
    rnd = random.Random(seed)
    eighth = 30.0 / bpm
    d = f"{eighth:.5f}"
    steps = MODES[mode_name]
    mode = (steps, root, octave)
    melody = _melody(rnd, len(steps))
    mel_chains = []
    for degree in melody:
        if degree is None:
            mel_chains.append(["synth", d, "sine", "1", "vol", "0"])
        else:
            f = _degree_freq(mode, degree)
            mel_chains.append(["synth", d, "pluck", f"{f:.3f}", "fade", "h", "0.004", d, "0.03"])
    mel = os.path.join(tmp, "mel.wav")
    _sox_synth(mel, mel_chains)
    # a soft drone on root and fifth, tuned to whole cycles over the loop so it joins cleanly
    length = eighth * 8 * BARS
    drone = os.path.join(tmp, "drone.wav")
    chains = []
    for semis in (0, 7):
        f = _freq(root, octave - 2) * 2 ** (semis / 12)
        f = round(f * length) / length
        chains.append(f"{f:.4f}")
    _sox_synth(drone, [["synth", f"{length:.5f}", "triangle", chains[0], "triangle", chains[1],
                        "remix", "-", "lowpass", "600"]])
    perc_chains = []
    for _ in range(BARS):
        for hit in MAQSUM:
            if hit == "D":
                perc_chains.append(["synth", d, "sine", "120-55", "fade", "l", "0", d,
                                    f"{eighth * 0.9:.5f}", "vol", "0.9"])
            elif hit == "T":
                perc_chains.append(["synth", d, "whitenoise", "band", "3500", "2000", "fade", "l",
                                    "0", d, f"{eighth * 0.95:.5f}", "vol", "0.35"])
            else:
                perc_chains.append(["synth", d, "sine", "1", "vol", "0"])
    perc = os.path.join(tmp, "perc.wav")
    _sox_synth(perc, perc_chains)
    _mix(out, [(mel, 0.8), (drone, 0.22), (perc, 0.5)], ["gain", "-n", "-3"])


def make_sound(path, out_path, kind, arg=None):
    """Writes one MP3; kind is 'effect', 'voice' or 'tune'."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "out.wav")
        if kind == "effect":
            EFFECTS[path](tmp, wav)
            kbps = 48
        elif kind == "voice":
            line, speakers = arg
            voice(tmp, wav, line, speakers)
            kbps = 40
        else:
            tune(tmp, wav, TUNES[path])
            kbps = 40
        _encode(wav, out_path, kbps)
