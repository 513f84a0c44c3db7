"""What every simulated device has: identity, counters, request log, scripted replies.

A device family derives from Device and answers packets with lists of Reply objects; the
server spoils, delays and frames them (faults.py) and sends them back where the request
came from.
"""

import copy
import ipaddress
import struct

from . import codec

STATUS_OK = 0
STATUS_PENDING = 0xFFFFFFFF


class Reply:
    """One answer before framing. Short: address, tag, cmd_b, data3. Long: address, id1, id2,
    code_field, status, data (or text), ack/reply flags. delay_ms counts from the request."""

    def __init__(self, **kw):
        self.short = False
        self.code = -1            # command the reply belongs to (fault filters)
        self.direction = codec.DEVICE
        self.address = 0
        self.tag = 0
        self.cmd_b = 1
        self.data3 = b'\0\0\0'
        self.id1 = 0
        self.id2 = 0
        self.code_field = 0
        self.status = STATUS_OK
        self.data = b''
        self.ack = False
        self.reply = False
        self.compress = False
        self.key = None
        self.cut = None           # cut the long payload to this many bytes
        self.bad_crc = False
        self.delay_ms = 0.0
        self.__dict__.update(kw)

    def copy(self):
        return copy.copy(self)

    def payload(self):
        p = struct.pack('>II', self.code_field & 0xFFFFFFFF, self.status & 0xFFFFFFFF) + \
            bytes(self.data)
        if self.cut is not None:
            p = p[:self.cut]
        return p

    def packet(self):
        """Unescaped packet bytes."""
        if self.short:
            raw = bytearray(codec.short_packet(self.direction, self.address, self.tag,
                                               self.cmd_b, self.data3))
            if self.bad_crc:
                raw[11] ^= 0x01
        else:
            p = self.payload()
            # The codec refuses fewer than 4 bytes; a cut reply keeps at least the code.
            p = p.ljust(4, b'\0')
            raw = bytearray(codec.long_packet(self.direction, self.address, self.id1, self.id2,
                                              p, self.ack, self.reply, self.compress,
                                              self.key))
            if self.bad_crc:
                raw[-1] ^= 0x01
        return bytes(raw)


def ip_to_wire(text):
    """IPv4 address as the network block keeps it: the 32-bit value, low byte first."""
    return struct.pack('<I', int(ipaddress.IPv4Address(text)))


def ip_from_wire(b):
    return str(ipaddress.IPv4Address(struct.unpack('<I', b)[0]))


def mac_to_wire(text):
    parts = text.replace('-', ':').split(':')
    if len(parts) != 6:
        raise ValueError('MAC address needs six octets: %r' % text)
    return bytes(int(p, 16) for p in parts)


def netconfig_block(mac, ip, mask, gw, port):
    return mac_to_wire(mac) + ip_to_wire(ip) + ip_to_wire(mask) + ip_to_wire(gw) + \
        struct.pack('>H', int(port))


def netconfig_fields(block):
    return {
        'mac': ':'.join('%02X' % b for b in block[0:6]),
        'ip': ip_from_wire(block[6:10]),
        'mask': ip_from_wire(block[10:14]),
        'gw': ip_from_wire(block[14:18]),
        'port': struct.unpack('>H', block[18:20])[0],
    }


def parse_status(v):
    if v in (None, 'ok'):
        return STATUS_OK
    if v == 'pending':
        return STATUS_PENDING
    return int(v, 0) if isinstance(v, str) else int(v)


class Device:
    family = 'base'

    def __init__(self, args):
        self.serial = args.serial & 0xFFFFFFFF
        self.hardware_type = args.hardware_type & 0xFFFF
        self.key = bytes(16)          # receiver key of the link: all zero
        self.counts = {}
        self.log = []
        self.log_limit = 1000
        self.scripts = {}             # code -> list of steps
        self.delays = {}              # code -> ms

    # -- bookkeeping ------------------------------------------------------------------
    def count(self, key):
        self.counts[key] = self.counts.get(key, 0) + 1

    def record(self, entry):
        self.log.append(entry)
        if len(self.log) > self.log_limit:
            del self.log[0]

    def reset_counts(self):
        self.counts = {}
        self.log = []

    # -- packets (overridden by families) ---------------------------------------------
    def accepts(self, address):
        return address in (self.serial, codec.BROADCAST)

    def on_short(self, pkt, transport):
        return []

    def on_long(self, pkt, transport):
        return []

    # -- control ----------------------------------------------------------------------
    def control(self, req):
        """Family-specific control commands; None when the command is unknown."""
        return None

    def scripted(self, code, base):
        """Replies from a script for `code`, built on the template `base`; None without one."""
        steps = self.scripts.get(code)
        if steps is None:
            return None
        out = []
        t = float(self.delays.get(code, 0))
        for s in steps:
            t += float(s.get('delay_ms', 0))
            r = base.copy()
            r.status = parse_status(s.get('status'))
            if 'text' in s:
                r.data = s['text'].encode('utf-8')
            elif 'data' in s:
                r.data = bytes.fromhex(s['data'])
            else:
                r.data = b''
            r.delay_ms = t
            out.append(r)
        return out
