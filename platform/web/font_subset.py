#!/usr/bin/env python3
"""The page's dialog face: the glyphs of every text the program can show, cut from the
desktop's Japanese face with fontTools at build time (the whole face is 6 MB).

  font_subset.py SOURCE_DIR FONT OUT_FONT        writes the subset
  font_subset.py --check SOURCE_DIR OUT_FONT     fails unless every character has a glyph

The texts: the resource script (UTF-8), and every string literal of the program's sources
(their bytes are code page 932), plus printable ASCII (key names, numbers, typed text). The
IPA Font License asks a derived font to carry a name of its own: the subset is "VORNIK Gothic".
"""
import ast
import pathlib
import re
import sys

ROOMS = ["app", "input", "render", "settings", "sound", "platform"]
SKIP = ["platform/sdl", "platform/headless"]
FAMILY = "VORNIK Gothic"

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def literal_bytes(body):
    """The bytes of one C++ string literal's body (escapes as the compiler reads them)."""
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        n = body[i + 1]
        if n == "x":
            m = re.match(r"[0-9a-fA-F]+", body[i + 2:])
            out.append(int(m.group(0), 16) & 0xFF)
            i += 2 + len(m.group(0))
        elif n in "01234567":
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            out.append(int(m.group(0), 8) & 0xFF)
            i += 1 + len(m.group(0))
        else:
            out += ast.literal_eval('"\\' + n + '"').encode("latin-1", "replace")
            i += 2
    return bytes(out)


def characters(source):
    source = pathlib.Path(source)
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars |= set((source / "resources" / "vornik.rc").read_text("utf-8"))
    for room in ROOMS:
        for f in sorted((source / room).rglob("*")):
            rel = f.relative_to(source).as_posix()
            if f.suffix not in (".cpp", ".h") or any(rel.startswith(s) for s in SKIP):
                continue
            for m in LITERAL.finditer(f.read_text("utf-8")):
                data = literal_bytes(m.group(1))
                if all(b < 0x80 for b in data):
                    continue
                # UTF-8 texts (the layer's own) and code page 932 texts (the program's).
                try:
                    chars |= set(data.decode("utf-8"))
                except UnicodeDecodeError:
                    chars |= set(data.decode("cp932", "ignore"))
    return sorted(c for c in chars if c.isprintable() and c not in "\t\r\n")


def subset(source, font, out):
    from fontTools import subset as fsubset
    from fontTools.ttLib import TTFont

    wanted = characters(source)
    face = TTFont(font)
    cmap = face.getBestCmap()
    missing = [c for c in wanted if ord(c) not in cmap]
    if missing:
        sys.exit("font_subset: %s has no glyph for %s" % (font, " ".join("U+%04X" % ord(c) for c in missing)))
    options = fsubset.Options()
    options.name_IDs = []  # every name is written anew below
    options.notdef_outline = True
    options.hinting = False
    sub = fsubset.Subsetter(options)
    sub.populate(unicodes=[ord(c) for c in wanted])
    sub.subset(face)
    name = face["name"]
    for nid, text in ((1, FAMILY), (2, "Regular"), (3, FAMILY + " subset"),
                      (4, FAMILY), (6, FAMILY.replace(" ", "-"))):
        name.setName(text, nid, 3, 1, 0x409)
    face.save(out)


def check(source, out):
    from fontTools.ttLib import TTFont

    cmap = TTFont(out).getBestCmap()
    missing = [c for c in characters(source) if ord(c) not in cmap]
    if missing:
        print("no glyph in %s for: %s" % (out, " ".join("U+%04X %s" % (ord(c), c) for c in missing)))
        return 1
    print("%d characters, each with a glyph" % len(characters(source)))
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "--check":
        sys.exit(check(sys.argv[2], sys.argv[3]))
    if sys.argv[1] == "--list":
        print("".join(c for c in characters(sys.argv[2]) if ord(c) >= 0x80))
        sys.exit(0)
    subset(sys.argv[1], sys.argv[2], sys.argv[3])
