#!/usr/bin/env python3
"""Writes a subset of one face of a font file (or collection) with fontTools.

usage: subset_font.py SOURCE OUTPUT [--face NAME] [--unicodes RANGES] [--text-file FILE]

--face picks the collection member whose full name is NAME, so the build does not
depend on the order of faces inside the .ttc. --text-file adds every character of
FILE except lines that start with '#'.
"""
import argparse
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont


def face_index(path, name):
    if not path.lower().endswith((".ttc", ".otc")):
        return 0
    names = []
    for i, font in enumerate(TTCollection(path).fonts):
        full = font["name"].getDebugName(4)
        if full == name:
            return i
        names.append(full)
    sys.exit(f"subset_font: no face named '{name}' in {path} (has: {', '.join(names)})")


def parse_ranges(text):
    codes = set()
    for part in filter(None, (p.strip() for p in text.split(","))):
        part = part.upper().removeprefix("U+")
        lo, _, hi = part.partition("-")
        codes.update(range(int(lo, 16), int(hi or lo, 16) + 1))
    return codes


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("source")
    ap.add_argument("output")
    ap.add_argument("--face", default="")
    ap.add_argument("--unicodes", default="")
    ap.add_argument("--text-file", default="")
    args = ap.parse_args()

    wanted = parse_ranges(args.unicodes)
    listed = set()
    if args.text_file:
        with open(args.text_file, encoding="utf-8") as f:
            for line in f:
                if not line.startswith("#"):
                    listed.update(ord(c) for c in line.rstrip("\n"))
    wanted |= listed

    index = face_index(args.source, args.face) if args.face else 0
    font = TTFont(args.source, fontNumber=index)
    cmap = font.getBestCmap()
    if args.text_file:
        # Every listed character must survive: a missing one would show as a box in the window.
        missing = sorted(c for c in listed if c not in cmap)
        if missing:
            sys.exit("subset_font: source lacks " + " ".join(f"U+{c:04X}" for c in missing[:20]))

    options = subset.Options()
    options.hinting = False        # stb_truetype ignores hints; they only cost size
    options.name_IDs = ["*"]       # keep copyright and licence records
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(wanted))
    subsetter.subset(font)

    # Written under a temporary name so an interrupted run never leaves a half file.
    tmp = args.output + ".tmp"
    font.save(tmp)
    os.replace(tmp, args.output)


if __name__ == "__main__":
    main()
