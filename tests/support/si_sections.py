"""PSI/SI sections around given descriptors, cut into transport stream packets.

Written for the tests from ISO/IEC 13818-1 and EN 300 468 alone; the CRC comes from crcmod, so
an independent decoder (tshark) can check what the program builds.

Run as a script: a JSON object on stdin {"out": path, "tables": [...]} where each table is
{"kind": "sdt"|"pmt"|"cat"|"nit"|"tot", "descriptors": ["hex", ...], ...}; writes the .ts file.
"""
import json
import struct
import sys

import crcmod.predefined

_crc = crcmod.predefined.mkCrcFun("crc-32-mpeg")


def section(table_id, ext, body, syntax=True, private=False, version=0):
    """A long-form section: header, body, CRC (section_length counts from after it)."""
    if not syntax:
        head = struct.pack(">BH", table_id, 0x7000 | (len(body) + 4))
        return head + body + struct.pack(">I", _crc(head + body))
    length = 5 + len(body) + 4
    flags = 0xB000 if not private else 0xF000
    head = struct.pack(">BHHBBB", table_id, flags | length, ext, 0xC1 | (version << 1), 0, 0)
    data = head + body
    return data + struct.pack(">I", _crc(data))


def loop(descriptors):
    data = b"".join(descriptors)
    return data


def sdt(descriptors, service_id=1, tsid=1, onid=1):
    d = loop(descriptors)
    svc = struct.pack(">HBH", service_id, 0xFC, 0x8000 | len(d)) + d
    body = struct.pack(">HB", onid, 0xFF) + svc
    return section(0x42, tsid, body, private=True), 0x11


def nit(descriptors, network_id=1, ts_descriptors=()):
    d = loop(descriptors)
    t = loop(ts_descriptors)
    ts_loop = struct.pack(">HHH", 1, 1, 0xF000 | len(t)) + t if ts_descriptors else b""
    body = struct.pack(">H", 0xF000 | len(d)) + d + struct.pack(">H", 0xF000 | len(ts_loop)) + ts_loop
    return section(0x40, network_id, body, private=True), 0x10


def pmt(descriptors, program=1, pcr_pid=0x100, es_pid=0x101, es_type=0x02, es_descriptors=()):
    d = loop(descriptors)
    e = loop(es_descriptors)
    body = struct.pack(">HH", 0xE000 | pcr_pid, 0xF000 | len(d)) + d
    body += struct.pack(">BHH", es_type, 0xE000 | es_pid, 0xF000 | len(e)) + e
    return section(0x02, program, body), 0x1000


def pat(program=1, pmt_pid=0x1000):
    return section(0x00, 1, struct.pack(">HH", program, 0xE000 | pmt_pid)), 0x0000


def cat(descriptors):
    # table_id_extension reserved: all ones
    return section(0x01, 0xFFFF, loop(descriptors)), 0x0001


def tot(descriptors, utc=b"\xe0\x7c\x12\x00\x00"):
    d = loop(descriptors)
    body = utc + struct.pack(">H", 0xF000 | len(d)) + d
    head = struct.pack(">BH", 0x73, 0x7000 | (len(body) + 4))
    return head + body + struct.pack(">I", _crc(head + body)), 0x14


def packets(sec, pid):
    """The section in packets (pointer_field 0 in the first), stuffed with 0xFF; counters from 0."""
    out = []
    payload = b"\x00" + sec
    cc = 0
    first = True
    while payload:
        chunk, payload = payload[:184], payload[184:]
        chunk += b"\xff" * (184 - len(chunk))
        out.append(struct.pack(">BHB", 0x47, (0x4000 if first else 0) | pid, 0x10 | cc) + chunk)
        cc = (cc + 1) & 0xF
        first = False
    return b"".join(out)


def null_packets(n):
    return (struct.pack(">BHB", 0x47, 0x1FFF, 0x10) + b"\xff" * 184) * n


def stream(tables):
    ts = b""
    for t in tables:
        kind = t["kind"]
        descs = [bytes.fromhex(h) for h in t.get("descriptors", [])]
        if kind == "sdt":
            sec, pid = sdt(descs)
        elif kind == "nit":
            sec, pid = nit(descs, ts_descriptors=[bytes.fromhex(h) for h in t.get("ts_descriptors", [])])
        elif kind == "pmt":
            ts += packets(*pat())
            sec, pid = pmt(descs, es_descriptors=[bytes.fromhex(h) for h in t.get("es_descriptors", [])])
        elif kind == "cat":
            sec, pid = cat(descs)
        elif kind == "tot":
            sec, pid = tot(descs)
        else:
            raise ValueError(kind)
        ts += packets(sec, pid) + null_packets(3)
    return ts


if __name__ == "__main__":
    req = json.load(sys.stdin)
    with open(req["out"], "wb") as f:
        f.write(stream(req["tables"]))
