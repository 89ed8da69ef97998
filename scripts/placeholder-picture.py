#!/usr/bin/env python3
"""Writes the placeholder picture that Add Command puts in for a picture
DISPLAY: a placeable Windows metafile of a grey frame crossed by its two
diagonals, one inch wide and three quarters of an inch high.

    placeholder-picture.py OUTPUT    (the shipped one: home/placehld.wmf)

The word processor reads its size from the placeable header's bounding box
(in units of its Inch field per inch) and keeps the file as the picture's
media; a report puts the data's picture in its place.
"""
import struct
import sys

INCH = 1440           # units per inch of the bounding box and the drawing
WIDTH, HEIGHT = 1440, 1080


def record(function, *words):
    """One metafile record: its size in 16-bit words, its function, its words."""
    return struct.pack("<IH", 3 + len(words), function) + struct.pack("<%dH" % len(words), *(w & 0xFFFF for w in words))


def colour(red, green, blue):
    """A COLORREF as the two 16-bit words a record carries."""
    value = red | (green << 8) | (blue << 16)
    return value & 0xFFFF, value >> 16


def drawing():
    r, b = WIDTH - 1, HEIGHT - 1
    return b"".join([
        record(0x020B, 0, 0),                                   # SETWINDOWORG y x
        record(0x020C, HEIGHT, WIDTH),                          # SETWINDOWEXT y x
        record(0x02FA, 0, 15, 0, *colour(96, 96, 96)),          # CREATEPENINDIRECT solid, width 15
        record(0x012D, 0),                                      # SELECTOBJECT pen
        record(0x02FC, 0, *colour(230, 230, 230), 0),           # CREATEBRUSHINDIRECT solid
        record(0x012D, 1),                                      # SELECTOBJECT brush
        record(0x041B, b, r, 0, 0),                             # RECTANGLE bottom right top left
        record(0x0214, 0, 0), record(0x0213, b, r),             # MOVETO, LINETO y x
        record(0x0214, b, 0), record(0x0213, 0, r),
        record(0x0000),                                         # EOF
    ])


def metafile():
    body = drawing()
    largest = 0
    at = 0
    while at < len(body):
        words = struct.unpack_from("<I", body, at)[0]
        largest = max(largest, words)
        at += 2 * words
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(body)) // 2, 2, largest, 0)
    placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, WIDTH, HEIGHT, INCH, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", placeable[:20]):
        checksum ^= word
    return placeable + struct.pack("<H", checksum) + header + body


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    data = metafile()
    with open(sys.argv[1], "wb") as out:
        out.write(data)
