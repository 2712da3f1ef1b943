#!/usr/bin/python3
"""Writes the C++ table of each asset catalogue: <out>/<Class>.inc, one {"path", "key"} per line.

Usage: write_catalogue_tables.py OUT_DIR
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ronda_assets import manifest  # noqa: E402


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    by_class = {}
    for e in manifest.entries():
        by_class.setdefault(e.catalogue.cls, []).append(e)
    for cls, rows in by_class.items():
        text = "".join(f"{{{cpp_string(e.path)}, {cpp_string(e.key)}}},\n" for e in rows)
        target = os.path.join(out_dir, cls + ".inc")
        # Rewrite only on change so that the game library is not rebuilt for nothing.
        if not os.path.exists(target) or open(target, encoding="utf-8").read() != text:
            with open(target, "w", encoding="utf-8") as f:
                f.write(text)


if __name__ == "__main__":
    main(sys.argv[1])
