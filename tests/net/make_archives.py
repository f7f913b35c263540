#!/usr/bin/env python3
"""Writes the cabinet tests' zip archives into the folder given: some with Python's zipfile,
some with the zip program, and some with headers patched to lie about sizes or names."""

import os
import subprocess
import sys
import zipfile

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def path(name):
    return os.path.join(out, name)


def write(name, entries, method=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(path(name), "w", method) as z:
        for entry_name, data, entry_method in entries:
            info = zipfile.ZipInfo(entry_name)
            info.compress_type = entry_method if entry_method is not None else method
            z.writestr(info, data)


def patch(name, pairs):
    with open(path(name), "rb") as f:
        data = f.read()
    for old, new in pairs:
        assert data.count(old) >= 1, (name, old)
        data = data.replace(old, new)
    with open(path(name), "wb") as f:
        f.write(data)


def declare_size(name, entry, size):
    """Rewrites the uncompressed size of one entry in its local header and directory record."""
    with open(path(name), "rb") as f:
        data = bytearray(f.read())
    key = entry.encode("utf-8")
    for signature, size_at, name_at in ((b"PK\x03\x04", 22, 30), (b"PK\x01\x02", 24, 46)):
        at = data.find(signature)
        while at >= 0:
            length = int.from_bytes(data[at + name_at - (4 if name_at == 30 else 18):][:2], "little")
            if data[at + name_at: at + name_at + length] == key:
                data[at + size_at: at + size_at + 4] = size.to_bytes(4, "little")
            at = data.find(signature, at + 4)
    with open(path(name), "wb") as f:
        f.write(data)


write("docs.zip", [("docs/", b"", zipfile.ZIP_STORED), ("docs/a.htm", b"<p>a</p>", None)])
write("mixed.zip", [("stored.txt", b"stored " * 50, zipfile.ZIP_STORED),
                    ("deflated.txt", b"deflated " * 500, zipfile.ZIP_DEFLATED),
                    ("empty.txt", b"", None),
                    ("caf\u00e9/\u4e2d.txt", "n\u00e4me".encode("utf-8"), None)])
write("many.zip", [("f%04d.txt" % i, b"%d" % i, None) for i in range(1000)])
write("sizes.zip", [("s%d.bin" % i, bytes([i]) * 1000, zipfile.ZIP_STORED) for i in range(10)])

# Sizes that lie: one entry declares 1 GiB, one declares fewer bytes than it inflates to.
write("bomb.zip", [("before.txt", b"b", None), ("big.bin", b"z" * 1000, None),
                   ("after.txt", b"a", None)])
declare_size("bomb.zip", "big.bin", 1 << 30)
write("lying.zip", [("before.txt", b"b", None), ("long.bin", b"q" * 10000, None),
                    ("after.txt", b"a", None)])
declare_size("lying.zip", "long.bin", 100)

# Unsafe names between safe neighbours; the NUL is patched in, since zipfile cuts names there.
names = ["../x", "a/../b", "/etc/x", "C:\\x", "a\\..\\b", "nul?b", "n" * 300, "ctl\x01x", "."]
entries = []
for i, n in enumerate(names):
    entries.append(("ok%d.txt" % i, b"ok%d" % i, None))
    entries.append((n, b"bad", None))
entries.append(("ok_last.txt", b"last", None))
write("names.zip", entries)
patch("names.zip", [(b"nul?b", b"nul\x00b")])

# Made by the zip program from files, stored and deflated.
src = path("src")
os.makedirs(os.path.join(src, "dir"), exist_ok=True)
for n, data in (("one.txt", b"one " * 100), ("dir/two.txt", b"two"), ("three.txt", b"3" * 5000)):
    with open(os.path.join(src, n), "wb") as f:
        f.write(data)
for name, level in (("tool.zip", "-9"), ("tool_stored.zip", "-0")):
    if os.path.exists(path(name)):
        os.remove(path(name))
    subprocess.run(["zip", "-q", "-r", level, path(name), "one.txt", "dir", "three.txt"],
                   cwd=src, check=True)
# Damaged: cut short (the central directory is lost), and with its third directory record broken.
with open(path("tool.zip"), "rb") as f:
    whole = f.read()
with open(path("truncated.zip"), "wb") as f:
    f.write(whole[: len(whole) * 2 // 3])
records = [i for i in range(len(whole)) if whole.startswith(b"PK\x01\x02", i)]
with open(path("damaged.zip"), "wb") as f:
    f.write(whole[: records[2]] + b"XX" + whole[records[2] + 2:])
