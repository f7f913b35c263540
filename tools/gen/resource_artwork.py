#!/usr/bin/env python3
"""Draws the engine's built-in pictures into resources/: the PNG icons, the ACTIVITY animation
and the four module cursors.

  python3 tools/gen/resource_artwork.py [--output resources]

Writes PNG/<NAME>.png (16 x 16 toolbar icons, 32 x 32 message-box and file-kind icons), GIF/ACTIVITY.gif (an
animated 16 x 16 spinner that loops for ever), and for each cursor RT_GROUP_CURSOR/<NAME>.bin
(the cursor directory) with RT_CURSOR/<id>.bin (hot spot and a 32 x 32 monochrome image), as
the resource compiler would split a .cur file. Standard library only; the shapes are drawn here
on a 4 x 4 supersampled grid.
"""

import argparse
import math
import os
import struct
import zlib

SAMPLES = 4

INK = (64, 64, 64, 255)
PAPER = (255, 255, 255, 255)
OUTLINE = (96, 96, 96, 255)
BLUE = (40, 90, 190, 255)
LIGHT_BLUE = (150, 185, 235, 255)
YELLOW = (240, 200, 60, 255)
DARK_YELLOW = (180, 140, 30, 255)
RED = (200, 40, 40, 255)
GREEN = (40, 140, 60, 255)
BROWN = (150, 100, 50, 255)
GREY = (170, 170, 170, 255)


class Canvas:
    """A picture of size x size pixels drawn on SAMPLES x SAMPLES points per pixel. A shape
    drawn with the colour None makes its points transparent again."""

    def __init__(self, size):
        self.size = size
        n = size * SAMPLES
        self.points = [[(0, 0, 0, 0)] * n for _ in range(n)]

    def _paint(self, inside, box, color):
        n = self.size * SAMPLES
        x0, y0, x1, y1 = box
        for sy in range(max(0, int(y0 * SAMPLES) - 1), min(n, int(y1 * SAMPLES) + 2)):
            y = (sy + 0.5) / SAMPLES
            row = self.points[sy]
            for sx in range(max(0, int(x0 * SAMPLES) - 1), min(n, int(x1 * SAMPLES) + 2)):
                x = (sx + 0.5) / SAMPLES
                if inside(x, y):
                    row[sx] = (0, 0, 0, 0) if color is None else over(color, row[sx])

    def polygon(self, points, color):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def inside(x, y):
            hit = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    hit = not hit
                j = i
            return hit

        self._paint(inside, (min(xs), min(ys), max(xs), max(ys)), color)

    def rect(self, x0, y0, x1, y1, color):
        self.polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], color)

    def framed_rect(self, x0, y0, x1, y1, fill, edge):
        self.rect(x0, y0, x1, y1, edge)
        self.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, fill)

    def circle(self, cx, cy, r, color):
        self._paint(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r,
                    (cx - r, cy - r, cx + r, cy + r), color)

    def line(self, x0, y0, x1, y1, width, color):
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny),
                      (x0 - nx, y0 - ny)], color)

    def polyline(self, points, width, color):
        for a, b in zip(points, points[1:]):
            self.line(a[0], a[1], b[0], b[1], width, color)
        for p in points[1:-1]:
            self.circle(p[0], p[1], width / 2, color)

    def arc(self, cx, cy, r, start, end, width, color, steps=12):
        points = []
        for i in range(steps + 1):
            a = math.radians(start + (end - start) * i / steps)
            points.append((cx + r * math.cos(a), cy - r * math.sin(a)))
        self.polyline(points, width, color)
        return points

    def glyph(self, rows, x, y, scale, color):
        for j, row in enumerate(rows):
            for i, c in enumerate(row):
                if c == "#":
                    self.rect(x + i * scale, y + j * scale, x + (i + 1) * scale,
                              y + (j + 1) * scale, color)

    def pixels(self):
        """Rows of (r, g, b, a), each pixel the average of its points."""
        out = []
        for y in range(self.size):
            row = []
            for x in range(self.size):
                r = g = b = a = 0.0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        pr, pg, pb, pa = self.points[y * SAMPLES + sy][x * SAMPLES + sx]
                        r += pr * pa
                        g += pg * pa
                        b += pb * pa
                        a += pa
                if a == 0:
                    row.append((0, 0, 0, 0))
                else:
                    row.append((round(r / a), round(g / a), round(b / a),
                                round(a / (SAMPLES * SAMPLES))))
            out.append(row)
        return out


def over(top, under):
    ta = top[3] / 255.0
    ua = under[3] / 255.0
    a = ta + ua * (1 - ta)
    if a == 0:
        return (0, 0, 0, 0)
    mix = [(top[i] * ta + under[i] * ua * (1 - ta)) / a for i in range(3)]
    return (round(mix[0]), round(mix[1]), round(mix[2]), round(a * 255))


def png_bytes(pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6,
                                                               0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# --- The toolbar icons (16 x 16). ---

def arrow(direction):
    c = Canvas(16)
    shapes = {"DOWN": [(3, 5), (13, 5), (8, 11)], "UP": [(3, 11), (13, 11), (8, 5)],
              "LEFT": [(11, 3), (11, 13), (5, 8)], "RIGHT": [(5, 3), (5, 13), (11, 8)]}
    c.polygon(shapes[direction], INK)
    return c


def page(c, x0, y0, x1, y1, fold=3):
    c.polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], OUTLINE)
    c.polygon([(x0 + 1, y0 + 1), (x1 - fold - 0.5, y0 + 1), (x1 - 1, y0 + fold + 0.5),
               (x1 - 1, y1 - 1), (x0 + 1, y1 - 1)], PAPER)
    c.polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], GREY)


def text_lines(c, x0, x1, ys, color=GREY):
    for y in ys:
        c.rect(x0, y, x1, y + 1, color)


def edit_copy():
    c = Canvas(16)
    page(c, 1, 1, 10, 12)
    text_lines(c, 3, 8, [4, 6, 8])
    page(c, 6, 4, 15, 15)
    text_lines(c, 8, 13, [8, 10, 12], BLUE)
    return c


def edit_cut():
    c = Canvas(16)
    c.line(5, 1, 10, 10, 1.5, INK)
    c.line(11, 1, 6, 10, 1.5, INK)
    for cx in (5, 11):
        c.circle(cx, 12, 3, RED)
        c.circle(cx, 12, 1.6, None)
    c.circle(8, 6.5, 0.8, GREY)
    return c


def edit_paste():
    c = Canvas(16)
    c.framed_rect(2, 2, 13, 15, BROWN, (110, 70, 30, 255))
    c.framed_rect(5, 1, 10, 4, GREY, OUTLINE)
    page(c, 7, 6, 15, 15, 2)
    text_lines(c, 9, 13, [9, 11, 13], BLUE)
    return c


def undo_redo(redo):
    """A curved arrow over the top, its head at the left end (undo) or the right end (redo)."""
    c = Canvas(16)
    color = GREEN if redo else BLUE
    c.arc(8, 10, 5, 0, 180, 2, color)
    x = 13 if redo else 3
    c.polygon([(x - 3, 9), (x + 3, 9), (x, 13)], color)
    return c


def file_new():
    c = Canvas(16)
    page(c, 3, 1, 13, 15, 4)
    c.circle(12, 4, 2.5, YELLOW)
    return c


def file_open():
    c = Canvas(16)
    c.polygon([(1, 3), (6, 3), (7, 5), (13, 5), (13, 13), (1, 13)], DARK_YELLOW)
    c.polygon([(3, 7), (15, 7), (13, 13), (1, 13)], YELLOW)
    return c


def file_save():
    c = Canvas(16)
    c.polygon([(1, 1), (13, 1), (15, 3), (15, 15), (1, 15)], BLUE)
    c.rect(4, 1, 12, 6, PAPER)
    c.rect(9, 2, 11, 5, BLUE)
    c.rect(3, 9, 13, 15, LIGHT_BLUE)
    text_lines(c, 5, 11, [11, 13], BLUE)
    return c


def definition_list(term_highlighted):
    c = Canvas(16)
    term = BLUE if term_highlighted else INK
    detail = GREY if term_highlighted else BLUE
    c.rect(1, 2, 10, 4, term)
    text_lines(c, 5, 15, [6, 8], detail)
    c.rect(1, 10, 10, 12, term)
    text_lines(c, 5, 15, [14], detail)
    return c


def indent(increase):
    c = Canvas(16)
    text_lines(c, 1, 15, [2, 14], INK)
    text_lines(c, 8, 15, [6, 10], INK)
    if increase:
        c.polygon([(1, 5), (1, 11), (5, 8)], BLUE)
    else:
        c.polygon([(5, 5), (5, 11), (1, 8)], BLUE)
    return c


DIGITS = {
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["##.", "..#", ".#.", "#..", "###"],
    "3": ["##.", "..#", ".#.", "..#", "##."],
}


def ordered_list():
    c = Canvas(16)
    for i, d in enumerate("123"):
        c.glyph(DIGITS[d], 1, 1 + i * 5, 1, BLUE)
        text_lines(c, 6, 15, [3 + i * 5], INK)
    return c


def unordered_list():
    c = Canvas(16)
    for i in range(3):
        c.circle(3, 3 + i * 5, 1.8, BLUE)
        text_lines(c, 6, 15, [3 + i * 5], INK)
    return c


# --- The message-box icons (32 x 32). ---

def round_icon(color):
    c = Canvas(32)
    c.circle(16, 16, 15, (0, 0, 0, 60))
    c.circle(15.5, 15.5, 14, color)
    return c


def icon_alert():
    c = round_icon(RED)
    c.line(10, 10, 21, 21, 3.5, PAPER)
    c.line(21, 10, 10, 21, 3.5, PAPER)
    return c


def icon_information():
    c = round_icon(BLUE)
    c.circle(15.5, 8.5, 2.2, PAPER)
    c.rect(13.5, 13, 17.5, 24, PAPER)
    c.rect(11.5, 22.5, 19.5, 24.5, PAPER)
    c.rect(11.5, 13, 14, 15, PAPER)
    return c


def icon_question():
    c = round_icon(BLUE)
    c.arc(15.5, 11.5, 4.5, 160, -60, 3.2, PAPER)
    c.polyline([(17.8, 15.4), (15.5, 17.5), (15.5, 20)], 3.2, PAPER)
    c.circle(15.5, 24.5, 2, PAPER)
    return c


def icon_warning():
    c = Canvas(32)
    c.polygon([(16, 2), (30.5, 28.5), (1.5, 28.5)], DARK_YELLOW)
    c.polygon([(16, 5), (28, 27), (4, 27)], YELLOW)
    c.polygon([(14.2, 10), (17.8, 10), (16.9, 20), (15.1, 20)], INK)
    c.circle(16, 23.5, 1.9, INK)
    return c


# --- The file-kind icons of the shell's image lists (32 x 32). ---

def kind_page():
    c = Canvas(32)
    page(c, 5, 2, 27, 30, 7)
    return c


def file_kind_folder():
    c = Canvas(32)
    c.polygon([(2, 6), (12, 6), (14, 9), (29, 9), (29, 27), (2, 27)], DARK_YELLOW)
    c.polygon([(5, 13), (31, 13), (28, 27), (2, 27)], YELLOW)
    return c


def file_kind_text():
    c = kind_page()
    text_lines(c, 9, 23, [11, 14, 17, 20, 23])
    return c


def file_kind_image():
    c = kind_page()
    c.rect(8, 10, 24, 26, LIGHT_BLUE)
    c.polygon([(8, 26), (14, 16), (19, 22), (21, 19), (24, 26)], GREEN)
    c.circle(20, 13.5, 2, YELLOW)
    return c


def file_kind_audio():
    c = kind_page()
    c.circle(12, 23, 3, BLUE)
    c.circle(21, 21, 3, BLUE)
    c.rect(14, 9, 15.5, 23, BLUE)
    c.rect(23, 7, 24.5, 21, BLUE)
    c.polygon([(14, 9), (24.5, 7), (24.5, 10), (14, 12)], BLUE)
    return c


def file_kind_video():
    c = kind_page()
    c.rect(8, 9, 24, 25, INK)
    for y in (10, 13, 16, 19, 22):
        c.rect(8.8, y, 10.2, y + 1.5, PAPER)
        c.rect(21.8, y, 23.2, y + 1.5, PAPER)
    c.polygon([(14, 13), (19, 17), (14, 21)], PAPER)
    return c


def file_kind_archive():
    c = kind_page()
    c.rect(14, 2, 17, 30, BROWN)
    for y in range(4, 22, 3):
        c.rect(14, y, 17, y + 1.5, YELLOW)
    c.framed_rect(12, 22, 19, 28, GREY, OUTLINE)
    return c


def file_kind_document():
    c = kind_page()
    c.rect(9, 9, 23, 12, BLUE)
    text_lines(c, 9, 23, [15, 18, 21])
    text_lines(c, 9, 17, [24])
    return c


def file_kind_program():
    c = Canvas(32)
    c.framed_rect(3, 5, 29, 27, PAPER, OUTLINE)
    c.rect(4, 6, 28, 10, BLUE)
    c.rect(24, 7, 27, 9, RED)
    c.polyline([(8, 15), (12, 18), (8, 21)], 1.6, INK)
    c.rect(14, 20, 20, 21.5, INK)
    return c


def file_kind_unknown():
    c = kind_page()
    c.arc(16, 14, 4.5, 160, -60, 2.6, GREY)
    c.polyline([(18.3, 17.9), (16, 20), (16, 22)], 2.6, GREY)
    c.circle(16, 25.5, 1.6, GREY)
    return c


ICONS = {
    "ARROW-DOWN": lambda: arrow("DOWN"),
    "ARROW-LEFT": lambda: arrow("LEFT"),
    "ARROW-RIGHT": lambda: arrow("RIGHT"),
    "ARROW-UP": lambda: arrow("UP"),
    "EDIT-COPY": edit_copy,
    "EDIT-CUT": edit_cut,
    "EDIT-PASTE": edit_paste,
    "EDIT-REDO": lambda: undo_redo(True),
    "EDIT-UNDO": lambda: undo_redo(False),
    "FILE-KIND-ARCHIVE": file_kind_archive,
    "FILE-KIND-AUDIO": file_kind_audio,
    "FILE-KIND-DOCUMENT": file_kind_document,
    "FILE-KIND-FOLDER": file_kind_folder,
    "FILE-KIND-IMAGE": file_kind_image,
    "FILE-KIND-PROGRAM": file_kind_program,
    "FILE-KIND-TEXT": file_kind_text,
    "FILE-KIND-UNKNOWN": file_kind_unknown,
    "FILE-KIND-VIDEO": file_kind_video,
    "FILE-NEW": file_new,
    "FILE-OPEN": file_open,
    "FILE-SAVE": file_save,
    "FORMAT-DL-DD": lambda: definition_list(False),
    "FORMAT-DL-DT": lambda: definition_list(True),
    "FORMAT-INDENT-DEC": lambda: indent(False),
    "FORMAT-INDENT-INC": lambda: indent(True),
    "FORMAT-OL": ordered_list,
    "FORMAT-UL": unordered_list,
    "ICON-ALERT": icon_alert,
    "ICON-INFORMATION": icon_information,
    "ICON-QUESTION": icon_question,
    "ICON-WARNING": icon_warning,
}


# --- The activity animation (GIF). ---

def lzw(indices, min_code_size):
    """The GIF form of LZW: codes of growing width, a clear code when the table is full."""
    clear = 1 << min_code_size
    end = clear + 1
    table = {bytes([i]): i for i in range(clear)}
    next_code = end + 1
    width = min_code_size + 1
    bits = 0
    count = 0
    out = bytearray()

    def emit(code):
        nonlocal bits, count
        bits |= code << count
        count += width
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8

    emit(clear)
    current = b""
    for i in indices:
        candidate = current + bytes([i])
        if candidate in table:
            current = candidate
            continue
        emit(table[current])
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear)
            table = {bytes([k]): k for k in range(clear)}
            next_code = end + 1
            width = min_code_size + 1
        current = bytes([i])
    if current:
        emit(table[current])
    emit(end)
    if count:
        out.append(bits & 0xFF)
    return bytes(out)


def gif_bytes(frames, palette, delay):
    size = len(frames[0])
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", size, size, 0xF0 | 2, 0, 0)  # 8-entry global table
    for color in palette:
        out += bytes(color)
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for frame in frames:
        # Graphic control: restore to background, transparent index 0.
        out += b"\x21\xF9\x04" + struct.pack("<BHB", (2 << 2) | 1, delay, 0) + b"\x00"
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, size, size, 0)
        data = lzw([i for row in frame for i in row], 3)
        out += b"\x03"
        for at in range(0, len(data), 255):
            block = data[at:at + 255]
            out += bytes([len(block)]) + block
        out += b"\x00"
    out += b"\x3B"
    return bytes(out)


def activity():
    """Eight dots on a ring; the bright one moves a step each frame and a tail fades behind."""
    palette = [(255, 255, 255), (40, 90, 190), (90, 130, 210), (140, 170, 225),
               (190, 205, 240), (215, 225, 245), (0, 0, 0), (0, 0, 0)]
    frames = []
    for f in range(8):
        frame = [[0] * 16 for _ in range(16)]
        for dot in range(8):
            a = math.radians(90 - dot * 45)
            cx, cy = 8 + 5 * math.cos(a), 8 - 5 * math.sin(a)
            age = (f - dot) % 8
            shade = min(age + 1, 5)
            for y in range(16):
                for x in range(16):
                    if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= 2.3:
                        frame[y][x] = shade
        frames.append(frame)
    return gif_bytes(frames, palette, 10)


# --- The module cursors (32 x 32, monochrome). ---

# "X" black, "o" white, "." transparent.
ARROW = [
    "X",
    "XX",
    "XoX",
    "XooX",
    "XoooX",
    "XooooX",
    "XoooooX",
    "XooooooX",
    "XoooooooX",
    "XooooooooX",
    "XoooooXXXXX",
    "XooXooX",
    "XoX.XooX",
    "XX..XooX",
    "X....XooX",
    ".....XooX",
    "......XX",
]


def blank():
    return [["."] * 32 for _ in range(32)]


def stamp(grid, art, x, y):
    for j, row in enumerate(art):
        for i, c in enumerate(row):
            if c != ".":
                grid[y + j][x + i] = c


def drag_cursor(copy):
    grid = blank()
    stamp(grid, ARROW, 0, 0)
    if copy:
        box = ["XXXXXXXXXXXXX"] + ["XoooooooooooX"] * 9 + ["XXXXXXXXXXXXX"]
    else:
        # A dotted frame: the moved object.
        dotted = "X.X.X.X.X.X.X"
        box = [dotted] + ["............." if j % 2 else "X...........X" for j in range(9)]
        box.append(dotted)
    stamp(grid, box, 10, 18)
    if copy:
        stamp(grid, ["....X....", "....X....", "....X....", "....X....", "XXXXXXXXX",
                     "....X....", "....X....", "....X....", "....X...."], 12, 19)
    return grid, (0, 0)


def header_cursor(vertical):
    """A thick arrow: rightwards for rows, downwards for columns; the hot spot at its tip."""
    art = [
        "........XX......",
        "........XoX.....",
        "........XooX....",
        "XXXXXXXXXoooX...",
        "XooooooooooooX..",
        "XoooooooooooooX.",
        "XooooooooooooooX",
        "XoooooooooooooX.",
        "XooooooooooooX..",
        "XXXXXXXXXoooX...",
        "........XooX....",
        "........XoX.....",
        "........XX......",
    ]
    grid = blank()
    if vertical:
        turned = ["".join(art[len(art) - 1 - j][i] for j in range(len(art)))
                  for i in range(len(art[0]))]
        stamp(grid, turned, 10, 8)
        return grid, (10 + 6, 8 + 15)
    stamp(grid, art, 8, 10)
    return grid, (8 + 15, 10 + 6)


CURSORS = [
    ("DRAG-MOVE", 1, lambda: drag_cursor(False)),
    ("DRAG-COPY", 2, lambda: drag_cursor(True)),
    ("ROW-HEADER", 3, lambda: header_cursor(False)),
    ("COL-HEADER", 4, lambda: header_cursor(True)),
]


def cursor_image(grid, hot):
    """RT_CURSOR: the hot spot, then a 1-bit DIB of twice the height (XOR rows, AND rows)."""
    def rows(bit):
        out = bytearray()
        for y in range(31, -1, -1):  # bottom-up
            value = 0
            for x in range(32):
                value = value << 1 | bit(grid[y][x])
            out += struct.pack(">I", value)
        return bytes(out)

    xor = rows(lambda c: 1 if c == "o" else 0)
    mask = rows(lambda c: 1 if c == "." else 0)
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 0)
    colors = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    return struct.pack("<HH", hot[0], hot[1]) + header + colors + xor + mask


def cursor_group(image_id, image_size):
    """RT_GROUP_CURSOR: reserved, type 2, one entry (width, doubled height, planes, bits, size,
    id)."""
    return struct.pack("<HHH", 0, 2, 1) + struct.pack("<HHHHIH", 32, 64, 1, 1, image_size,
                                                      image_id)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", default="resources")
    args = parser.parse_args()
    for name, draw in ICONS.items():
        write(os.path.join(args.output, "PNG", name + ".png"), png_bytes(draw().pixels()))
    write(os.path.join(args.output, "GIF", "ACTIVITY.gif"), activity())
    for name, image_id, draw in CURSORS:
        grid, hot = draw()
        image = cursor_image(grid, hot)
        write(os.path.join(args.output, "RT_CURSOR", "%d.bin" % image_id), image)
        write(os.path.join(args.output, "RT_GROUP_CURSOR", name + ".bin"),
              cursor_group(image_id, len(image) - 4))


if __name__ == "__main__":
    main()
