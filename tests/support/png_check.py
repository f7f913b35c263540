#!/usr/bin/env python3
"""Checks a PNG's size and the colour of regions of it, reading the file with zlib alone.

    png_check.py FILE WIDTHxHEIGHT [LEFT,TOP,RIGHT,BOTTOM=RRGGBB ...]

Each region (right and bottom exclusive) must be that colour, opaque, in every pixel. Prints what
differs and exits 1 on a mismatch."""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
    if depth != 8 or interlace != 0:
        raise ValueError("only 8-bit, non-interlaced PNGs are read")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                row[i] = (row[i] + predictor) & 255
        rows.append(row)
        previous = row
    return width, height, channels, rows


def rgba(rows, channels, x, y):
    pixel = rows[y][x * channels:(x + 1) * channels]
    if channels >= 3:
        return tuple(pixel[:3]) + ((pixel[3],) if channels == 4 else (255,))
    return (pixel[0],) * 3 + ((pixel[1],) if channels == 2 else (255,))


def main(argv):
    path, size = argv[1], argv[2]
    width, height, channels, rows = read_png(path)
    failures = []
    if f"{width}x{height}" != size:
        failures.append(f"size {width}x{height}, not {size}")
    for region in argv[3:]:
        box, colour = region.split("=")
        left, top, right, bottom = (int(v) for v in box.split(","))
        want = tuple(bytes.fromhex(colour)) + (255,)
        wrong = [(x, y, rgba(rows, channels, x, y))
                 for y in range(top, min(bottom, height)) for x in range(left, min(right, width))
                 if rgba(rows, channels, x, y) != want]
        if wrong or right > width or bottom > height:
            first = wrong[0] if wrong else "outside the picture"
            failures.append(f"region {box} is not #{colour}: {len(wrong)} pixels differ, "
                            f"first {first}")
    for failure in failures:
        print(f"{path}: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
