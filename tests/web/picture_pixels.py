"""A picture of marqplay's as Pillow reads it: "W H\n", then W by H pixels
of three bytes each (red, green, blue).

usage: picture_pixels.py PNG
       picture_pixels.py GIF MS
           the frame that shows MS milliseconds after the start
"""

import sys

from PIL import Image

image = Image.open(sys.argv[1])
if len(sys.argv) > 2:
    at = float(sys.argv[2])
    start = 0
    for i in range(image.n_frames):
        image.seek(i)
        start += image.info.get("duration", 0)
        if start > at:
            break
picture = image.convert("RGB")
sys.stdout.buffer.write(b"%d %d\n" % picture.size + picture.tobytes())
