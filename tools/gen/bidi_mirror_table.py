#!/usr/bin/env python3
"""Writes core/bidi_mirror_table.cpp: the mirrored-character pairs of the bidirectional analysis.

Reads BidiMirroring.txt of the Unicode Character Database (Debian's unicode-data package installs
it under /usr/share/unicode). Standard library only.

  python3 tools/gen/bidi_mirror_table.py [--ucd /usr/share/unicode] [--output core/bidi_mirror_table.cpp]

Every line "XXXX; YYYY # name" is one pair {character, its mirror image}; the table is sorted by
the character. The data is symmetric (the mirror of the mirror is the character) and lies in the
Basic Multilingual Plane; the script checks both.
"""

import argparse
import os
import re
import sys


def read_version(text):
    found = re.search(r"BidiMirroring-(\d+\.\d+\.\d+)\.txt", text)
    return found.group(1) if found else "unknown"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ucd", default="/usr/share/unicode")
    parser.add_argument("--output", default="core/bidi_mirror_table.cpp")
    args = parser.parse_args()

    with open(os.path.join(args.ucd, "BidiMirroring.txt"), encoding="utf-8") as source:
        text = source.read()
    pairs = {}
    for line in text.splitlines():
        data = line.split("#", 1)[0].strip()
        if not data:
            continue
        first, second = (int(field, 16) for field in data.split(";"))
        pairs[first] = second
    for first, second in pairs.items():
        if pairs.get(second) != first:
            sys.exit("BidiMirroring.txt: U+%04X and U+%04X are not each other's mirror"
                     % (first, second))
        if first > 0xFFFF:
            sys.exit("BidiMirroring.txt: U+%04X lies outside the BMP" % first)

    version = read_version(text)
    rows = ["{0x%04X, 0x%04X}," % (first, pairs[first]) for first in sorted(pairs)]
    lines = []
    for i in range(0, len(rows), 6):
        lines.append("    " + " ".join(rows[i:i + 6]))
    with open(args.output, "w", encoding="utf-8") as out:
        out.write("// Generated from Unicode %s by `python3 tools/gen/bidi_mirror_table.py`; "
                  "do not edit.\n" % version)
        out.write("// Read from /usr/share/unicode/BidiMirroring.txt.\n")
        out.write('#include "core/bidi_mirror_table.h"\n\n')
        out.write("namespace tool {\nnamespace unicode_data {\n\n")
        out.write("const mirror_pair mirror_pairs[] = {\n")
        out.write("\n".join(lines) + "\n};\n\n")
        out.write("const int mirror_pair_count = %d;\n\n" % len(rows))
        out.write("} // namespace unicode_data\n} // namespace tool\n")


if __name__ == "__main__":
    main()
