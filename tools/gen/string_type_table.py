#!/usr/bin/env python3
"""Writes platform/kernel32/kernel32_string_type_table.cpp: the CT_CTYPE1 character types of
GetStringTypeW for every UTF-16 code unit, as ranges of equal types.

Reads UnicodeData.txt of the Unicode Character Database (Debian's unicode-data package installs
it under /usr/share/unicode). Standard library only.

  python3 tools/gen/string_type_table.py [--ucd /usr/share/unicode]
                                         [--output platform/kernel32/kernel32_string_type_table.cpp]

The mapping from a code unit's general category to its C1_ bits:
  C1_UPPER  0x001  Lu
  C1_LOWER  0x002  Ll
  C1_DIGIT  0x004  Nd
  C1_SPACE  0x008  Zs, Zl, Zp, and U+0009 to U+000D (tab, line feed, vertical tab, form feed,
                   carriage return)
  C1_PUNCT  0x010  every P* and S* category
  C1_CNTRL  0x020  Cc
  C1_BLANK  0x040  U+0020 space, U+0009 tab, U+00A0 no-break space, U+3000 ideographic space
  C1_XDIGIT 0x080  0-9, A-F and a-f
  C1_ALPHA  0x100  every L* category
  C1_DEFINED 0x200 every code unit listed in UnicodeData.txt (alone or inside a First/Last
                   range) but the surrogates
Surrogate code units (and unlisted ones) have no type bits.
"""

import argparse
import os
import sys

C1_UPPER, C1_LOWER, C1_DIGIT, C1_SPACE = 0x001, 0x002, 0x004, 0x008
C1_PUNCT, C1_CNTRL, C1_BLANK, C1_XDIGIT = 0x010, 0x020, 0x040, 0x080
C1_ALPHA, C1_DEFINED = 0x100, 0x200

BLANKS = {0x20, 0x09, 0xA0, 0x3000}
HEX_DIGITS = set(range(0x30, 0x3A)) | set(range(0x41, 0x47)) | set(range(0x61, 0x67))


def category_types(cp, category):
    if category == "Cs":
        return 0
    t = C1_DEFINED
    if category == "Lu":
        t |= C1_UPPER
    if category == "Ll":
        t |= C1_LOWER
    if category.startswith("L"):
        t |= C1_ALPHA
    if category == "Nd":
        t |= C1_DIGIT
    if category in ("Zs", "Zl", "Zp") or 0x09 <= cp <= 0x0D:
        t |= C1_SPACE
    if category[0] in "PS":
        t |= C1_PUNCT
    if category == "Cc":
        t |= C1_CNTRL
    if cp in BLANKS:
        t |= C1_BLANK
    if cp in HEX_DIGITS:
        t |= C1_XDIGIT
    return t


def read_types(path):
    types = [0] * 0x10000
    first = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            if len(fields) < 3:
                continue
            cp = int(fields[0], 16)
            name, category = fields[1], fields[2]
            if name.endswith(", First>"):
                first = cp
                continue
            start = cp
            if name.endswith(", Last>") and first is not None:
                start = first
            first = None
            for c in range(start, min(cp, 0xFFFF) + 1):
                types[c] = category_types(c, category)
    return types


def read_version(ucd):
    readme = os.path.join(ucd, "ReadMe.txt")
    try:
        with open(readme, encoding="utf-8") as f:
            for line in f:
                if "Version" in line and "of the Unicode" in line:
                    return line.split("Version")[1].split("of")[0].strip()
    except OSError:
        pass
    return "(unknown version)"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ucd", default="/usr/share/unicode")
    parser.add_argument("--output", default="platform/kernel32/kernel32_string_type_table.cpp")
    args = parser.parse_args()
    types = read_types(os.path.join(args.ucd, "UnicodeData.txt"))
    ranges = []
    start = 0
    for c in range(1, 0x10001):
        if c == 0x10000 or types[c] != types[start]:
            ranges.append((start, c - 1, types[start]))
            start = c
    out = []
    out.append("// Generated from Unicode %s by `python3 tools/gen/string_type_table.py`; do not edit."
               % read_version(args.ucd))
    out.append("// Read from %s: UnicodeData.txt." % args.ucd)
    out.append('#include "platform/kernel32/kernel32_string_type.h"')
    out.append("")
    out.append("const string_type_range string_type_ranges[] = {")
    for first, last, t in ranges:
        out.append("    {0x%04X, 0x%04X, 0x%03X}," % (first, last, t))
    out.append("};")
    out.append("")
    out.append("const int string_type_range_count = %d;" % len(ranges))
    out.append("")
    with open(args.output, "w", encoding="utf-8") as f:
        f.write("\n".join(out))
    print("wrote %s: %d ranges" % (args.output, len(ranges)), file=sys.stderr)


if __name__ == "__main__":
    main()
