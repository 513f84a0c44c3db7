"""Hand-built PSI/SI sections and transport streams for the scan tests, with CRCs from
python3-crcmod (Debian's /usr/bin/python3). Written from ISO/IEC 13818-1 and EN 300 468 only.

Run as a script: `ts_build.py SPEC.json OUT.ts` with SPEC a list of tables (see build())."""

import json
import struct
import sys

import crcmod.predefined

_crc = crcmod.predefined.mkCrcFun('crc-32-mpeg')


def section(tid, ext, body, version=0, sn=0, lsn=0, cni=1, ssi=1, bad_crc=False, private=0):
    length = 5 + len(body) + 4
    head = bytes([tid, (ssi << 7) | (private << 6) | 0x30 | (length >> 8), length & 0xFF])
    head += struct.pack('>H', ext) + bytes([0xC0 | (version << 1) | cni, sn, lsn])
    s = head + body
    crc = _crc(s) ^ (1 if bad_crc else 0)
    return s + struct.pack('>I', crc)


def pat(tsid, programmes, **kw):
    body = b''.join(struct.pack('>HH', pn, 0xE000 | pid) for pn, pid in programmes)
    return section(0x00, tsid, body, **kw)


def descriptor(tag, data):
    return bytes([tag, len(data)]) + data


def pmt(pn, pcr, streams, descs=b'', **kw):
    body = struct.pack('>HH', 0xE000 | pcr, 0xF000 | len(descs)) + descs
    for st, pid, *rest in streams:
        d = rest[0] if rest else b''
        body += struct.pack('>BHH', st, 0xE000 | pid, 0xF000 | len(d)) + d
    return section(0x02, pn, body, **kw)


def sdt(tsid, onid, services, tid=0x42, **kw):
    body = struct.pack('>HB', onid, 0xFF)
    for sid, name, provider in services:
        sd = descriptor(0x48, bytes([1, len(provider)]) + provider.encode('latin-1')
                        + bytes([len(name)]) + name.encode('latin-1'))
        body += struct.pack('>HBH', sid, 0xFC, 0x8000 | len(sd)) + sd
    return section(tid, tsid, body, **kw)


def nit(network_id, name, transports, tid=0x40, **kw):
    nd = descriptor(0x40, name.encode('latin-1'))
    body = struct.pack('>H', 0xF000 | len(nd)) + nd
    loop = b''.join(struct.pack('>HHH', ts, on, 0xF000) for ts, on in transports)
    body += struct.pack('>H', 0xF000 | len(loop)) + loop
    return section(tid, network_id, body, **kw)


def cat(ca_pids, **kw):
    body = b''.join(descriptor(0x09, struct.pack('>HH', 0x0B00, 0xE000 | p)) for p in ca_pids)
    return section(0x01, 0xFFFF, body, **kw)


def packets(pid, sections, cc=0, tei=False, tsc=0):
    """Each section starts a new packet (pointer_field 0), the last packet is stuffed."""
    out = []
    for s in sections:
        data = b'\x00' + s
        first = True
        while data:
            chunk, data = data[:184], data[184:]
            h = struct.pack('>BHB', 0x47, (0x8000 if tei else 0) | (0x4000 if first else 0) | pid,
                            (tsc << 6) | 0x10 | (cc & 0x0F))
            out.append(h + chunk.ljust(184, b'\xff'))
            cc += 1
            first = False
    return out


def null_packet():
    return b'\x47\x1f\xff\x10' + b'\xff' * 184


def _bcd(v):
    return ((v // 10) << 4) | (v % 10)


def event_entry(event_id, mjd, start_s, duration_s, lang='rus', title='', text='', free_ca=0):
    """One EIT event-loop entry with a short_event descriptor (Latin titles)."""
    def hms(t):
        return bytes([_bcd(t // 3600), _bcd(t // 60 % 60), _bcd(t % 60)])
    d = descriptor(0x4D, lang.encode('latin-1') + bytes([len(title)]) + title.encode('latin-1')
                   + bytes([len(text)]) + text.encode('latin-1'))
    return (struct.pack('>HH', event_id, mjd) + hms(start_s) + hms(duration_s)
            + struct.pack('>H', (free_ca << 12) | len(d)) + d)


def eit(entries, tid=0x50, service_id=1, tsid=1, onid=1, sn=0, lsn=0, private=1, **kw):
    """An EIT section around event-loop entries given as bytes, each as a builder made it."""
    body = struct.pack('>HHBB', tsid, onid, lsn, tid) + b''.join(entries)
    return section(tid, service_id, body, sn=sn, lsn=lsn, private=private, **kw)


def build(spec):
    """spec: {"tables": [{"pid": P, "hex": [section hex, ...]}...], "nulls": N}: one loop with
    each table's packets in turn, then N null packets."""
    out = []
    ccs = {}
    for t in spec['tables']:
        pid = int(t['pid'])
        secs = [bytes.fromhex(h) for h in t['hex']]
        pk = packets(pid, secs, ccs.get(pid, 0), t.get('tei', False), int(t.get('tsc', 0)))
        ccs[pid] = ccs.get(pid, 0) + len(pk)
        out += pk
    out += [null_packet()] * int(spec.get('nulls', 0))
    return b''.join(out)


if __name__ == '__main__':
    with open(sys.argv[1]) as f:
        spec = json.load(f)
    with open(sys.argv[2], 'wb') as f:
        f.write(build(spec))

