"""Fault modes: how a reply is spoilt, delayed, doubled or cut up on its way out.

A fault is switched on by the control command {"cmd": "fault", "mode": ..., ...} and stays
until {"cmd": "clear_faults"} or until it has hit `count` replies. Several modes may be on at
once (one entry per mode; setting a mode again replaces it).
"""

# Modes that change the reply itself; with then_good the unspoilt reply follows.
FIELD_MODES = {
    'wrong_tag',        # short answer with another tag (parameter byte A + 1)
    'other_serial',     # reply from serial + 1 (link address of both packet forms)
    'other_session',    # first identifier + 1
    'stale_sequence',   # second identifier - 1 (the sequence of an earlier request)
    'other_code',       # command code + 1
    'short_payload',    # long reply payload cut to `length` bytes (default 6)
    'wrong_direction',  # direction bit 0, as if the host's own packet came back
    'bad_crc',          # last CRC byte flipped (the XOR byte of a short packet)
}
# Modes that change how the frames travel.
DELIVERY_MODES = {
    'no_answer',        # the request is counted, nothing is sent
    'delay',            # every reply `ms` later
    'two_replies',      # `second`: "duplicate" (same frame twice) or "next" (the reply to
                        # the next request, sequence + 1, in the same datagram / write)
    'split_bytes',      # one byte per datagram / TCP write, `interval_ms` apart (default 1)
    'garbage',          # noise and stray 0x95 bytes before and after each frame
    'other_source',     # UDP reply from a second socket (port printed as udp_alt)
}
MODES = FIELD_MODES | DELIVERY_MODES

# Noise around frames: bytes outside a frame, a stray start byte followed by a host-direction
# byte 0 (dropped at once), and a stray start byte with a device header cut short by the
# real frame's own start byte.
GARBAGE_BEFORE = bytes([0x00, 0x13, 0x94, 0x37, 0x95, 0x01, 0x02, 0x95, 0x84, 0x00, 0x00,
                        0x95])
GARBAGE_AFTER = bytes([0x95, 0x81, 0x94, 0x11, 0xFF, 0x94])


class Fault:
    def __init__(self, req):
        self.mode = req['mode']
        if self.mode not in MODES:
            raise ValueError('unknown fault mode %r' % self.mode)
        self.count = req.get('count')
        codes = req.get('codes')
        self.codes = None if codes is None else set(int(c) for c in codes)
        self.then_good = bool(req.get('then_good', False))
        self.params = req

    def applies(self, code):
        if self.count is not None and self.count <= 0:
            return False
        return self.codes is None or code in self.codes

    def used(self):
        if self.count is not None:
            self.count -= 1

    def describe(self):
        d = dict(self.params)
        d['remaining'] = self.count
        return d


class FaultSet:
    def __init__(self):
        self.faults = {}

    def set(self, req):
        f = Fault(req)
        self.faults[f.mode] = f
        return f

    def clear(self):
        self.faults.clear()

    def active(self, code):
        return {m: f for m, f in self.faults.items() if f.applies(code)}

    def describe(self):
        return [f.describe() for f in self.faults.values()]


def spoil(reply, faults):
    """Applies the field modes to a copy of reply. Returns (spoilt reply or None, then_good)."""
    hit = [f for m, f in faults.items() if m in FIELD_MODES]
    if not hit:
        return None, False
    bad = reply.copy()
    then_good = False
    for f in hit:
        f.used()
        then_good = then_good or f.then_good
        m = f.mode
        if m == 'wrong_tag' and bad.short:
            bad.tag = (bad.tag + 1) & 0xFF
        elif m == 'other_serial':
            bad.address = (bad.address + 1) & 0xFFFFFFFF
        elif m == 'other_session':
            bad.id1 = (bad.id1 + 1) & 0xFFFF
        elif m == 'stale_sequence':
            bad.id2 = (bad.id2 - 1) & 0xFFFF
        elif m == 'other_code' and not bad.short:
            bad.code_field = (bad.code_field + 1) & 0xFFFFFFFF
        elif m == 'short_payload' and not bad.short:
            bad.cut = int(f.params.get('length', 6))
        elif m == 'wrong_direction':
            bad.direction = 0
        elif m == 'bad_crc':
            bad.bad_crc = True
    return bad, then_good

