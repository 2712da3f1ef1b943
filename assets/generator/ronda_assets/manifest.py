"""The asset catalogues: which paths each catalogue names, at which scale, under which key.

The same data drives the generator, the package layout and the C++ catalogue tables, so a
path or key can never differ between them.
"""
import hashlib
import json
import os
from dataclasses import dataclass
from fractions import Fraction

ASSETS_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA_DIR = os.path.join(ASSETS_DIR, "data")
KEY_LENGTH = 10


@dataclass(frozen=True)
class Catalogue:
    cls: str            # the C++ class name, e.g. "ZMBaseRes480"
    category: str       # the category handed to the host's copy
    resource_set: str   # "res480"... for resolution catalogues, "" otherwise
    scale: Fraction     # content scale the images are drawn at (1 for non-images)
    paths: tuple        # ascending path order


@dataclass(frozen=True)
class Entry:
    catalogue: Catalogue
    path: str
    key: str


def load_catalogues(data_dir=DATA_DIR):
    with open(os.path.join(data_dir, "catalogues.json"), encoding="utf-8") as f:
        doc = json.load(f)
    catalogues = []
    for c in doc["catalogues"]:
        paths = c["paths"]
        if isinstance(paths, str):
            paths = doc[paths]
        rename = c.get("rename", {})
        paths = [rename.get(p, p) for p in paths]
        if len(set(paths)) != len(paths):
            raise ValueError(f"{c['class']}: duplicate path")
        num, den = c.get("scale", [1, 1])
        catalogues.append(Catalogue(c["class"], c["category"], c.get("set", ""),
                                    Fraction(num, den), tuple(sorted(paths))))
    return catalogues


def _letters(digest: bytes) -> str:
    value = int.from_bytes(digest, "big")
    out = []
    for _ in range(KEY_LENGTH):
        value, r = divmod(value, 26)
        out.append(chr(ord("a") + r))
    return "".join(out)


def derive_key(catalogue_class: str, path: str, salt: int = 0) -> str:
    """Ten lowercase letters from a hash of catalogue and path (salt only breaks collisions)."""
    text = f"{catalogue_class}\n{path}" + (f"\n{salt}" if salt else "")
    return _letters(hashlib.sha256(text.encode("utf-8")).digest())


def entries(catalogues=None):
    """Every (catalogue, path, key), keys unique over the whole package."""
    catalogues = catalogues if catalogues is not None else load_catalogues()
    used = set()
    result = []
    for cat in catalogues:
        for path in cat.paths:
            salt = 0
            key = derive_key(cat.cls, path)
            while key in used:
                salt += 1
                key = derive_key(cat.cls, path, salt)
            used.add(key)
            result.append(Entry(cat, path, key))
    return result
