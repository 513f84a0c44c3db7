"""Firmware update of the boards with a V1 session: 750 (the update description) and 760 (the
erase, write and verify steps of protocol versions 2 and 3), with a flash image per area.

Written from the wire description only. Control lines:
  {"cmd": "fw_update", "version": 2, "area": 1, "hardware_type": T, "serial": S,
   "minimum_block": 16, "block_size": 256, "capacity": N,            (version 2)
   "capacity_units": N, "block_units": N, "erase_steps": N,          (version 3)
   "extra": "<hex>", "length_delta": 0, "cut": -1, "verify_empty": false, "verify_bad": false}
      sets the description (missing keys keep their value); "extra" replaces the version's
      extra bytes, "length_delta" spoils the length field, "cut" shortens the reply to that
      many bytes (0: empty), "verify_empty" answers V2 verify steps without data,
      "verify_bad" flips the low bit of every V2 verify answer and fails the V3 verify
  {"cmd": "fw_state"}   answers "steps" (every 760: version, flags, param, offset / index,
                        length), "images" (area -> hex), "refused" (requests refused)
"""

import struct

from .codec import crc32_mpeg2

ERR_BAD_PARAMS = 0x1F4002C
ERR_CHECKSUM = 0x1F40005


def crc(data, start=0xFFFFFFFF):
    return crc32_mpeg2(bytes(data), start)


class FwUpdate:
    def __init__(self, dev):
        self.dev = dev
        self.desc = {'version': 2, 'area': 1, 'hardware_type': None, 'serial': None,
                     'minimum_block': 16, 'block_size': 256, 'capacity': 1 << 20,
                     'capacity_units': 0x8000, 'block_units': 16, 'erase_steps': 4,
                     'extra': None, 'length_delta': 0, 'cut': -1, 'verify_empty': False,
                     'verify_bad': False}
        self.images = {}
        self.steps = []
        self.refused = 0
        self.v3_erased = {}      # area -> erase indices since the first erase step
        self.v3_written = {}     # area -> written units since then

    def install(self, table, guarded):
        table[750] = guarded(self.c750)
        table[760] = guarded(self.c760)

    # -- 750 --------------------------------------------------------------------------
    def extra(self):
        d = self.desc
        if d['extra'] is not None:
            return bytes.fromhex(d['extra'])
        if d['version'] == 3:
            return struct.pack('>HHHHH', 0, 0, d['capacity_units'], d['block_units'],
                               d['erase_steps'])
        return struct.pack('>HHHHII', 0, 0, d['minimum_block'], d['block_size'], 0,
                           d['capacity'])

    def description(self):
        d = self.desc
        hw = self.dev.hardware_type if d['hardware_type'] is None else d['hardware_type']
        serial = self.dev.serial if d['serial'] is None else d['serial']
        extra = self.extra()
        n = 16 + len(extra)
        out = struct.pack('>HHHHII', d['version'], (n + d['length_delta']) & 0xFFFF, d['area'],
                          0, hw, serial) + extra
        if d['cut'] >= 0:
            out = out[:d['cut']]
        return out

    def c750(self, r, data, pkt):
        r.data = self.description()
        return [r]

    # -- 760 --------------------------------------------------------------------------
    def refuse(self, r, text):
        self.refused += 1
        r.status = ERR_BAD_PARAMS
        r.data = text.encode()
        return [r]

    def c760(self, r, data, pkt):
        if self.desc['version'] == 3:
            return self.v3(r, bytes(data))
        return self.v2(r, bytes(data))

    def v2(self, r, data):
        if len(data) < 24:
            return self.refuse(r, 'short step')
        area, flags, param, offset, length, total = struct.unpack('>HHIIII', data[:20])
        if total != len(data):
            return self.refuse(r, 'length field')
        body = data[:-4]
        if crc(body) != struct.unpack('>I', data[-4:])[0]:
            return self.refuse(r, 'step crc')
        payload = body[20:]
        self.steps.append({'version': 2, 'area': area, 'flags': flags, 'param': param,
                           'offset': offset, 'length': length, 'data': len(payload)})
        img = self.images.setdefault(area, bytearray())
        action = flags & 0xFF
        if action == 0x01:
            if flags & 0x4000:
                img.clear()
            end = offset + length
            if len(img) < end:
                img.extend(b'\xff' * (end - len(img)))
            img[offset:end] = b'\xff' * length
        elif action == 0x02:
            if len(payload) != length:
                return self.refuse(r, 'data length')
            end = offset + length
            if len(img) < end:
                img.extend(b'\xff' * (end - len(img)))
            img[offset:end] = payload
        elif action == 0x08:
            if self.desc['verify_empty']:
                return [r]
            v = crc(img[offset:offset + length], param)
            if self.desc['verify_bad']:
                v ^= 1
            r.data = struct.pack('>I', v)
        else:
            return self.refuse(r, 'unknown action')
        return [r]

    def v3(self, r, data):
        if len(data) < 10:
            return self.refuse(r, 'short step')
        if crc(data[:-4]) != struct.unpack('>I', data[-4:])[0]:
            return self.refuse(r, 'step crc')
        area, flags, index = struct.unpack('>HHH', data[:6])
        payload = data[6:-4]
        self.steps.append({'version': 3, 'area': area, 'flags': flags, 'index': index,
                           'length': len(payload)})
        img = self.images.setdefault(area, bytearray())
        erased = self.v3_erased.setdefault(area, set())
        written = self.v3_written.setdefault(area, set())
        action = flags & 0xFF
        if action == 0x01:
            if index == 0:
                img.clear()
                erased.clear()
                written.clear()
            erased.add(index)
        elif action == 0x02:
            if len(payload) % 16:
                return self.refuse(r, 'data not in units')
            at = index * 16
            end = at + len(payload)
            if len(img) < end:
                img.extend(b'\xff' * (end - len(img)))
            img[at:end] = payload
            written.update(range(index, index + len(payload) // 16))
        elif action == 0x08:
            # The board's own check, whatever the image holds: every erase step of its
            # description came, and the units were written from 0 without a gap. The file's
            # word at 32 is a version 2 matter and is not read here.
            units = len(img) // 16
            if self.desc['verify_bad'] or not units or \
                    erased != set(range(self.desc['erase_steps'])) or \
                    written != set(range(units)):
                return self.checksum_error(r)
        else:
            return self.refuse(r, 'unknown action')
        return [r]

    @staticmethod
    def checksum_error(r):
        r.status = ERR_CHECKSUM
        return [r]

    # -- control ----------------------------------------------------------------------
    def control(self, req):
        cmd = req['cmd']
        if cmd == 'fw_update':
            for k in self.desc:
                if k in req:
                    self.desc[k] = req[k]
            return {'description': self.description().hex()}
        if cmd == 'fw_state':
            return {'steps': self.steps, 'refused': self.refused,
                    'images': {str(k): bytes(v).hex() for k, v in self.images.items()}}
        return None
