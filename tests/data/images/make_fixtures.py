#!/usr/bin/env python3
"""Writes the image fixtures of the graphics tests into this folder.

Every file is built byte by byte from known pictures (PNG and animated PNG chunks, GIF blocks
with their LZW data, BMP headers and rows), except the ones that gifsicle, apngasm and apngdis
make from those; those tools are run when they are installed (Debian packages gifsicle, apngasm,
apngdis). The pictures are small patterns given below; the tests know them by the same rules.

Run from anywhere: python3 tests/data/images/make_fixtures.py
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


# ---------------------------------------------------------------------------------------------
# Known pictures: rows of (red, green, blue, alpha) tuples.


def frame_pattern(index, width, height, alpha=255):
    """Frame k of the animations: a colour ramp that differs per frame and per pixel."""
    return [[((40 * index + 7 * x) & 255, (90 + 11 * y) & 255, (200 - 30 * index) & 255, alpha)
             for x in range(width)] for y in range(height)]


def solid(width, height, rgba):
    return [[rgba] * width for _ in range(height)]


# ---------------------------------------------------------------------------------------------
# PNG and animated PNG.

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def ihdr(width, height, depth=8, colour=6, interlace=0):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace))


def rgba_rows(rows):
    return zlib.compress(b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows))


def png(rows):
    """A plain 8-bit RGBA PNG without gamma."""
    return (PNG_SIGNATURE + ihdr(len(rows[0]), len(rows)) + chunk(b"IDAT", rgba_rows(rows)) +
            chunk(b"IEND", b""))


class Frame:
    def __init__(self, rows, x=0, y=0, delay=(1, 10), dispose=0, blend=0):
        self.rows, self.x, self.y = rows, x, y
        self.delay, self.dispose, self.blend = delay, dispose, blend


def apng(width, height, frames, plays=0, announced=None, default=None, split=False,
         break_sequence_at=None, extra_idat=None):
    """An animated RGBA PNG. Without a default image the first frame is the IDAT image (its fcTL
    precedes IDAT); with one, IDAT holds it and every frame comes as fdAT. split cuts each
    frame's data into two fdAT chunks; break_sequence_at gives that frame's first fdAT a wrong
    sequence number."""
    out = PNG_SIGNATURE + ihdr(width, height)
    count = len(frames) if announced is None else announced
    out += chunk(b"acTL", struct.pack(">II", count, plays))
    sequence = 0

    def fctl(f):
        nonlocal sequence
        h, w = len(f.rows), len(f.rows[0])
        data = struct.pack(">IIIIIHHBB", sequence, w, h, f.x, f.y, f.delay[0], f.delay[1],
                           f.dispose, f.blend)
        sequence += 1
        return chunk(b"fcTL", data)

    rest = frames
    if default is None:
        out += fctl(frames[0]) + chunk(b"IDAT", rgba_rows(frames[0].rows))
        rest = frames[1:]
    else:
        out += chunk(b"IDAT", rgba_rows(default))
    for k, f in enumerate(rest, 1 if default is None else 0):
        out += fctl(f)
        data = rgba_rows(f.rows)
        parts = [data[:len(data) // 2], data[len(data) // 2:]] if split else [data]
        for i, part in enumerate(parts):
            number = sequence + (7 if (break_sequence_at == k and i == 0) else 0)
            out += chunk(b"fdAT", struct.pack(">I", number) + part)
            sequence += 1
    return out + chunk(b"IEND", b"")


def make_pngs():
    # The frames of the main animation, also as plain PNGs for the tests to compare with.
    frames = [
        Frame(frame_pattern(0, 12, 10), delay=(1, 0), dispose=0, blend=0),
        Frame(frame_pattern(1, 6, 4), x=3, y=2, delay=(0, 5), dispose=1, blend=1),
        Frame(frame_pattern(2, 5, 5, alpha=128), x=7, y=5, delay=(1, 3000), dispose=2, blend=0),
    ]
    for k, f in enumerate(frames):
        write("apng_known_%d.png" % k, png(f.rows))
    write("apng_cases.png", apng(12, 10, frames, plays=0, split=True))
    write("apng_loop3.png", apng(12, 10, frames[:2], plays=3))
    write("apng_one_frame.png", apng(12, 10, frames[:1]))
    hidden = solid(12, 10, (255, 0, 255, 255))
    write("apng_hidden_default.png",
          apng(12, 10, [Frame(frame_pattern(3, 12, 10)), Frame(frame_pattern(4, 4, 4), x=8, y=6)],
               default=hidden))
    outside = frames[:2] + [Frame(frame_pattern(5, 6, 6), x=8, y=5)]
    write("apng_outside_canvas.png", apng(12, 10, outside))
    write("apng_out_of_sequence.png", apng(12, 10, frames, break_sequence_at=2))
    write("apng_announces_2p31.png", apng(12, 10, frames[:2], announced=0x7FFFFFFF))
    # A still RGBA image whose alpha is 255 everywhere.
    write("png_opaque_rgba.png", png(frame_pattern(6, 9, 7)))


def make_tool_apngs(tools):
    """apngasm's animation of four frames (the first hidden, a moving square over a ramp) and the
    frames that apngdis takes out of it."""
    if not tools.get("apngasm") or not tools.get("apngdis"):
        print("apngasm or apngdis missing: their fixtures are left as they are")
        return
    with tempfile.TemporaryDirectory() as work:
        # apngasm finds the frames by the number in the first one's name.
        for k in range(4):
            rows = frame_pattern(k, 16, 12)
            for y in range(3 + k, 7 + k):
                for x in range(2 + 2 * k, 6 + 2 * k):
                    rows[y][x] = (255, 255, 255, 0 if k == 2 else 255)
            with open(os.path.join(work, "frame%02d.png" % (k + 1)), "wb") as f:
                f.write(png(rows))
        out = os.path.join(work, "asm.png")
        subprocess.run(["apngasm", out, os.path.join(work, "frame01.png"), "3", "100", "-f", "-l2",
                        "-z0"], check=True, stdout=subprocess.DEVNULL)
        shutil.copy(out, os.path.join(HERE, "apngasm_anim.png"))
        # part0 is the hidden first frame, part1 to part3 the animation's frames composed.
        subprocess.run(["apngdis", out, "part"], check=True, cwd=work, stdout=subprocess.DEVNULL)
        for k in range(1, 4):
            shutil.copy(os.path.join(work, "part%d.png" % k),
                        os.path.join(HERE, "apngdis_frame%d.png" % k))


# ---------------------------------------------------------------------------------------------
# GIF.


def lzw_encode(indexes, minimum):
    clear, end = 1 << minimum, (1 << minimum) + 1
    size = minimum + 1
    table = {(i,): i for i in range(clear)}
    next_code = end + 1
    bits, nbits, out = 0, 0, bytearray()

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 255)
            bits >>= 8
            nbits -= 8

    emit(clear)
    w = ()
    for k in indexes:
        wk = w + (k,)
        if wk in table:
            w = wk
            continue
        emit(table[w])
        table[wk] = next_code
        next_code += 1
        if next_code > (1 << size) and size < 12:
            size += 1
        if next_code == 4096:
            emit(clear)
            table = {(i,): i for i in range(clear)}
            next_code, size = end + 1, minimum + 1
        w = (k,)
    if w:
        emit(table[w])
    emit(end)
    if nbits:
        out.append(bits & 255)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        part = data[i:i + 255]
        out += bytes([len(part)]) + part
    return bytes(out) + b"\0"


def table_bytes(colours):
    n = 0
    while (2 << n) < len(colours):
        n += 1
    padded = list(colours) + [(0, 0, 0)] * ((2 << n) - len(colours))
    return n, b"".join(bytes(c) for c in padded)


def gce(delay=0, disposal=0, transparent=None):
    packed = (disposal & 7) << 2 | (1 if transparent is not None else 0)
    return b"\x21\xF9\x04" + struct.pack("<BHB", packed, delay, transparent or 0) + b"\0"


NETSCAPE_FOREVER = b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"


def gif_image(left, top, width, height, indexes, local=None, interlace=False, minimum=None):
    rows = [indexes[y * width:(y + 1) * width] for y in range(height)]
    if interlace:
        order = (list(range(0, height, 8)) + list(range(4, height, 8)) +
                 list(range(2, height, 4)) + list(range(1, height, 2)))
        rows = [rows[y] for y in order]
    flat = [i for row in rows for i in row]
    flags = 0x40 if interlace else 0
    table = b""
    if local is not None:
        n, table = table_bytes(local)
        flags |= 0x80 | n
    if minimum is None:
        minimum = max(2, (max(flat) if flat else 0).bit_length())
    return (b"\x2C" + struct.pack("<HHHHB", left, top, width, height, flags) + table +
            bytes([minimum]) + sub_blocks(lzw_encode(flat, minimum)))


def gif(width, height, blocks, colours=None, background=0, version=b"89a", trailer=True):
    flags, table = 0, b""
    if colours is not None:
        n, table = table_bytes(colours)
        flags = 0x80 | n
    else:
        flags = 7  # colour count 256, no table: the default one
    head = b"GIF" + version + struct.pack("<HHBBB", width, height, flags, background, 0)
    return head + table + b"".join(blocks) + (b"\x3B" if trailer else b"")


PALETTE = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255), (255, 0, 255),
           (128, 128, 128), (255, 255, 255)]


def ramp(width, height, count, shift=0):
    return [(x + 2 * y + shift) % count for y in range(height) for x in range(width)]


def make_gifs():
    still = gif_image(0, 0, 8, 6, ramp(8, 6, 8))
    write("gif88a.gif", gif(8, 6, [still], PALETTE, version=b"88a"))
    write("gif87a_one_frame.gif",
          gif(20, 20, [gif_image(4, 4, 8, 6, ramp(8, 6, 8))], PALETTE, version=b"87a"))
    frames = [gif_image(0, 0, 4, 4, ramp(4, 4, 8, k)) for k in range(3)]
    write("gif_delays.gif",
          gif(4, 4, [NETSCAPE_FOREVER, frames[0], gce(delay=0), frames[1], gce(delay=7),
                     frames[2]], PALETTE))
    write("gif_no_loop.gif", gif(4, 4, frames[:2], PALETTE))
    write("gif_no_trailer.gif", gif(4, 4, [NETSCAPE_FOREVER] + frames[:2], PALETTE,
                                    trailer=False))
    for h in range(1, 5):
        write("gif_interlaced_h%d.gif" % h,
              gif(3, h, [gif_image(0, 0, 3, h, [y % 8 for y in range(h) for _ in range(3)],
                                   interlace=True)], PALETTE))
    # Index 1 transparent; background index 0 is pure red.
    write("gif_transparent_background.gif",
          gif(4, 2, [gce(transparent=1), gif_image(0, 0, 4, 2, [1, 2, 1, 2, 3, 1, 3, 1])],
              PALETTE, background=0))
    write("gif_disposal.gif",
          gif(4, 4, [gce(delay=5, disposal=3), frames[0], frames[1]], PALETTE))
    write("gif_right_of_screen.gif",
          gif(4, 4, [frames[0], gif_image(6, 0, 2, 2, [0, 1, 2, 3])], PALETTE))
    write("gif_default_palette.gif", gif(2, 1, [gif_image(0, 0, 2, 1, [9, 250], minimum=8)]))
    # A larger animation with local tables, offsets and transparency for the reference decode.
    local = [(i * 30 % 256, 255 - i * 20, i * 9) for i in range(12)]
    write("gif_mixed.gif",
          gif(24, 16, [NETSCAPE_FOREVER, gce(delay=3, transparent=0),
                       gif_image(2, 3, 20, 10, ramp(20, 10, 12), local=local),
                       gce(delay=4, disposal=2),
                       gif_image(0, 0, 24, 16, ramp(24, 16, 8, 3), interlace=True)], PALETTE))


def make_tool_gifs(tools):
    """gifsicle's own encodings of the committed GIFs: an interlaced copy, an animation with its
    loop count, delays, disposal and transparency options, and an optimised one."""
    if not tools.get("gifsicle"):
        print("gifsicle missing: its fixtures are left as they are")
        return
    source = [os.path.join(HERE, n) for n in ("gif_mixed.gif", "gif_delays.gif")]

    def run(args, out):
        data = subprocess.run(["gifsicle"] + args, check=True, stdout=subprocess.PIPE).stdout
        write(out, data)

    run(["--interlace", source[0]], "gifsicle_interlaced.gif")
    run(["--loopcount=3", "--delay=25", "--disposal=previous", "--transparent=2",
         os.path.join(HERE, "gif87a_one_frame.gif"), os.path.join(HERE, "gif87a_one_frame.gif")],
        "gifsicle_options.gif")
    run(["-O3", "--colors=16", source[0]], "gifsicle_optimised.gif")
    # An animation of every disposal, moved frames and two more loops, and the whole frames
    # that gifsicle composes from it.
    run(["--loopcount=2", "--disposal=previous", "--delay=5", source[0], "#0",
         "--disposal=background", "--position", "4,6", "--delay=7", source[0], "#0",
         "--disposal=none", "--delay=9", source[0], "#1",
         "--position", "3,2", "--delay=11", source[0], "#0"], "gifsicle_disposals.gif")
    with tempfile.TemporaryDirectory() as work:
        subprocess.run(["gifsicle", "--unoptimize", "--explode",
                        os.path.join(HERE, "gifsicle_disposals.gif"), "-o",
                        os.path.join(work, "frame.gif")], check=True)
        for k in range(4):
            shutil.copy(os.path.join(work, "frame.gif.%03d" % k),
                        os.path.join(HERE, "gifsicle_disposals_frame%d.gif" % k))


# ---------------------------------------------------------------------------------------------
# BMP.


def bmp(width, height, bits, pixels, colours=None, compression=0, colours_used=None,
        header_size=40, image_size=None, offset=None, file_size=None):
    table = b"".join(bytes([b, g, r, 0]) for (r, g, b) in (colours or []))
    used = len(colours or []) if colours_used is None else colours_used
    size = len(pixels) if image_size is None else image_size
    info = struct.pack("<IiiHHIIiiII", header_size, width, height, 1, bits, compression, size,
                       2835, 2835, used, 0)
    if header_size > 40:
        info += bytes(header_size - 40)
    at = 14 + len(info) + len(table) if offset is None else offset
    total = 14 + len(info) + len(table) + len(pixels)
    head = b"BM" + struct.pack("<IHHI", total if file_size is None else file_size, 0, 0, at)
    return head + info + table + pixels


def rows_24(rows):
    out = b""
    for row in rows:
        data = b"".join(bytes([b, g, r]) for (r, g, b) in row)
        out += data + bytes(-len(data) % 4)
    return out


def make_bmps():
    bw = [(0, 0, 0), (255, 255, 255)]
    # 1 bit, colours used 0 (two entries implied): 0x80 makes the first pixel entry 1.
    write("bmp_1bit.bmp", bmp(8, 1, 1, bytes([0x80, 0, 0, 0]), bw, colours_used=0))
    # 16 bits 5-5-5: 0x7FFF, 0x8000, pure red 0x7C00, pure blue 0x001F.
    write("bmp_16bit.bmp", bmp(4, 1, 16, struct.pack("<HHHH", 0x7FFF, 0x8000, 0x7C00, 0x001F)))
    # 24 bits, width 3: rows of 9 pixel bytes and 3 of padding; bottom row first.
    rows = [[(10, 20, 30), (40, 50, 60), (70, 80, 90)], [(1, 2, 3), (4, 5, 6), (7, 8, 9)]]
    write("bmp_24bit_w3.bmp", bmp(3, 2, 24, rows_24(rows)))
    # 32 bits with fourth bytes 0 and 255.
    write("bmp_32bit_t0.bmp", bmp(2, 1, 32, bytes([1, 2, 3, 0, 4, 5, 6, 0])))
    write("bmp_32bit_t255.bmp", bmp(2, 1, 32, bytes([1, 2, 3, 255, 4, 5, 6, 255])))
    # A top-down 24-bit file (negative height): the first row in the file is the top row.
    write("bmp_top_down.bmp", bmp(3, -2, 24, rows_24(rows)))
    grey = [(i * 16, i * 16, i * 16) for i in range(16)]
    # RLE8 on 8 x 3: row 0 gets "5, 7" at x = 6 (two pixels written), then end of line; row 1 an
    # absolute run of 3 (odd: padded); then the delta 0, 2, 3, 1 from (3, 1) to (6, 2) and a run
    # of 2. No end-of-bitmap code: the data ends.
    rle8 = bytes([6, 1, 5, 7, 0, 0, 0, 3, 2, 3, 4, 0, 0, 2, 3, 1, 2, 9])
    write("bmp_rle8.bmp", bmp(8, 3, 8, rle8, grey, compression=1))
    # RLE4 on 8 x 2: an absolute run of 5 (3 data bytes and a padding byte), end of line, an
    # absolute run of 3 (2 data bytes, no padding), then end of bitmap.
    rle4 = bytes([0, 5, 0x12, 0x34, 0x50, 0xEE, 0, 0, 0, 3, 0x67, 0x80, 0, 1])
    write("bmp_rle4.bmp", bmp(8, 2, 4, rle4, grey, compression=2))
    # Header size 0 read as 40.
    write("bmp_header_size_0.bmp", bmp(3, 2, 24, rows_24(rows), header_size=0))
    write("bmp_header_108.bmp", bmp(3, 2, 24, rows_24(rows), header_size=108))
    write("bmp_header_124.bmp", bmp(3, 2, 24, rows_24(rows), header_size=124))
    # Counts that the data cannot hold, and indexes past the table.
    four = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (9, 9, 9)]
    write("bmp_too_many_colours.bmp", bmp(4, 1, 1, bytes(4), bw, colours_used=3))
    write("bmp_size_past_data.bmp", bmp(4, 1, 8, bytes([0, 1, 2, 3]), four, image_size=4096))
    write("bmp_offset_past_data.bmp", bmp(4, 1, 8, bytes([0, 1, 2, 3]), four, offset=100000))
    write("bmp_index_past_table.bmp", bmp(4, 1, 8, bytes([1, 3, 4, 200]), four))
    write("bmp_2bit.bmp", bmp(4, 1, 2, bytes(4), four))
    write("bmp_bitfields.bmp", bmp(2, 1, 16, bytes(4), compression=3))
    # An 8-bit image whose image size announces half its rows: the rest reads as index 0.
    write("bmp_short_image_size.bmp", bmp(4, 2, 8, bytes([1, 1, 1, 1, 2, 2, 2, 2]), four,
                                          image_size=4))


def main():
    tools = {t: shutil.which(t) for t in ("gifsicle", "apngasm", "apngdis")}
    make_pngs()
    make_tool_apngs(tools)
    make_gifs()
    make_tool_gifs(tools)
    make_bmps()
    return 0


if __name__ == "__main__":
    sys.exit(main())
