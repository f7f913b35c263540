#!/usr/bin/env python3
"""Writes core/unicode_tables.cpp: the property-class range tables and the case-pair table.

Reads UnicodeData.txt and extracted/DerivedBidiClass.txt of the Unicode Character Database
(Debian's unicode-data package installs them under /usr/share/unicode). Standard library only.

  python3 tools/gen/unicode_tables.py [--ucd /usr/share/unicode] [--output core/unicode_tables.cpp]

Class numbers (see core/tool_unicode.h):
  general categories     their own class each (Cs and Cn have none);
  bidirectional classes  L R EN ES ET AN CS B S WS ON AL, with BN counted as ON; the other bidi
                         classes (NSM, the embedding, override and isolate controls) have none.
                         Only assigned code points get a bidi class, so an unassigned code point
                         has no class at all (apart from 11 for supplementary ones), although the
                         derived file gives unassigned code points default bidi values;
  11                     every code point from U+10000 to U+10FFFF;
  13, 40-45              no members;
  39                     a decomposition field without a <tag> (a canonical decomposition);
  46                     listed in UnicodeData.txt, alone or inside a First/Last range;
  50                     a letter (Lu, Ll, Lt, Lm, Lo) whose simple upper, lower or title mapping
                         differs from itself.

The case-pair table has three sections, each sorted by its first column and each holding the
letters of one category that are in class 50 (a missing mapping stands for the letter itself):
  1. {Lu letter, its lower case, its title case}
  2. {Ll letter, its upper case, its title case}
  3. {Lt letter, its upper case, its lower case}
"""

import argparse
import os
import re
import sys

CLASS_COUNT = 51
NO_RANGES = 0xFFFF
MAX_CODE_POINT = 0x10FFFF

GENERAL_CATEGORY_CLASS = {
    "Mn": 0, "Mc": 1, "Me": 2, "Nd": 3, "Nl": 4, "No": 5, "Zs": 6, "Zl": 7, "Zp": 8,
    "Cc": 9, "Cf": 10, "Co": 12, "Lu": 14, "Ll": 15, "Lt": 16, "Lm": 17, "Lo": 18,
    "Pc": 19, "Pd": 20, "Ps": 21, "Pe": 22, "Po": 23, "Sm": 24, "Sc": 25, "Sk": 26,
    "So": 27, "Pi": 47, "Pf": 48,
}
NO_CLASS_CATEGORIES = {"Cs", "Cn"}
LETTER_CATEGORIES = {"Lu", "Ll", "Lt", "Lm", "Lo"}

BIDI_CLASS = {
    "L": 28, "R": 29, "EN": 30, "ES": 31, "ET": 32, "AN": 33, "CS": 34, "B": 35, "S": 36,
    "WS": 37, "ON": 38, "BN": 38, "AL": 49,
}
NO_CLASS_BIDI = {"NSM", "LRE", "LRO", "RLE", "RLO", "PDF", "LRI", "RLI", "FSI", "PDI"}
BIDI_LONG_NAMES = {
    "Left_To_Right": "L", "Right_To_Left": "R", "Arabic_Letter": "AL",
    "European_Number": "EN", "European_Separator": "ES", "European_Terminator": "ET",
    "Arabic_Number": "AN", "Common_Separator": "CS", "Nonspacing_Mark": "NSM",
    "Boundary_Neutral": "BN", "Paragraph_Separator": "B", "Segment_Separator": "S",
    "White_Space": "WS", "Other_Neutral": "ON", "Left_To_Right_Embedding": "LRE",
    "Left_To_Right_Override": "LRO", "Right_To_Left_Embedding": "RLE",
    "Right_To_Left_Override": "RLO", "Pop_Directional_Format": "PDF",
    "Left_To_Right_Isolate": "LRI", "Right_To_Left_Isolate": "RLI",
    "First_Strong_Isolate": "FSI", "Pop_Directional_Isolate": "PDI",
}

CLASS_NAMES = {
    0: "nonspacing mark (Mn)", 1: "spacing mark (Mc)", 2: "enclosing mark (Me)",
    3: "decimal digit (Nd)", 4: "letter number (Nl)", 5: "other number (No)",
    6: "space separator (Zs)", 7: "line separator (Zl)", 8: "paragraph separator (Zp)",
    9: "control (Cc)", 10: "format (Cf)", 11: "supplementary", 12: "private use (Co)",
    13: "unassigned (Cn)", 14: "upper-case letter (Lu)", 15: "lower-case letter (Ll)",
    16: "title-case letter (Lt)", 17: "modifier letter (Lm)", 18: "other letter (Lo)",
    19: "connector punctuation (Pc)", 20: "dash punctuation (Pd)",
    21: "open punctuation (Ps)", 22: "close punctuation (Pe)", 23: "other punctuation (Po)",
    24: "math symbol (Sm)", 25: "currency symbol (Sc)", 26: "modifier symbol (Sk)",
    27: "other symbol (So)", 28: "bidi L", 29: "bidi R", 30: "bidi EN", 31: "bidi ES",
    32: "bidi ET", 33: "bidi AN", 34: "bidi CS", 35: "bidi B", 36: "bidi S", 37: "bidi WS",
    38: "bidi ON and BN", 39: "canonical decomposition", 40: "none", 41: "none", 42: "none",
    43: "none", 44: "none", 45: "none", 46: "assigned", 47: "initial quote (Pi)",
    48: "final quote (Pf)", 49: "bidi AL", 50: "letter with a case mapping",
}


class UcdError(Exception):
    pass


def read_lines(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read().splitlines()
    except OSError as e:
        raise UcdError("cannot read %s: %s" % (path, e.strerror))


def parse_code_point(text, where):
    try:
        cp = int(text, 16)
    except ValueError:
        raise UcdError("%s: bad code point %r" % (where, text))
    if cp > MAX_CODE_POINT:
        raise UcdError("%s: code point %r out of range" % (where, text))
    return cp


class Entry:
    """One line of UnicodeData.txt, or one First/Last pair covering first..last."""

    def __init__(self, first, last, fields, where):
        self.first = first
        self.last = last
        self.category = fields[2]
        self.bidi = fields[4]
        self.decomposition = fields[5]
        self.upper = parse_code_point(fields[12], where) if fields[12] else None
        self.lower = parse_code_point(fields[13], where) if fields[13] else None
        self.title = parse_code_point(fields[14], where) if fields[14] else None


def read_unicode_data(path):
    entries = []
    pending_first = None
    for number, line in enumerate(read_lines(path), 1):
        if not line.strip():
            continue
        where = "%s:%d" % (path, number)
        fields = line.split(";")
        if len(fields) != 15:
            raise UcdError("%s: expected 15 fields, got %d" % (where, len(fields)))
        cp = parse_code_point(fields[0], where)
        name = fields[1]
        if name.endswith(", First>"):
            if pending_first is not None:
                raise UcdError("%s: First without Last before it" % where)
            pending_first = (cp, fields)
            continue
        if name.endswith(", Last>"):
            if pending_first is None or pending_first[1][2] != fields[2]:
                raise UcdError("%s: Last without a matching First" % where)
            entries.append(Entry(pending_first[0], cp, pending_first[1], where))
            pending_first = None
            continue
        if pending_first is not None:
            raise UcdError("%s: First not followed by Last" % where)
        entries.append(Entry(cp, cp, fields, where))
    if pending_first is not None:
        raise UcdError("%s: First without Last at end of file" % path)
    for before, after in zip(entries, entries[1:]):
        if after.first <= before.last:
            raise UcdError("%s: code points out of order at U+%04X" % (path, after.first))
    return entries


def read_derived_bidi(path):
    """Returns (bidi class of every code point as a list, Unicode version of the file)."""
    lines = read_lines(path)
    match = re.match(r"# DerivedBidiClass-(\d+\.\d+\.\d+)\.txt", lines[0] if lines else "")
    if not match:
        raise UcdError("%s: first line does not name the Unicode version" % path)
    values = [None] * (MAX_CODE_POINT + 1)
    missing = re.compile(r"#\s*@missing:\s*([0-9A-Fa-f]+)\.\.([0-9A-Fa-f]+)\s*;\s*(\w+)")

    def assign(first_text, last_text, value, where):
        first = parse_code_point(first_text, where)
        last = parse_code_point(last_text, where)
        if last < first:
            raise UcdError("%s: empty range" % where)
        values[first:last + 1] = [value] * (last - first + 1)

    # The defaults come first (the general one, then the block ones), the listed values last.
    for number, line in enumerate(lines, 1):
        m = missing.match(line)
        if not m:
            continue
        value = BIDI_LONG_NAMES.get(m.group(3))
        if value is None:
            raise UcdError("%s:%d: unknown bidi class %r" % (path, number, m.group(3)))
        assign(m.group(1), m.group(2), value, "%s:%d" % (path, number))
    for number, line in enumerate(lines, 1):
        data = line.split("#", 1)[0].strip()
        if not data:
            continue
        where = "%s:%d" % (path, number)
        parts = [p.strip() for p in data.split(";")]
        if len(parts) != 2:
            raise UcdError("%s: expected 'range ; class'" % where)
        span, value = parts
        if value not in BIDI_CLASS and value not in NO_CLASS_BIDI:
            raise UcdError("%s: unknown bidi class %r" % (where, value))
        first, _, last = span.partition("..")
        assign(first, last or first, value, where)
    return values, match.group(1)


def merge(ranges):
    """Sorts inclusive ranges and joins those that touch or overlap."""
    merged = []
    for first, last in sorted(ranges):
        if merged and first <= merged[-1][1] + 1:
            merged[-1][1] = max(merged[-1][1], last)
        else:
            merged.append([first, last])
    return [tuple(r) for r in merged]


def build_classes(entries, bidi):
    classes = [[] for _ in range(CLASS_COUNT)]
    classes[11].append((0x10000, MAX_CODE_POINT))
    for e in entries:
        span = (e.first, e.last)
        classes[46].append(span)
        if e.category in GENERAL_CATEGORY_CLASS:
            classes[GENERAL_CATEGORY_CLASS[e.category]].append(span)
        elif e.category not in NO_CLASS_CATEGORIES:
            raise UcdError("U+%04X: unknown general category %r" % (e.first, e.category))
        if e.decomposition and not e.decomposition.startswith("<"):
            classes[39].append(span)
        if e.category in LETTER_CATEGORIES and has_case_mapping(e):
            classes[50].append(span)
        for cp in range(e.first, e.last + 1):
            value = bidi[cp]
            if value != e.bidi:
                raise UcdError("U+%04X: bidi class %s in the derived file, %s in UnicodeData.txt"
                               % (cp, value, e.bidi))
            if value in BIDI_CLASS:
                classes[BIDI_CLASS[value]].append((cp, cp))
    return [merge(c) for c in classes]


def has_case_mapping(e):
    if e.first != e.last and (e.upper or e.lower or e.title):
        raise UcdError("U+%04X: case mapping on a First/Last range" % e.first)
    return any(m is not None and m != e.first for m in (e.upper, e.lower, e.title))


def build_case_sections(entries):
    upper, lower, title = [], [], []
    for e in entries:
        if e.category not in ("Lu", "Ll", "Lt") or not has_case_mapping(e):
            continue
        cp = e.first
        u = e.upper if e.upper is not None else cp
        l = e.lower if e.lower is not None else cp
        t = e.title if e.title is not None else cp
        if e.category == "Lu":
            upper.append((cp, l, t))
        elif e.category == "Ll":
            lower.append((cp, u, t))
        else:
            title.append((cp, u, l))
    return [sorted(upper), sorted(lower), sorted(title)]


def hex_point(cp):
    return "0x%04X" % cp


def write_rows(out, items, per_line):
    for i in range(0, len(items), per_line):
        out.append("    " + " ".join(items[i:i + per_line]))


def render(classes, sections, version, ucd):
    out = []
    out.append("// Generated from Unicode %s by `python3 tools/gen/unicode_tables.py`; do not edit."
               % version)
    out.append("// Read from %s: UnicodeData.txt and extracted/DerivedBidiClass.txt." % ucd)
    out.append('#include "core/unicode_tables.h"')
    out.append("")
    out.append("namespace tool {")
    out.append("namespace unicode_data {")
    out.append("")
    out.append('const char version[] = "%s";' % version)
    out.append("")

    starts = []
    total = 0
    out.append("const code_range ranges[] = {")
    for number, ranges in enumerate(classes):
        if not ranges:
            starts.append(NO_RANGES)
            continue
        starts.append(total)
        total += len(ranges)
        out.append("    // %d %s, ranges: %d" % (number, CLASS_NAMES[number], len(ranges)))
        write_rows(out, ["{%s, %s}," % (hex_point(f), hex_point(l)) for f, l in ranges], 4)
    out.append("};")
    if total >= NO_RANGES:
        raise UcdError("%d ranges do not fit a 16-bit index" % total)
    starts.append(total)
    out.append("")
    out.append("const uint32_t range_count = %d;" % total)
    out.append("")
    out.append("const uint16_t class_start[class_count + 1] = {")
    write_rows(out, ["0x%04X," % s if s == NO_RANGES else "%d," % s for s in starts], 10)
    out.append("};")
    out.append("")

    headings = [
        "upper-case letters: {letter, its lower case, its title case}",
        "lower-case letters: {letter, its upper case, its title case}",
        "title-case letters: {letter, its upper case, its lower case}",
    ]
    section_starts = [0]
    out.append("const case_triple case_pairs[] = {")
    for heading, rows in zip(headings, sections):
        out.append("    // %s, triples: %d" % (heading, len(rows)))
        write_rows(out, ["{%s, %s, %s}," % tuple(hex_point(c) for c in row) for row in rows], 3)
        section_starts.append(section_starts[-1] + len(rows))
    out.append("};")
    out.append("")
    out.append("const uint32_t case_section_start[case_section_count + 1] = {%s};"
               % ", ".join(str(s) for s in section_starts))
    out.append("")
    out.append("} // namespace unicode_data")
    out.append("} // namespace tool")
    return "\n".join(out) + "\n", total, section_starts


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ucd", default="/usr/share/unicode",
                        help="folder holding UnicodeData.txt and extracted/DerivedBidiClass.txt")
    parser.add_argument("--output", default=os.path.join(root, "core", "unicode_tables.cpp"),
                        help="C++ file to write")
    args = parser.parse_args()
    try:
        entries = read_unicode_data(os.path.join(args.ucd, "UnicodeData.txt"))
        bidi, version = read_derived_bidi(os.path.join(args.ucd, "extracted",
                                                       "DerivedBidiClass.txt"))
        classes = build_classes(entries, bidi)
        sections = build_case_sections(entries)
        text, total, section_starts = render(classes, sections, version, args.ucd)
    except UcdError as e:
        print("unicode_tables.py: %s" % e, file=sys.stderr)
        return 1
    with open(args.output, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    print("wrote %s: Unicode %s, %d ranges, %d case triples (%s)"
          % (args.output, version, total, section_starts[-1],
             ", ".join(str(b - a) for a, b in zip(section_starts, section_starts[1:]))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
