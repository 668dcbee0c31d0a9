#!/usr/bin/env python3
"""Rewrites packages made by cpack so that the same files make the same bytes:
  normalise_archive.py EPOCH FILE...
A ZIP (the Windows program's) gets its members sorted by name, each with the
time EPOCH and no extra fields (CPack's ZIP keeps the members in the order the
folder lists them, and each one's access and change times). A Debian package
gets the time EPOCH and owner root for its ar members and every entry of its
control and data archives, and gzip streams without a time stamp (CPack's
control archive and the ar members carry the time they were packed)."""

import gzip
import io
import sys
import tarfile
import time
import zipfile


def normalise_zip(path, epoch):
    stamp = max(time.gmtime(epoch)[:6], (1980, 1, 1, 0, 0, 0))
    with zipfile.ZipFile(path) as archive:
        members = sorted(((info, archive.read(info)) for info in archive.infolist()), key=lambda m: m[0].filename)
    with zipfile.ZipFile(path, "w") as archive:
        for old, data in members:
            info = zipfile.ZipInfo(old.filename, date_time=stamp)
            info.external_attr = old.external_attr
            info.create_system = 3  # Unix, so the permissions in external_attr count
            info.compress_type = zipfile.ZIP_STORED if old.is_dir() else zipfile.ZIP_DEFLATED
            archive.writestr(info, data, compresslevel=9)


def normalised_tar_gz(data, epoch):
    out = io.BytesIO()
    with tarfile.open(fileobj=io.BytesIO(gzip.decompress(data))) as source, \
            tarfile.open(fileobj=out, mode="w", format=tarfile.GNU_FORMAT) as target:
        for entry in source:
            content = source.extractfile(entry) if entry.isfile() else None
            entry.mtime = epoch
            entry.uid = entry.gid = 0
            entry.uname = entry.gname = "root"
            target.addfile(entry, content)
    return gzip.compress(out.getvalue(), compresslevel=9, mtime=0)


def ar_members(data):
    if not data.startswith(b"!<arch>\n"):
        raise SystemExit("not an ar archive")
    offset = 8
    while offset < len(data):
        header = data[offset:offset + 60]
        name = header[:16].decode().rstrip().rstrip("/")
        size = int(header[48:58])
        yield name, data[offset + 60:offset + 60 + size]
        offset += 60 + size + size % 2


def normalise_deb(path, epoch):
    with open(path, "rb") as f:
        members = list(ar_members(f.read()))
    out = bytearray(b"!<arch>\n")
    for name, content in members:
        if name.endswith(".tar.gz"):
            content = normalised_tar_gz(content, epoch)
        elif name != "debian-binary":
            raise SystemExit(f"{path}: {name}: only gzip archives are rewritten")
        out += f"{name:<16}{epoch:<12}{0:<6}{0:<6}{100644:<8}{len(content):<10}`\n".encode()
        out += content + (b"\n" if len(content) % 2 else b"")
    with open(path, "wb") as f:
        f.write(out)


def main(argv):
    if len(argv) < 3 or not argv[1].isdigit():
        raise SystemExit(__doc__)
    epoch = int(argv[1])
    for path in argv[2:]:
        if path.endswith(".zip"):
            normalise_zip(path, epoch)
        elif path.endswith(".deb"):
            normalise_deb(path, epoch)


if __name__ == "__main__":
    main(sys.argv)
