#!/usr/bin/python3
"""Builds the asset package: every file of the seven catalogues, stored under its key.

Usage: generate.py PACKAGE_DIR META_DIR [--jobs N]

PACKAGE_DIR receives one file per catalogue entry, named by its ten-letter key, and the
locale files under "locales/" (the engine's last lookup place). META_DIR receives
manifest.json (catalogue, category, set, path and key of every entry) and wheel.json (the
prizes painted on the wheel), which the tests compare with the game's own tables.
"""
import argparse
import io
import json
import os
import shutil
import sys
from multiprocessing import Pool

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ronda_assets import audio, images, manifest, sprites, wheel  # noqa: E402

LOCALES = ("en.json", "fr.json", "ar.json")


def _png_bytes(img):
    buf = io.BytesIO()
    img.save(buf, "PNG", compress_level=7)
    return buf.getvalue()


def _write(path, data):
    # Unchanged files keep their time stamps, so copies made from them stay valid.
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def _image_task(args):
    package, path, key, scale = args
    _write(os.path.join(package, key), _png_bytes(images.IMAGES[path](scale)))
    return path


def _sheet_task(args):
    package, png_key, plist_key, scale = args
    img, plist = sprites.sheet(scale)
    _write(os.path.join(package, png_key), _png_bytes(img))
    _write(os.path.join(package, plist_key), plist.encode("utf-8"))
    return "img/k2/kelbo2"


def _sound_task(args):
    package, path, key, kind, arg = args
    tmp = os.path.join(package, key + ".mp3.tmp")
    audio.make_sound(path, tmp, kind, arg)
    with open(tmp, "rb") as f:
        data = f.read()
    os.remove(tmp)
    _write(os.path.join(package, key), data)
    return path


def _font_task(args):
    package, source, key = args
    with open(source, "rb") as f:
        _write(os.path.join(package, key), f.read())
    return source


def tasks(package, entries):
    with open(os.path.join(manifest.DATA_DIR, "fonts.json"), encoding="utf-8") as f:
        fonts = json.load(f)["fonts"]
    voices = audio.load_voices()
    by_cat = {}
    for e in entries:
        by_cat.setdefault(e.catalogue.cls, {})[e.path] = e
    heavy, light = [], []
    for cls, rows in by_cat.items():
        for path, e in rows.items():
            scale = e.catalogue.scale
            if path in images.SPRITE_SHEET:
                if path.endswith(".png"):
                    plist_key = rows[images.SPRITE_SHEET[1]].key
                    heavy.append((_sheet_task, (package, e.key, plist_key, scale)))
            elif path.endswith(".png"):
                job = (_image_task, (package, path, e.key, scale))
                (heavy if scale > 2 else light).append(job)
            elif path.startswith("snds/"):
                kind = "voice" if path in voices["lines"] else "effect"
                arg = (voices["lines"][path], voices["speakers"]) if kind == "voice" else None
                light.append((_sound_task, (package, path, e.key, kind, arg)))
            elif path.startswith("msc/"):
                light.append((_sound_task, (package, path, e.key, "tune", None)))
            elif e.catalogue.category == "font":
                light.append((_font_task, (package, fonts[path]["file"], e.key)))
            else:
                raise ValueError(f"no recipe for {cls} {path}")
    # Largest jobs first keeps both workers busy until the end.
    return heavy + light


def _run(job):
    fn, args = job
    return fn(args)


def write_meta(meta, entries):
    os.makedirs(meta, exist_ok=True)
    doc = [{"catalogue": e.catalogue.cls, "category": e.catalogue.category,
            "set": e.catalogue.resource_set, "scale": [e.catalogue.scale.numerator,
                                                       e.catalogue.scale.denominator],
            "path": e.path, "key": e.key} for e in entries]
    _write(os.path.join(meta, "manifest.json"), json.dumps(doc, indent=1).encode("utf-8"))
    prizes = wheel.read_prizes()
    _write(os.path.join(meta, "wheel.json"),
           json.dumps({"segments": prizes}).encode("utf-8"))


def copy_locales(package):
    target = os.path.join(package, "locales")
    os.makedirs(target, exist_ok=True)
    source = os.path.join(manifest.ASSETS_DIR, "locales")
    for name in LOCALES:
        with open(os.path.join(source, name), "rb") as f:
            data = f.read()
        json.loads(data.decode("utf-8"))  # a broken file fails the build, not the game
        _write(os.path.join(target, name), data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("package")
    parser.add_argument("meta")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    opts = parser.parse_args()
    os.makedirs(opts.package, exist_ok=True)
    entries = manifest.entries()
    jobs = tasks(opts.package, entries)
    if opts.jobs > 1:
        with Pool(opts.jobs) as pool:
            for _ in pool.imap_unordered(_run, jobs):
                pass
    else:
        for job in jobs:
            _run(job)
    # Files of entries that left the catalogues must not linger in the package.
    keep = {e.key for e in entries} | {"locales"}
    for name in os.listdir(opts.package):
        if name not in keep:
            full = os.path.join(opts.package, name)
            shutil.rmtree(full) if os.path.isdir(full) else os.remove(full)
    copy_locales(opts.package)
    write_meta(opts.meta, entries)


if __name__ == "__main__":
    main()
