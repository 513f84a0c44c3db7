"""The binary EPG image read and built from its format description alone (struct for the
layout, crcmod for the trailer, gzip for each channel payload): the EPG tests check every
container and image the program writes with it, and make the reader's fault fixtures with it.

As a script: `epg_image_check.py container|image FILE` prints a JSON summary or exits 1."""

import gzip
import json
import struct
import sys

import crcmod.predefined

_crc = crcmod.predefined.mkCrcFun('crc-32-mpeg')

MAX_SECTION = 4078


def ts_packets(n):
    return 0 if n > MAX_SECTION else (n + 19 + 183) // 184


def check_container(data):
    """A channel container -> dict; ValueError on anything the format does not allow."""
    tag, length = struct.unpack_from('>HI', data, 0)
    if tag != 0xCD23 or length != len(data) - 6:
        raise ValueError('container head')
    pos, out, payload = 6, {'options': None, 'extra': None}, None
    while pos < len(data):
        etag, n = struct.unpack_from('>HI', data, pos)
        body = data[pos + 6:pos + 6 + n]
        if len(body) != n:
            raise ValueError('element length')
        if etag == 0x8C33:
            out['extra'] = body
        elif etag == 0xCD24:
            flags, pid, tsid, onid, pf, sch = struct.unpack_from('>IHHHBB', body, 0)
            out['options'] = dict(flags=flags, pid=pid & 0x1FFF, tsid=tsid, onid=onid, pf=pf, sch=sch)
        elif etag == 0xCD33 and payload is None:
            payload = gzip.decompress(body)
        pos += 6 + n
    if payload is None:
        raise ValueError('no payload')
    out.update(check_payload(payload))
    out['uncompressed'] = len(payload) + 12 + (len(out['extra']) + 6 if out['extra'] else 0)
    return out


def check_payload(p):
    sid, nseg, first, last, nev = struct.unpack_from('>HIIII', p, 0)
    if sid == 0 or nseg == 0 or nev == 0 or first > last:
        raise ValueError('payload head')
    index = []
    prev_id, prev_end = -1, 0
    for i in range(nev):
        at = 18 + 16 * i
        idx, eid, off, start, end = struct.unpack_from('>HHIII', p, at)
        target = at + 4 + off
        if idx != i or eid <= prev_id or end < start or start < prev_end:
            raise ValueError('index entry %d' % i)
        if struct.unpack_from('>H', p, target)[0] != eid:
            raise ValueError('entry %d points elsewhere' % i)
        index.append(dict(index=idx, event_id=eid, target=target, start=start, end=end))
        prev_id, prev_end = eid, end
    pos = 18 + 16 * nev
    segments = []
    for s in range(nseg):
        tag, length, number, count = struct.unpack_from('>HIIB', p, pos)
        if tag != 0x8C43 or not 1 <= count <= 8 or not first <= number <= last:
            raise ValueError('segment %d' % s)
        if segments and number <= segments[-1]['number']:
            raise ValueError('segment order')
        at, end, sections = pos + 11, pos + 6 + length, []
        for _ in range(count):
            stag, n = struct.unpack_from('>HI', p, at)
            if stag != 0x8C53 or not 1 <= n <= MAX_SECTION or at + 6 + n > end:
                raise ValueError('section')
            sections.append(dict(offset=at + 6, bytes=p[at + 6:at + 6 + n]))
            at += 6 + n
        if at != end:
            raise ValueError('segment length')
        segments.append(dict(number=number, sections=sections))
        pos = end
    if p[pos:] != b'\x8c\x53':
        raise ValueError('terminator')
    if segments[0]['number'] != first or segments[-1]['number'] != last:
        raise ValueError('first/last')
    # Every entry's event lies inside one stored section.
    for e in index:
        if not any(s['offset'] <= e['target'] < s['offset'] + len(s['bytes'])
                   for seg in segments for s in seg['sections']):
            raise ValueError('entry outside the sections')
    return dict(service_id=sid, first=first, last=last, index=index, segments=segments,
                payload_size=len(p))


def check_image(data):
    if len(data) < 288 or _crc(data) != 0:
        raise ValueError('size or CRC')
    tag, length, version, total, count, pid, pf, sch = struct.unpack_from('>HIIIIHBB', data, 0)
    if tag != 0xCD22 or length != len(data) - 6 or version >> 8 != 0x000200:
        raise ValueError('image head')
    extra = struct.unpack_from('>H', data, 282)[0]
    pos, channels = 284 + extra, []
    while len(data) - pos > 4:
        n = struct.unpack_from('>I', data, pos + 2)[0]
        channels.append(check_container(data[pos:pos + 6 + n]))
        pos += 6 + n
    if len(channels) != count or len(data) - pos != 4:
        raise ValueError('container count')
    if sum(c['uncompressed'] for c in channels) != total:
        raise ValueError('total size')
    return dict(version=version, pid=pid, pf=pf, sch=sch, channels=channels)


# -- building fixtures ------------------------------------------------------------------------

def bcd(v):
    return ((v // 10) << 4) | (v % 10)


def event_entry(event_id, mjd, start_s, duration_s, title=b'T', size=None):
    """One event-loop entry; `size` pads it with user descriptors (tag 0x80) to that length."""
    def hms(t):
        return bytes([bcd(t // 3600), bcd(t // 60 % 60), bcd(t % 60)])
    d = bytes([0x4D, 5 + len(title)]) + b'rus' + bytes([len(title)]) + title + b'\x00'
    if size is not None:
        rest = size - 12 - len(d)
        while rest > 0:
            n = min(rest - 2, 255) if rest - 2 <= 255 else (255 if rest - 257 >= 2 else rest - 4)
            d += bytes([0x80, n]) + bytes(n)
            rest -= 2 + n
    return (struct.pack('>HH', event_id, mjd) + hms(start_s) + hms(duration_s)
            + struct.pack('>H', len(d)) + d)


def ticks(mjd, seconds):
    return mjd * 43200 + seconds // 2


def payload(service_id, events, segment_of=None, terminator=True, index_hook=None,
            first_last=None, size=None):
    """events: [(event_id, mjd, start_s, duration_s)] in time order, one section per segment;
    `size` makes every entry that long."""
    groups = {}
    for e in events:
        number = (e[1] + 678942) * 8 + e[2] // 10800 if segment_of is None else segment_of(e)
        groups.setdefault(number, []).append(e)
    numbers = sorted(groups)
    head = 18 + 16 * len(events)
    body, targets = b'', []
    for number in numbers:
        images = [event_entry(*e, size=size) for e in groups[number]]
        seg = b''
        at = head + len(body) + 11 + 6
        for img in images:
            targets.append(at)
            at += len(img)
        sec = b''.join(images)
        seg = struct.pack('>IB', number, 1) + struct.pack('>HI', 0x8C53, len(sec)) + sec
        body += struct.pack('>HI', 0x8C43, len(seg)) + seg
    entries = []
    for i, (e, target) in enumerate(zip(events, targets)):
        entries.append([i, e[0], target - (18 + 16 * i + 4), ticks(e[1], e[2]), ticks(e[1], e[2] + e[3])])
    if index_hook:
        index_hook(entries)
    index = b''.join(struct.pack('>HHIII', *x) for x in entries)
    first, last = first_last or (numbers[0], numbers[-1])
    out = struct.pack('>HIIII', service_id, len(numbers), first, last, len(events))
    return out + index + body + (b'\x8c\x53' if terminator else b'')


def container(payload_bytes, pid=18, tsid=1, onid=1, pf=0x4E, sch=0x50, options_size=128,
              member=None, extra=b'', with_payload=True):
    opts = struct.pack('>IHHHBBI', 0x1F, pid, tsid, onid, pf, sch, 0)
    opts = (opts + bytes(128 - len(opts)))[:options_size]
    inner = b''
    if extra:
        inner += struct.pack('>HI', 0x8C33, len(extra)) + extra
    inner += struct.pack('>HI', 0xCD24, len(opts)) + opts
    m = gzip.compress(payload_bytes) if member is None else member
    if with_payload:
        inner += struct.pack('>HI', 0xCD33, len(m)) + m
    return struct.pack('>HI', 0xCD23, len(inner)) + inner, len(payload_bytes) + 12


def image(containers, version=0x00020001, pid=18, count=None, extra=b'', total=None,
          length_delta=0):
    body = b''.join(c for c, _ in containers)
    head = struct.pack('>IIIHBBHH', version,
                       sum(u for _, u in containers) if total is None else total,
                       len(containers) if count is None else count, pid, 0x4E, 0x50, 0, 0)
    head += bytes(256) + struct.pack('>H', len(extra)) + extra
    size = 2 + 4 + len(head) + len(body) + 4
    out = struct.pack('>HI', 0xCD22, size - 6 + length_delta) + head + body
    return out + struct.pack('>I', _crc(out))


def recrc(data):
    return data[:-4] + struct.pack('>I', _crc(data[:-4]))


def two_channels():
    """The valid 2-channel fixture: services 1 and 2, two segments each."""
    a = payload(1, [(1, 51544, 3600, 1800), (2, 51544, 5400, 1800), (3, 51544, 12000, 600)])
    b = payload(2, [(10, 51545, 0, 3600), (11, 51545, 3600, 3600), (12, 51545, 86000, 400)])
    return image([container(a), container(b, tsid=2)])


if __name__ == '__main__':
    data = open(sys.argv[2], 'rb').read()
    try:
        result = check_container(data) if sys.argv[1] == 'container' else check_image(data)
    except (ValueError, struct.error, OSError, EOFError) as e:
        print('refused: %s' % e, file=sys.stderr)
        sys.exit(1)

    def plain(o):
        if isinstance(o, bytes):
            return o.hex()
        raise TypeError
    print(json.dumps(result, default=plain))
