#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""make-corpus.py OUTDIR [--seeds SEEDDIR]

Writes the hostile-file corpus into OUTDIR: files that are not what they claim to be, each
small, and manifest.tsv with one line per case: name, kind, expected outcome.

kind:    plist    read as the cache, as a checksum, and as a component's Info.plist (directly
                  and through tesmo)
         rsrc     read as a component's resource file (directly and through tesmo) and as a
                  checksum
         special  not a regular file, or too large to read: read as every kind of file
expected: refused  the reader must refuse it (no cache, no registration, no version)
          read     the reader must accept it
          any      either, as long as the reader answers

With --seeds, also writes seed inputs for the fuzz targets into SEEDDIR/<target>/: the small
corpus files, and for the bundle reader each of them paired with a good other half.
"""
import os
import plistlib
import struct
import sys


def bplist(objects, top=0):
    """A binary property list from already-encoded objects (1-byte offsets and references)."""
    body = b"bplist00"
    offsets = []
    for obj in objects:
        offsets.append(len(body))
        body += obj
    size = 1 if len(body) < 256 else 2
    table_at = len(body)
    for offset in offsets:
        body += offset.to_bytes(size, "big")
    body += bytes(6) + bytes([size, 1]) + struct.pack(">QQQ", len(objects), top, table_at)
    return body


def ascii_string(text):
    data = text.encode("ascii")
    if len(data) < 15:
        return bytes([0x50 | len(data)]) + data
    return bytes([0x5F, 0x10, len(data)]) + data


def shared_children(key, levels):
    """A dictionary {key: a0} with a_i = [a_i+1, a_i+1]: 2^levels paths once expanded."""
    objects = [bytes([0xD1, 1, 2]), ascii_string(key)]
    for i in range(levels):
        child = 3 + i
        objects.append(bytes([0xA2, child, child]))
    objects.append(bytes([0xA0]))
    return bplist(objects)


def self_containing():
    """{AudioUnitTable: a} with a = [a]: a cycle."""
    return bplist([bytes([0xD1, 1, 2]), ascii_string("AudioUnitTable"), bytes([0xA1, 2])])


def deep_xml(levels):
    return (b'<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict><key>k</key>'
            + b"<array>" * levels + b"</array>" * levels + b"</dict></plist>\n")


def entity_bomb():
    lines = ['<!ENTITY a0 "aaaaaaaaaaaaaaaa">']
    for i in range(1, 12):
        lines.append('<!ENTITY a%d "%s">' % (i, ("&a%d;" % (i - 1)) * 16))
    return ('<?xml version="1.0"?>\n<!DOCTYPE plist [\n' + "\n".join(lines) + "\n]>\n"
            '<plist version="1.0"><dict><key>AudioUnitTable</key><string>&a11;</string></dict></plist>\n'
            ).encode()


def code(i):
    alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
    text = ""
    for _ in range(4):
        text = alphabet[i % len(alphabet)] + text
        i //= len(alphabet)
    return text


def many_declarations(count):
    """An Info.plist declaring count components; aufx/test/Acme is the first."""
    components = [{"type": "aufx", "subtype": "test", "manufacturer": "Acme", "name": "Acme: Hostile",
                   "version": 65536, "factoryFunction": "HostileFactory"}]
    for i in range(1, count):
        components.append({"type": "aufx", "subtype": code(i), "manufacturer": "Acme",
                           "name": "Acme: Hostile", "version": 65536})
    return plistlib.dumps({"CFBundleExecutable": "Hostile", "AudioComponents": components},
                          fmt=plistlib.FMT_BINARY)


# --- resource files -----------------------------------------------------------------------

THNG = b"thng"


def thng_record(type_, subtype, maker, version):
    record = type_ + subtype + maker + bytes(32) + struct.pack(">i", version)
    return record + bytes(70 - len(record))


def resource_file(types, data, map_extra=b""):
    """types: [(code, [(id, data offset)])]; data: the data area's bytes."""
    type_list = struct.pack(">H", (len(types) - 1) & 0xFFFF)
    refs = b""
    entries = b""
    lists_at = 2 + 8 * len(types)
    for code_, references in types:
        entries += code_ + struct.pack(">HH", (len(references) - 1) & 0xFFFF, lists_at + len(refs))
        for rid, offset in references:
            refs += struct.pack(">HHB", rid & 0xFFFF, 0xFFFF, 0) + offset.to_bytes(3, "big") + bytes(4)
    type_list += entries + refs
    return assemble(data, type_list + map_extra)


def assemble(data, type_list, header_patch=None):
    map_ = bytearray(28) + type_list
    struct.pack_into(">HH", map_, 24, 28, min(len(map_), 0xFFFF))
    data_offset = 256
    header = struct.pack(">IIII", data_offset, data_offset + len(data), len(data), len(map_))
    map_[0:16] = header
    out = bytearray(header) + bytes(data_offset - 16) + data + map_
    if header_patch:
        header_patch(out)
    return bytes(out)


def one_datum(record):
    return struct.pack(">I", len(record)) + record


def many_thngs(count, match_at):
    """count thng references sharing one record, the matching one at index match_at (from 1)."""
    other = one_datum(thng_record(b"aufx", b"othr", b"Acme", 1))
    match = one_datum(thng_record(b"aufx", b"test", b"Acme", 0x20304))
    refs = [(i, len(other) if i == match_at else 0) for i in range(1, count + 1)]
    return resource_file([(THNG, refs)], other + match)


def shared_reference_list(types, refs):
    """types type entries whose reference lists are all one list of refs references."""
    table = bytearray(max(2 + 8 * types, 10 + 12 * refs))
    struct.pack_into(">H", table, 0, types - 1)
    for t in range(types):
        struct.pack_into(">4sHH", table, 2 + 8 * t, struct.pack(">I", 0x74686E67 - t), refs - 1, 10)
    return assemble(one_datum(thng_record(b"aufx", b"test", b"Acme", 1)), bytes(table))


def huge_resource_length():
    data = struct.pack(">I", 0xFFFFFFF0) + thng_record(b"aufx", b"test", b"Acme", 1)
    return resource_file([(THNG, [(128, 0)])], data)


def overflowing_header():
    def patch(out):
        struct.pack_into(">II", out, 0, 0xFFFFFFFF, 0xFFFFFFF0)
    return assemble(one_datum(thng_record(b"aufx", b"test", b"Acme", 1)), bytes(10), patch)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    cases = []

    def write(name, kind, expect, data):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
        cases.append((name, kind, expect))

    def special(name, make):
        path = os.path.join(out, name)
        if os.path.isdir(path) and not os.path.islink(path):
            os.rmdir(path)
        elif os.path.lexists(path):
            os.remove(path)
        make(path)
        cases.append((name, "special", "refused"))

    write("shared-children-table.bplist", "plist", "refused", shared_children("AudioUnitTable", 40))
    write("shared-children-components.bplist", "plist", "refused", shared_children("AudioComponents", 40))
    write("self-containing.bplist", "plist", "refused", self_containing())
    write("deep-nesting.xml", "plist", "refused", deep_xml(20000))
    write("entity-expansion.xml", "plist", "any", entity_bomb())
    write("empty.plist", "plist", "refused", b"")
    write("byte-order-mark-only.plist", "plist", "refused", b"\xEF\xBB\xBF")
    write("cut-short.xml", "plist", "refused", deep_xml(3)[:60])
    write("binary-offsets-outside.bplist", "plist", "refused",
          bplist([bytes([0xD1, 1, 2]), ascii_string("k"), bytes([0x10, 1])])[:-9] + struct.pack(">Q", 0xFFFFFFF0))
    write("random-bytes.plist", "plist", "any", bytes((i * 7919 + 13) % 251 for i in range(4096)))
    write("80000-declarations.bplist", "plist", "read", many_declarations(80000))

    write("32767-thngs.rsrc", "rsrc", "read", many_thngs(32767, 32767))
    write("40000-thngs.rsrc", "rsrc", "any", many_thngs(40000, 40000))
    write("65535-types-one-list.rsrc", "rsrc", "refused", shared_reference_list(65535, 65535))
    write("huge-resource-length.rsrc", "rsrc", "refused", huge_resource_length())
    write("overflowing-header.rsrc", "rsrc", "refused", overflowing_header())
    write("cut-short.rsrc", "rsrc", "refused", many_thngs(3, 1)[:300])
    write("empty.rsrc", "rsrc", "refused", b"")

    special("fifo", os.mkfifo)
    special("link-to-dev-zero", lambda p: os.symlink("/dev/zero", p))
    special("link-to-dev-urandom", lambda p: os.symlink("/dev/urandom", p))
    special("dangling-link", lambda p: os.symlink("/nonexistent/hostile", p))
    special("folder", os.mkdir)

    def sparse(p):
        with open(p, "wb") as f:
            f.truncate((1 << 30) + 1)  # past every reader's limit, without using the disk
    special("sparse-1GiB", sparse)

    with open(os.path.join(out, "manifest.tsv"), "w") as f:
        for case in cases:
            f.write("\t".join(case) + "\n")

    if len(sys.argv) == 4 and sys.argv[2] == "--seeds":
        write_seeds(out, cases, sys.argv[3])


GOOD_INFO_PLIST = plistlib.dumps({"CFBundleExecutable": "Fuzz", "AudioComponents": [
    {"type": "aufx", "subtype": "test", "manufacturer": "Acme", "name": "Acme: Fuzz", "version": 65536}]})
GOOD_RESOURCE_FILE = resource_file([(THNG, [(128, 0), (129, 74)])],
                                   one_datum(thng_record(b"aufx", b"test", b"Acme", 0x10203))
                                   + one_datum(thng_record(b"aufx", b"two ", b"Acme", 7)))


def write_seeds(out, cases, seeds):
    def seed(target, name, data):
        folder = os.path.join(seeds, target)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)

    def bundle(info, resources):
        return struct.pack(">I", len(info)) + info + resources

    seed("resource_file_fuzz", "good.rsrc", GOOD_RESOURCE_FILE)
    seed("bundle_reader_fuzz", "good", bundle(GOOD_INFO_PLIST, GOOD_RESOURCE_FILE))
    seed("plist_fuzz", "good-info.plist", GOOD_INFO_PLIST)
    for name, kind, _ in cases:
        path = os.path.join(out, name)
        if kind == "special" or os.path.getsize(path) > (1 << 20):
            continue
        with open(path, "rb") as f:
            data = f.read()
        if kind == "rsrc":
            seed("resource_file_fuzz", name, data)
            seed("bundle_reader_fuzz", name, bundle(GOOD_INFO_PLIST, data))
        else:
            seed("plist_fuzz", name, data)
            seed("bundle_reader_fuzz", name, bundle(data, GOOD_RESOURCE_FILE))


if __name__ == "__main__":
    main()
