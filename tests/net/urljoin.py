#!/usr/bin/env python3
"""Reads "base TAB reference" lines from the file given and writes urllib.parse.urljoin of each
pair, one a line, to standard output; the url_combine differential test compares them."""

import sys
import urllib.parse

with open(sys.argv[1], encoding="utf-8", newline="\n") as f:
    for line in f.read().split("\n"):
        if line:
            base, _, reference = line.partition("\t")
            sys.stdout.write(urllib.parse.urljoin(base, reference) + "\n")
