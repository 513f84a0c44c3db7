#!/usr/bin/python3
"""Writes the seed corpus of fuzz_analysis_sections: a selector byte (PID 0x11, CRC check) and
188-byte packets carrying SDT and EIT sections built here with crcmod. Run from the repository
root:
    /usr/bin/python3 tests/fuzz/make_corpus_analysis_sections.py"""
import os
import struct

import crcmod.predefined

crc = crcmod.predefined.mkCrcFun('crc-32-mpeg')
out = os.path.join(os.path.dirname(__file__), 'corpus', 'analysis_sections')
os.makedirs(out, exist_ok=True)


def section(tid, rest):
    length = len(rest) + 4
    s = bytes([tid, 0xF0 | (length >> 8), length & 0xFF]) + rest
    return s + struct.pack('>I', crc(s))


def sdt(num, last, names):
    services = b''
    for sid, name in names:
        d = bytes([0x48, 3 + 4 + len(name), 1, 4]) + b'Prov' + bytes([len(name)]) + name
        services += struct.pack('>HBH', sid, 0xFC, 0xF000 | len(d)) + d
    return section(0x42, struct.pack('>HBBBHB', 7, 0xC1, num, last, 1, 0xFF) + services)


def eit(tid, num, last, seg_last, last_tid, events=b''):
    return section(tid, struct.pack('>HBBBHHBB', 3, 0xC1, num, last, 1, 2, seg_last, last_tid) + events)


def packets(pid, data):
    """Cuts a run of sections into packets, each start with pointer_field 0."""
    out, cc, first = b'', 0, True
    while data or first:
        if first:
            body = b'\x00' + data[:183]
            data = data[183:]
        else:
            body = data[:184]
            data = data[184:]
        hdr = struct.pack('>BHB', 0x47, (0x4000 if first else 0) | pid, 0x10 | cc)
        out += hdr + body + b'\xFF' * (184 - len(body))
        cc, first = (cc + 1) & 15, False
    return out


seeds = {
    'sdt_two': packets(0x11, sdt(0, 1, [(1, b'One'), (2, b'Two')]) + sdt(1, 1, [(3, b'Three')])),
    'sdt_long': packets(0x11, sdt(0, 0, [(i + 1, b'Service %d' % i) for i in range(40)])),
    'eit_segments': packets(0x11, b''.join(eit(0x50, n, 0x17, e, 0x51, b'\x00\x01\x02')
                                           for n, e in ((0, 1), (1, 1), (8, 8), (16, 16)))
                            + eit(0x51, 0, 0, 0, 0x51)),
    'eit_other': packets(0x11, eit(0x60, 0, 0, 0, 0x61) + eit(0x61, 0, 0, 0, 0x61)),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(b'\x91' + data)
