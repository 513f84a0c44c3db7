"""Family `modulator`: the DVB-S/S2/T modulator board (hardware type 897), a V1 device whose
settings travel as tagged groups, written from the wire tables with `struct` only:

  writes  1007 DVB-S (179, 181, 180), 1008 DVB-S2 (179, 181, 182, 180, 183, 184),
          1009 DVB-T (179, 185, 180, 186, 187), 1010 HF output (190, 191, 193, 194, 188):
          payload '>I' 0, then '>HI' pairs with exactly these tags in this order, else refused
          (0x1F4002C); the pairs are recorded, and later reads answer them
  reads   1020 tag 178 (0 DVB-S, 1 DVB-S2, 2 DVB-T) and the tags of that modulation,
          1021 tags 188, 190, 191, 193, 194; no payload

Control line {"cmd": "s2", ...} (every key optional), answered with the state:
  "order": "board" | "reverse"           the order of a read's pairs (178 last when reversed)
  "fault": "no_178" | "foreign" | "empty" | "fragment" | "freq_50000" | null
      no_178: 1020 leaves out tag 178; foreign: 1020 adds the tags of the other modulations
      and tag 999; empty: 1020 and 1021 answer no bytes; fragment: both reads end in two bytes
      of a further pair; freq_50000: 1021 reports 50000 kHz
  "fail_first": {"status": N, "text": "..."} | null   the next tagged request gets that error
  "set": {"178": 1, "179": 20, ...}      stored tag values
State: {"tags": {tag: value}, "writes": [{"group", "header", "pairs": [[tag, value], ...]}]}.
"""

import struct

from .v1 import ERR_BAD_PARAMS, V1Device

HARDWARE_TYPE = 897

WRITE_TAGS = {
    1007: (179, 181, 180),
    1008: (179, 181, 182, 180, 183, 184),
    1009: (179, 185, 180, 186, 187),
    1010: (190, 191, 193, 194, 188),
}
# The modulation each write selects (tag 178's value).
WRITE_MODULATION = {1007: 0, 1008: 1, 1009: 2}
READ_MODULATION = 1020
READ_HF = 1021
MODULATION_TAGS = {0: (179, 180, 181), 1: (179, 180, 181, 182, 183, 184),
                   2: (179, 180, 185, 186, 187)}
HF_TAGS = (188, 190, 191, 193, 194)

# A new board: DVB-S2, QPSK 27500 kS/s 3/4, normal frames, 0.35, pilots on; DVB-T 8 MHz 1/4
# 8K; 1500 MHz, output on.
DEFAULT_TAGS = {178: 1, 179: 10, 180: 0x34, 181: 27500, 182: 1, 183: 2, 184: 1, 185: 8,
                186: 0, 187: 1, 188: 1, 190: 1500000, 191: 0, 193: 0, 194: 0}


def pack_pairs(pairs):
    return b''.join(struct.pack('>HI', t, v & 0xFFFFFFFF) for t, v in pairs)


def unpack_write(data):
    """(header, [(tag, value), ...]) of a write payload, or None when it is no such payload."""
    if len(data) < 4 or (len(data) - 4) % 6:
        return None
    header = struct.unpack('>I', data[:4])[0]
    pairs = [struct.unpack('>HI', data[i:i + 6]) for i in range(4, len(data), 6)]
    return header, pairs


class ModulatorS2Device(V1Device):
    family = 'modulator'

    def __init__(self, args):
        super().__init__(args)
        self.fresh()
        for code in WRITE_TAGS:
            self.commands[code] = self.cmd_write
        self.commands[READ_MODULATION] = self.cmd_read
        self.commands[READ_HF] = self.cmd_read

    def fresh(self):
        self.tags = dict(DEFAULT_TAGS)
        self.writes = []
        self.order = 'board'
        self.fault = None
        self.fail_first = None

    def failed(self, r):
        if self.fail_first is None:
            return False
        r.status = int(self.fail_first.get('status', ERR_BAD_PARAMS))
        r.data = self.fail_first.get('text', '').encode()
        self.fail_first = None
        return True

    def cmd_write(self, r, data, pkt):
        if self.failed(r):
            return [r]
        code = r.code_field
        parsed = unpack_write(bytes(data))
        if parsed is None:
            return self.refuse(r, 'tagged payload of %d bytes' % len(data))
        header, pairs = parsed
        if tuple(t for t, _ in pairs) != WRITE_TAGS[code]:
            return self.refuse(r, 'tags %r for group %d' % ([t for t, _ in pairs], code))
        self.writes.append({'group': code, 'header': header, 'pairs': [list(p) for p in pairs]})
        for t, v in pairs:
            self.tags[t] = v
        if code in WRITE_MODULATION:
            self.tags[178] = WRITE_MODULATION[code]
        return [r]

    def cmd_read(self, r, data, pkt):
        if self.failed(r):
            return [r]
        if data:
            return self.refuse(r, 'read with a payload')
        if self.fault == 'empty':
            return [r]
        if r.code_field == READ_MODULATION:
            modulation = self.tags[178]
            pairs = [(178, modulation)] + [(t, self.tags[t])
                                           for t in MODULATION_TAGS.get(modulation, ())]
            if self.fault == 'no_178':
                pairs = pairs[1:]
            elif self.fault == 'foreign':
                mine = {t for t, _ in pairs}
                pairs += [(t, self.tags[t]) for t in range(179, 188) if t not in mine]
                pairs.append((999, 7))
        else:
            pairs = [(t, self.tags[t]) for t in HF_TAGS]
            if self.fault == 'freq_50000':
                pairs = [(t, 50000 if t == 190 else v) for t, v in pairs]
        if self.order == 'reverse':
            pairs.reverse()
        r.data = pack_pairs(pairs)
        if self.fault == 'fragment':
            r.data += b'\x00\xbc'
        return [r]

    @staticmethod
    def refuse(r, text):
        r.status = ERR_BAD_PARAMS
        r.data = text.encode()
        return [r]

    def state(self):
        return {'tags': {str(k): v for k, v in sorted(self.tags.items())}, 'writes': self.writes}

    def control(self, req):
        cmd = req.get('cmd')
        if cmd == 's2':
            if 'order' in req:
                self.order = req['order']
            if 'fault' in req:
                self.fault = req['fault']
            if 'fail_first' in req:
                self.fail_first = req['fail_first']
            for k, v in (req.get('set') or {}).items():
                self.tags[int(k)] = int(v)
            return self.state()
        return super().control(req)


FAMILY = ModulatorS2Device
