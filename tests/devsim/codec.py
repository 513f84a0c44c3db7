"""Framing of the device link: short (12-byte) and long packets, escaping, stream receiver.

Written from the wire description only; it shares nothing with the program's own codec so
that each checks the other.
"""

import struct
import zlib

import crcmod.predefined
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

START = 0x95
ESCAPE = 0x94

BROADCAST = 0xFFFFFFFF
SHORT_MARK = 0x5C

KIND_SHORT = 0
KIND_LONG = 1

HOST = 0
DEVICE = 1

# CRC-32/MPEG-2: poly 0x04C11DB7, start 0xFFFFFFFF, no reflection, no final XOR.
crc32_mpeg2 = crcmod.predefined.mkCrcFun('crc-32-mpeg')


def escape(packet):
    out = bytearray([START])
    for b in packet:
        if b == START or b == ESCAPE:
            out.append(ESCAPE)
            out.append((b - 1) & 0xFF)
        else:
            out.append(b)
    return bytes(out)


def short_packet(direction, address, param_a, param_b, data3):
    """The 12 unescaped bytes of a short packet."""
    body = bytearray(struct.pack('>BIBBB', (direction << 7) | 0x01, address & 0xFFFFFFFF,
                                 SHORT_MARK, param_a & 0xFF, param_b & 0xFF))
    body += bytes(data3[:3]).ljust(3, b'\0')
    x = 0
    for b in body:
        x ^= b
    body.append(x)
    return bytes(body)


def enc_body_len(n):
    """Length of an enciphered body for n payload bytes (payload + CRC, padded to 16)."""
    return (n + 19) // 16 * 16


def gzip_member(data):
    """A gzip member of data (Python's own writer; any valid member will do)."""
    c = zlib.compressobj(9, zlib.DEFLATED, 31)
    return c.compress(data) + c.flush()


def gunzip_member(data, limit):
    d = zlib.decompressobj(31)
    out = d.decompress(data, limit + 1)
    if len(out) > limit or not d.eof:
        raise ValueError('gzip member too long or incomplete')
    return out


def aes_ecb(key, data, decrypt=False):
    c = Cipher(algorithms.AES(bytes(key)), modes.ECB())
    op = c.decryptor() if decrypt else c.encryptor()
    return op.update(bytes(data)) + op.finalize()


def long_packet(direction, address, id1, id2, payload, ack=False, reply=False,
                compress=False, key=None, pad=b'\0'):
    """The unescaped bytes of a long packet. Compression only when it makes the payload
    strictly shorter and the payload is 48 bytes or more, as the program does."""
    transform = 0
    data = bytes(payload)
    if compress and len(data) >= 48:
        z = gzip_member(data)
        if len(z) < len(data):
            data = z
            transform |= 0x10
    n = len(data)
    if key is not None:
        inner = data + struct.pack('>I', crc32_mpeg2(data))
        inner = inner.ljust(enc_body_len(n), pad[:1] or b'\0')
        body = aes_ecb(key, inner)
        transform |= 0x01
    else:
        body = data
    b0 = (direction << 7) | (KIND_LONG << 2) | (int(bool(ack)) << 1) | int(bool(reply))
    head = struct.pack('>BIBHHH', b0, address & 0xFFFFFFFF, transform, id1 & 0xFFFF,
                       id2 & 0xFFFF, n & 0xFFFF)
    pkt = head + body
    return pkt + struct.pack('>I', crc32_mpeg2(pkt))


class ShortPacket:
    def __init__(self, raw):
        self.raw = bytes(raw)
        self.direction = raw[0] >> 7
        self.address = struct.unpack('>I', raw[1:5])[0]
        self.param_a = raw[6]
        self.param_b = raw[7]
        self.data = bytes(raw[8:11])


class LongPacket:
    def __init__(self, raw, payload):
        self.raw = bytes(raw)
        self.direction = raw[0] >> 7
        self.reply = raw[0] & 1
        self.ack = (raw[0] >> 1) & 1
        self.address, self.transform, self.id1, self.id2, self.stored = \
            struct.unpack('>IBHHH', raw[1:12])
        self.payload = payload


class BadPacket(Exception):
    pass


def open_long(raw, key, limit=65535):
    """Checks and opens one unescaped long packet; raises BadPacket."""
    if len(raw) < 16:
        raise BadPacket('short packet')
    if crc32_mpeg2(raw) != 0:
        raise BadPacket('outer CRC')
    transform = raw[5]
    n = struct.unpack('>H', raw[10:12])[0]
    body = raw[12:-4]
    cipher = transform & 0x0F
    comp = transform >> 4
    if cipher == 1:
        if key is None or len(body) != enc_body_len(n):
            raise BadPacket('enciphered body length')
        plain = aes_ecb(key, body, decrypt=True)
        if crc32_mpeg2(plain[:n + 4]) != 0:
            raise BadPacket('inner CRC')
        data = plain[:n]
    elif cipher == 0:
        data = body
    else:
        raise BadPacket('cipher nibble')
    if comp == 1:
        try:
            data = gunzip_member(data, limit)
        except (zlib.error, ValueError) as e:
            raise BadPacket('gzip: %s' % e)
        if not data:
            raise BadPacket('empty gzip member')
    elif comp != 0:
        raise BadPacket('compression nibble')
    return LongPacket(raw, data)


class Receiver:
    """Byte-driven frame receiver. `side` is the direction bit it accepts (HOST for a device
    listening to the program). on_short(ShortPacket), on_long(LongPacket) and
    on_drop(reason) are called as frames complete."""

    def __init__(self, side, on_short, on_long, on_drop, key=None, limit=65535):
        self.side = side
        self.on_short = on_short
        self.on_long = on_long
        self.on_drop = on_drop
        self.key = key
        self.limit = limit
        self.buf = None
        self.expected = 0
        self.esc = False

    def _drop(self, why):
        self.buf = None
        self.on_drop(why)

    def feed(self, data):
        for b in data:
            if b == START:
                if self.buf:
                    self.on_drop('frame restarted')
                self.buf = bytearray()
                self.expected = 1
                self.esc = False
                continue
            if self.buf is None:
                continue
            if self.esc:
                self.buf.append((b + 1) & 0xFF)
                self.esc = False
            elif b == ESCAPE:
                self.esc = True
                continue
            else:
                self.buf.append(b)
            if len(self.buf) == self.expected:
                self._check()

    def _check(self):
        buf = self.buf
        if len(buf) == 1:
            kind = (buf[0] >> 2) & 0x1F
            if buf[0] >> 7 != self.side or not (kind == KIND_LONG or
                                                (kind == KIND_SHORT and buf[0] & 3 == 1)):
                return self._drop('byte 0 %02x' % buf[0])
            self.expected = 12
        elif len(buf) == 12 and (buf[0] >> 2) & 0x1F == KIND_SHORT:
            x = 0
            for b in buf:
                x ^= b
            self.buf = None
            if buf[5] != SHORT_MARK or x != 0:
                return self.on_drop('short packet check')
            self.on_short(ShortPacket(buf))
        elif len(buf) == 12:
            n = struct.unpack('>H', buf[10:12])[0]
            if buf[5] >> 4 > 1 or buf[5] & 0x0F > 1 or n < 4 or n > self.limit:
                return self._drop('long header')
            self.expected = (enc_body_len(n) if buf[5] & 1 else n) + 16
        else:
            self.buf = None
            try:
                pkt = open_long(bytes(buf), self.key, self.limit)
            except BadPacket as e:
                return self.on_drop(str(e))
            self.on_long(pkt)
