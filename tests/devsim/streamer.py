"""The 10-input IP streamer (hardware type 193, reached over TCP): the V1 device with its
programme list kept by 81 and handed back by 85, its clock (21/22) and flash commands, and ten
inputs that play transport streams to the input scan (the capture model of capture.py).

Control lines of this family:
  {"cmd": "services"}                       the kept document (hex) and the number of 81 writes
  {"cmd": "services", "document": HEX}      keeps that document
  {"cmd": "services", "read": KNOB}         what 85 answers instead of the kept document:
        "empty" (no bytes), "plain" (bytes that are no gzip member), "big" (a gzip member
        whose ISIZE is over 8 MB), "foreign" (a packed tree whose top node is "servs");
        null answers the kept document again
  {"cmd": "services", "status81": N, "status85": N}   error status of every later 81 / 85
        answer (0 answers normally again)
  {"cmd": "inputs", "files": [PATH, ...], "rate": BPS}   file i looped on input i (at most
        ten), every other input without signal; the scan's filters get 16 slots
"""
import gzip

from .v1 import V1Device

# The size of the "big" member's content: over the program's 8 MB ceiling.
BIG_MEMBER = 9 * 1024 * 1024
INPUTS = 10
FILTER_SLOTS = 16


def read_knob_bytes(knob):
    if knob == 'empty':
        return b''
    if knob == 'plain':
        return bytes(range(32))
    if knob == 'big':
        return gzip.compress(b'a' * BIG_MEMBER, mtime=0)
    if knob == 'foreign':
        return gzip.compress(b'\xef\xbb\xbfservs={ }\r\n', mtime=0)
    raise ValueError('unknown read knob %r' % knob)


class StreamerDevice(V1Device):
    family = 'streamer'

    def __init__(self, args):
        if args.hardware_type == 321:
            args.hardware_type = 193
        super().__init__(args)
        self.read_knob = None
        self.status = {81: 0, 85: 0}
        self.writes = 0
        self.commands[81] = self.c81
        self.commands[85] = self.c85

    def c81(self, r, data, pkt):
        if self.status[81]:
            r.status = self.status[81]
            return [r]
        if not data:
            return self.payloads.bad(r)
        self.payloads.muxer_services = bytes(data)
        self.writes += 1
        return [r]

    def c85(self, r, data, pkt):
        if self.status[85]:
            r.status = self.status[85]
            return [r]
        r.data = self.payloads.muxer_services if self.read_knob is None else \
            read_knob_bytes(self.read_knob)
        return [r]

    def control(self, req):
        if req.get('cmd') == 'inputs':
            return self.payloads.capture.play(req.get('files', []), req.get('rate', 2000000),
                                              FILTER_SLOTS, INPUTS)
        if req.get('cmd') == 'services':
            if 'document' in req:
                self.payloads.muxer_services = bytes.fromhex(req['document'])
            if 'read' in req:
                if req['read'] is not None:
                    read_knob_bytes(req['read'])
                self.read_knob = req['read']
            for code in (81, 85):
                key = 'status%d' % code
                if key in req:
                    self.status[code] = int(req[key])
            return {'document': self.payloads.muxer_services.hex(), 'writes': self.writes,
                    'read': self.read_knob}
        return super().control(req)


FAMILY = StreamerDevice
