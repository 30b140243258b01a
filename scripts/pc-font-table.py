#!/usr/bin/python3
"""Makes the glyph table of marqplay's pictures from the TrueType fonts of
Debian's fonts-pc, whose outlines lie on the ROM fonts' pixel grid: each
outline square is one pixel, 100 font units wide. A pixel is set where the
centre of its square lies inside the outline (TrueType's non-zero winding
rule), which gives the ROM's bitmap exactly: the script checks first that
every point of every outline is on that grid and on the curve (no curves
at all), so that no pixel's centre can lie on an edge.

    pc-font-table.py FONT_DIR OUTPUT

FONT_DIR holds Px_IBM_VGA8.ttf, Px_IBM_VGA9.ttf, Px_IBM_EGA8.ttf and
Px_IBM_CGA.ttf. Run by scripts/fetch-pc-fonts.sh, which checks the hashes.
"""
import os
import sys

from fontTools.ttLib import TTFont

UNIT = 100  # font units a pixel

# The glyphs of the bytes below 32, and of 127, as the PC shows them. Byte 0
# is blank. The bytes from 128 up are Python's code page 437, whose 255 is
# the no-break space, blank as on the PC.
LOW_GLYPHS = {
    1: 0x263A, 2: 0x263B, 3: 0x2665, 4: 0x2666, 5: 0x2663, 6: 0x2660, 7: 0x2022, 8: 0x25D8,
    9: 0x25CB, 10: 0x25D9, 11: 0x2642, 12: 0x2640, 13: 0x266A, 14: 0x266B, 15: 0x263C, 16: 0x25BA,
    17: 0x25C4, 18: 0x2195, 19: 0x203C, 20: 0x00B6, 21: 0x00A7, 22: 0x25AC, 23: 0x21A8, 24: 0x2191,
    25: 0x2193, 26: 0x2192, 27: 0x2190, 28: 0x221F, 29: 0x2194, 30: 0x25B2, 31: 0x25BC, 127: 0x2302,
}


def code_point(byte):
    if byte == 0:
        return None
    if byte in LOW_GLYPHS:
        return LOW_GLYPHS[byte]
    return ord(bytes([byte]).decode("cp437"))


def fail(message):
    sys.exit("pc-font-table.py: " + message)


class Font:
    """A font of the pack as a bitmap: rows of `width` pixels for each of
    the 256 bytes, the leftmost pixel in the highest bit."""

    def __init__(self, path, width, height):
        self.name = os.path.basename(path)
        font = TTFont(path)
        self.cmap = font.getBestCmap()
        self.glyf = font["glyf"]
        self.ascent = font["hhea"].ascent
        self.width, self.height = width, height
        if self.ascent - font["hhea"].descent != height * UNIT:
            fail(f"{self.name}: not {height} pixels tall")
        self.advance = {name: advance for name, (advance, _) in font["hmtx"].metrics.items()}
        self.glyphs = [self.bitmap(b) for b in range(256)]

    def contours(self, byte):
        u = code_point(byte)
        if u is None:
            return []
        name = self.cmap.get(u)
        if name is None:
            fail(f"{self.name}: no glyph for byte {byte:#04x} (U+{u:04X})")
        if self.advance[name] != self.width * UNIT:
            fail(f"{self.name}: the glyph of byte {byte:#04x} is not {self.width} pixels wide")
        glyph = self.glyf[name]
        if glyph.isComposite():
            fail(f"{self.name}: the glyph of byte {byte:#04x} is made of others")
        if glyph.numberOfContours == 0:
            return []
        coordinates, ends, flags = glyph.getCoordinates(self.glyf)
        for (x, y), flag in zip(coordinates, flags):
            if not flag & 1 or x % UNIT or y % UNIT:
                fail(f"{self.name}: the outline of byte {byte:#04x} is not on the pixel grid")
        contours, start = [], 0
        for end in ends:
            contours.append(list(coordinates[start : end + 1]))
            start = end + 1
        return contours

    def bitmap(self, byte):
        contours = self.contours(byte)
        rows = []
        for row in range(self.height):
            y = self.ascent - (row + 0.5) * UNIT
            bits = 0
            for column in range(self.width):
                if winding(contours, (column + 0.5) * UNIT, y) != 0:
                    bits |= 1 << (self.width - 1 - column)
            rows.append(bits)
        return rows


def winding(contours, x, y):
    """How often the outline winds around the point (x, y)."""
    count = 0
    for points in contours:
        for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
            if (y0 <= y < y1 or y1 <= y < y0) and x0 + (y - y0) * (x1 - x0) / (y1 - y0) > x:
                count += 1 if y1 > y0 else -1
    return count


def nine_dot_supplement(vga8, vga9):
    """The glyphs that the VGA shows instead in its 9-pixel cells: where the
    9-pixel font's first 8 columns differ from the 8-pixel font. Its 9th
    column must follow the rule the painter draws by: blank, but for the
    bytes 0xC0 to 0xDF, which repeat the 8th."""
    supplement = []
    for byte in range(256):
        eight = [row >> 1 for row in vga9.glyphs[byte]]
        for row, wide in zip(eight, vga9.glyphs[byte]):
            ninth = row & 1 if 0xC0 <= byte <= 0xDF else 0
            if wide & 1 != ninth:
                fail(f"{vga9.name}: the 9th column of byte {byte:#04x} breaks the rule")
        if eight != vga8.glyphs[byte]:
            supplement.append((byte, eight))
    return supplement


def hex_rows(rows):
    return ", ".join(f"0x{row:02x}" for row in rows)


def table(name, comment, glyphs):
    lines = [f"// {comment}", f"constexpr std::uint8_t {name}[256][{len(glyphs[0])}] = {{"]
    lines += [f"    {{{hex_rows(rows)}}},  // 0x{byte:02x}" for byte, rows in enumerate(glyphs)]
    return lines + ["};", ""]


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: pc-font-table.py FONT_DIR OUTPUT")
    folder, output = sys.argv[1], sys.argv[2]
    vga8 = Font(os.path.join(folder, "Px_IBM_VGA8.ttf"), 8, 16)
    vga9 = Font(os.path.join(folder, "Px_IBM_VGA9.ttf"), 9, 16)
    ega8 = Font(os.path.join(folder, "Px_IBM_EGA8.ttf"), 8, 14)
    cga = Font(os.path.join(folder, "Px_IBM_CGA.ttf"), 8, 8)
    supplement = nine_dot_supplement(vga8, vga9)

    lines = [
        "// The PC's ROM fonts as bitmaps, made by scripts/fetch-pc-fonts.sh from the",
        "// fonts of fonts-pc that SOURCES names: do not edit. Each glyph is one byte",
        "// a row of pixels, from the top, with the leftmost pixel in the highest bit.",
        "",
    ]
    lines += table("ibm_vga_8x16", "IBM VGA, 8 by 16 (Px_IBM_VGA8.ttf).", vga8.glyphs)
    lines += table("ibm_ega_8x14", "IBM EGA, 8 by 14 (Px_IBM_EGA8.ttf).", ega8.glyphs)
    lines += table("ibm_8x8", "IBM's 8 by 8, of the CGA, and of the EGA's and VGA's 43 and 50 rows (Px_IBM_CGA.ttf).",
                   cga.glyphs)
    lines += [
        "// The VGA's glyphs for 9-pixel cells, where they differ from its 8 by 16",
        "// ones (the first 8 columns of Px_IBM_VGA9.ttf).",
        f"constexpr std::uint8_t ibm_vga_9x16_bytes[{len(supplement)}] = {{"
        + ", ".join(f"0x{byte:02x}" for byte, _ in supplement) + "};",
        f"constexpr std::uint8_t ibm_vga_9x16_rows[{len(supplement)}][16] = {{",
    ]
    lines += [f"    {{{hex_rows(rows)}}},  // 0x{byte:02x}" for byte, rows in supplement]
    lines += ["};"]
    with open(output, "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
