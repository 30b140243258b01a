"""marqplay's GIFs as decoders that are not ours read them: Pillow, and
gifsicle --info.

usage: gif_read_back.py MARQPLAY WORKDIR

The frames' delays add up to the line's time, bytes x 10 / baud, within one
frame (1/50 s), speed codes included; frames come 50 a second at most; the
loop extension is there with --loop only; the last frame is the PNG of the
last screen; blinking cells toggle for two seconds after the end, and iCE
cells do not.
"""

import os
import subprocess
import sys

from PIL import Image, ImageChops

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def write(work, name, data):
    path = os.path.join(work, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def make_gif(marqplay, work, art, *options):
    out = os.path.join(work, "out.gif")
    subprocess.run([marqplay, "--encoding=cp437", f"--gif={out}", *options, art], check=True)
    return out


def frames(path):
    """Each frame's delay in milliseconds, and the pictures, composed."""
    image = Image.open(path)
    delays, pictures = [], []
    for i in range(image.n_frames):
        image.seek(i)
        delays.append(image.info.get("duration", 0))
        pictures.append(image.convert("RGB"))
    return image.info, delays, pictures


def gifsicle_info(path):
    return subprocess.run(["gifsicle", "--info", path], check=True, capture_output=True, text=True).stdout


def line_time(marqplay, work, name, art, baud, seconds, *options):
    gif = make_gif(marqplay, work, art, f"--baud={baud}", *options)
    info, delays, _ = frames(gif)
    total = sum(delays) / 1000
    check(abs(total - seconds) <= 0.02, f"{name}: the delays add up to {total} s, the line takes {seconds} s")
    check(all(d >= 20 for d in delays[:-1]), f"{name}: a frame shorter than 1/50 s: {delays}")
    told = gifsicle_info(gif)
    check(f"{len(delays)} images" in told, f"{name}: gifsicle counts other frames than Pillow's {len(delays)}")
    return info, told


def main():
    marqplay, work = sys.argv[1], sys.argv[2]
    text = b"".join(b"\x1b[1;3%dm line %02d of the art, drawn at the line's speed\r\n" % (i % 7 + 1, i)
                    for i in range(30))
    art = write(work, "lines.ans", text)
    for baud in (2400, 9600, 38400):
        line_time(marqplay, work, f"{baud} baud", art, baud, len(text) * 10 / baud)
    # A speed code: the bytes after it at 1200 baud.
    code = b"\x1b[0;3*r"
    coded = write(work, "coded.ans", text[:200] + code + text[200:400])
    line_time(marqplay, work, "a speed code", coded, 9600, (200 + len(code)) * 10 / 9600 + 200 * 10 / 1200)

    # The loop extension with --loop only.
    short = write(work, "short.ans", b"\x1b[32mshort\r\n")
    once, told = line_time(marqplay, work, "once", short, 2400, 7 * 10 / 2400 + 5 * 10 / 2400)
    check("loop" not in once, f"without --loop Pillow finds a loop: {once}")
    check("loop forever" not in told, "without --loop gifsicle finds a loop")
    looped, told = line_time(marqplay, work, "looped", short, 2400, 7 * 10 / 2400 + 5 * 10 / 2400, "--loop")
    check(looped.get("loop") == 0, f"with --loop Pillow finds no endless loop: {looped}")
    check("loop forever" in told, "with --loop gifsicle finds no endless loop")

    # The last frame is the PNG of the last screen (which is as tall as the
    # rows the art reaches; below them the GIF's screen is black).
    screenful = write(work, "screenful.ans", text[:text.index(b"line 20")])
    gif = make_gif(marqplay, work, screenful, "--baud=19200", "--scale=2", "--letter-spacing=9")
    _, _, pictures = frames(gif)
    png = os.path.join(work, "last.png")
    subprocess.run([marqplay, "--encoding=cp437", f"--png={png}", "--scale=2", "--letter-spacing=9", screenful],
                   check=True)
    still = Image.open(png).convert("RGB")
    last = pictures[-1]
    check(last.width == still.width, f"the GIF is {last.width} wide, the PNG {still.width}")
    top = last.crop((0, 0, still.width, still.height))
    check(ImageChops.difference(top, still).getbbox() is None, "the last frame is not the PNG of the last screen")
    check(last.crop((0, still.height, last.width, last.height)).getbbox() is None, "the GIF's screen is not black below the art")

    # Blinking cells toggle until two seconds after the end; iCE cells show
    # a bright background instead, and stay.
    blink = write(work, "blink.ans", b"\x1b[5;31;44m\xdb\xdb blink \x1b[0m\r\n")
    for ice in (False, True):
        gif = make_gif(marqplay, work, blink, "--baud=9600", *(["--ice"] if ice else []))
        _, delays, pictures = frames(gif)
        seen = [p.getpixel((4, 8)) for p in pictures]
        end = 33 * 10 / 9600
        after = [seen[i] for i in range(len(seen)) if sum(delays[:i]) / 1000 >= end]
        if ice:
            check(len(set(after)) <= 1, f"an iCE cell changes after the end: {seen}")
            check(abs(sum(delays) / 1000 - end) <= 0.02, f"iCE: {sum(delays)} ms for a line of {end} s")
        else:
            check(len(set(after)) == 2, f"a blinking cell does not toggle: {seen}")
            check(abs(sum(delays) / 1000 - (end + 2)) <= 0.25, f"blinking lasts {sum(delays)} ms after {end} s")
            check(seen[-1] == (170, 0, 0), f"the last frame hides a blinking cell: {seen[-1]}")
            toggles = [d for d in delays[1:-1]]
            check(all(200 <= d <= 260 for d in toggles), f"blinking not at 16/70 s: {delays}")

    for f in failures:
        print("FAIL:", f)
    print(f"{'no' if not failures else len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
