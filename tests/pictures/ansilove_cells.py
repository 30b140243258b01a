"""Compares marqplay's PNGs with ansilove's, cell by cell.

usage: ansilove_cells.py MARQPLAY WORKDIR [ART...]

For its own fixtures (every glyph, the colours, the line-drawing
characters) and each ART, at 8 and at 9 pixels a cell: both pictures are
the same size; in every cell they show the same colours; and where a
cell's pixels differ, the glyph is one of those in which the two fonts'
ROM revisions differ. Those glyphs are named on standard output.
"""

import os
import subprocess
import sys

from PIL import Image

# The bytes the PC's console acts on instead of showing them.
CONTROLS = {7, 8, 9, 10, 13, 26, 27}
CELL_HEIGHT = 16
# The glyphs in which IBM's VGA ROM font that marqplay takes (fonts-pc's)
# and ansilove's differ by a few pixels, at 8 pixels a cell; at 9 the
# VGA's own glyphs for 9-pixel cells differ too (ansilove widens the 8-pixel
# ones).
REVISIONS = {
    8: "60 66 76 7C 7E 80 87 8F 90 91 9B 9F A6 A7 AB AC E0 E2 E4 E5 E6 E7 E8 EA ED EE F1 F5 F6 FA FC FD FE",
    9: "1D 30 4D 54 56 57 58 59 5A 60 66 6D 76 77 78 7C 7E 80 87 8F 90 91 9B 9D 9E 9F A6 A7 AB AC E0 E2 E4 E5 E6 "
       "E7 E8 EA ED EE F1 F5 F6 FA FC FD FE",
}


def esc(s):
    return b"\x1b[" + s.encode() + b"m"


def glyph_fixture():
    out = bytearray(esc("0;1;37;44"))
    for row in range(16):
        for col in range(16):
            b = row * 16 + col
            out.append(32 if b in CONTROLS else b)
        out += esc("0") + b"\r\n" + esc("0;1;37;44")
    return bytes(out + esc("0"))


def colour_fixture():
    out = bytearray()
    for bold in (0, 1):
        for bg in range(8):
            for fg in range(8):
                out += esc(f"0;{bold};{30 + fg};{40 + bg}") + b"#\xdb\xb1 "
            out += esc("0") + b"\r\n"
    return bytes(out)


def lines_fixture():
    out = bytearray(esc("0;33;41"))
    for b in range(0xB0, 0xE0):
        out += bytes([b, b, b])
    return bytes(out + esc("0") + b"\r\n" + bytes(range(0xC0, 0xE0)) * 2 + b"\r\n")


def render(marqplay, art, work, name, spacing):
    ours, theirs = (os.path.join(work, f"{name}.{spacing}.{who}.png") for who in ("ours", "ansilove"))
    subprocess.run([marqplay, "--encoding=cp437", f"--png={ours}", f"--letter-spacing={spacing}", "--font=IBM VGA", art], check=True)
    subprocess.run(["ansilove", "-q", "-b", str(spacing), "-o", theirs, art], check=True, stdout=subprocess.DEVNULL)
    return Image.open(ours).convert("RGB"), Image.open(theirs).convert("RGB")


def cells(image, width):
    w, h = image.size
    px = image.load()
    for top in range(0, h, CELL_HEIGHT):
        for left in range(0, w, width):
            yield (left // width, top // CELL_HEIGHT), tuple(
                px[left + x, top + y] for y in range(CELL_HEIGHT) for x in range(width))


def mask(pixels):
    """The cell's pixels as a pattern of its colours, in the order they come."""
    order = []
    for p in pixels:
        if p not in order:
            order.append(p)
    return tuple(order.index(p) for p in pixels)


def compare(name, ours, theirs, width, atlas, failures):
    """The cells whose glyphs differ, as the bytes they may be."""
    if ours.size != theirs.size:
        failures.append(f"{name} at {width}: {ours.size} against ansilove's {theirs.size}")
        return set()
    differing = set()
    for (place, a), (_, b) in zip(cells(ours, width), cells(theirs, width)):
        if a == b:
            continue
        if set(a) != set(b) and not (len(set(a)) == 1 or len(set(b)) == 1):
            failures.append(f"{name} at {width}: cell {place}: colours {sorted(set(a))} against {sorted(set(b))}")
            continue
        if atlas is None:
            continue
        bytes_ = {g for g, (mine, others) in atlas.items()
                  if mine == mask(a) and others == mask(b) or len(set(a)) == 1 and others == mask(b)}
        if not bytes_:
            failures.append(f"{name} at {width}: cell {place}: a glyph that no byte has in both fonts")
        differing.add(min(bytes_) if bytes_ else -1)
    return differing


def atlas_of(ours, theirs, width):
    """Each byte's pattern in both pictures of the glyph fixture."""
    a, b = dict(cells(ours, width)), dict(cells(theirs, width))
    return {r * 16 + c: (mask(a[(c, r)]), mask(b[(c, r)]))
            for r in range(16) for c in range(16) if r * 16 + c not in CONTROLS}


def main():
    marqplay, work, arts = sys.argv[1], sys.argv[2], sys.argv[3:]
    fixtures = {"glyphs": glyph_fixture(), "colours": colour_fixture(), "lines": lines_fixture()}
    paths = {}
    for name, data in fixtures.items():
        paths[name] = os.path.join(work, name + ".ans")
        with open(paths[name], "wb") as f:
            f.write(data)
    for art in arts:
        paths[os.path.basename(art)] = art
    failures = []
    for width in (8, 9):
        ours, theirs = render(marqplay, paths["glyphs"], work, "glyphs", width)
        atlas = atlas_of(ours, theirs, width)
        revision = sorted(g for g, (m, o) in atlas.items() if m != o)
        named = " ".join(f"{g:02X}" for g in revision)
        print(f"at {width} pixels, {len(revision)} glyphs differ from ansilove's font: {named}")
        if named != REVISIONS[width]:
            failures.append(f"at {width} pixels the glyphs that differ are not {REVISIONS[width]}")
        for name, path in paths.items():
            ours, theirs = render(marqplay, path, work, name, width)
            differing = compare(name, ours, theirs, width, atlas, failures)
            outside = sorted(differing - set(revision))
            if outside:
                failures.append(f"{name} at {width}: glyphs differ outside the fonts' revisions: {outside}")
    for f in failures[:40]:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
