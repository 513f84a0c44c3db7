"""The 8-input ASI multiplexer (hardware types 65 and 66, reached over TCP): the V1 device with
its base settings (15 answers the stored payload, 16 stores it) and its output programme list
(81 stores it, 85 answers it; zero bytes while none was stored).

The settings start as the gzip of the chain a new settings record writes. Control line:
  {"cmd": "muxer", "settings_reply": MODE, "services_reply": MODE, "tdt_s": 7,
   "tdt_in_stream": 1, "pending_81": N, "close_after": [codes]}
settings_reply: "stored" (default), "empty" (0 bytes), "two" (2 bytes), "not_gzip",
  "empty_text" (a gzip of an empty text), "older" (a chain of an older device: only
  "tdt_cycle_time_s" and "tdt_in_stream", from tdt_s and tdt_in_stream), "isize_over" (a
  gzip member whose ISIZE says 8,388,609 bytes), "past_isize" (a member that inflates to more
  than 8 MiB while its ISIZE says 100 bytes).
services_reply: "stored" (default), "not_gzip", "isize_over", "past_isize".
pending_81: that many pending answers before 81's own.
close_after: the device ends the session right after answering these codes.
status_81: the error status of every later 81 answer (0: it stores again).
{"cmd": "muxer"} alone answers the state: the stored settings and list in hex, the number of
lists 81 stored.

  {"cmd": "inputs", "files": [PATH | {"file": PATH, "rate": BPS} | null, ...], "rate": BPS}
file i looped on input i at its own rate or `rate` (eight inputs; null or a missing entry: no
signal), so the input scan
finds their programmes and the bitrate measurement (88/89) counts their packets; the output
side counts a PID over every input.
"""

import gzip
import struct

from .device import STATUS_PENDING
from .v1 import V1Device

CMD_READ_SETTINGS = 15
CMD_WRITE_SETTINGS = 16
CMD_WRITE_SERVICES = 81
CMD_READ_SERVICES = 85

# The chain of a new settings record, in the device's key order.
NEW_RECORD_TEXT = (b'out_boudrate=-1\nout_mode=4\npat_cycle_time_ms=0\npmt_cycle_time_ms=0\n'
                   b'sdt_cycle_time_ms=0\ntdt_cycle_time_ms=0\ntdt_cycle_time_s=0\n'
                   b'tdt_in_stream=1\ntot_cycle_time_ms=0\ncat_cycle_time_ms=0\n'
                   b'nit_actual_cycle_time_ms=0\nnit_other_cycle_time_ms=0\n'
                   b'tables_forbidden_flags=0x0\n')

GZIP_MEMBER_LIMIT = 8 * 1024 * 1024
PENDING_STEP_MS = 20
INPUTS = 8
FILTER_SLOTS = 16


def with_isize(member, isize):
    """The member with its trailer's size field replaced."""
    return member[:-4] + struct.pack('<I', isize & 0xFFFFFFFF)


def spoilt(mode, good):
    if mode == 'empty':
        return b''
    if mode == 'two':
        return good[:2].ljust(2, b'\0')
    if mode == 'not_gzip':
        return b'this is not a gzip member'
    if mode == 'empty_text':
        return gzip.compress(b'')
    if mode == 'isize_over':
        return with_isize(gzip.compress(NEW_RECORD_TEXT), GZIP_MEMBER_LIMIT + 1)
    if mode == 'past_isize':
        text = b'x=1\n' * (GZIP_MEMBER_LIMIT // 4 + 1024)
        return with_isize(gzip.compress(text, 9), 100)
    return None


class MuxerDevice(V1Device):
    family = 'muxer'

    def __init__(self, args):
        super().__init__(args)
        self.payloads.muxer_settings = gzip.compress(NEW_RECORD_TEXT)
        self.payloads.muxer_services = b''
        self.settings_reply = 'stored'
        self.services_reply = 'stored'
        self.tdt_s = 7
        self.tdt_in_stream = 1
        self.pending_81 = 0
        self.status_81 = 0
        self.writes = 0
        self.close_after = set()
        self.payloads.capture.output_sum = True
        self.commands[CMD_READ_SETTINGS] = self.cmd_read_settings
        self.commands[CMD_WRITE_SETTINGS] = self.closing(CMD_WRITE_SETTINGS,
                                                         self.commands[CMD_WRITE_SETTINGS])
        self.commands[CMD_WRITE_SERVICES] = self.cmd_write_services
        self.commands[CMD_READ_SERVICES] = self.cmd_read_services

    def closing(self, code, handler):
        def run(r, data, pkt):
            out = handler(r, data, pkt)
            if code in self.close_after:
                self.session_open = False
            return out
        return run

    def cmd_read_settings(self, r, data, pkt):
        if self.settings_reply == 'older':
            r.data = gzip.compress(b'tdt_cycle_time_s=%d\ntdt_in_stream=%d\n'
                                   % (self.tdt_s, self.tdt_in_stream))
        else:
            bad = spoilt(self.settings_reply, self.payloads.muxer_settings)
            r.data = self.payloads.muxer_settings if bad is None else bad
        if CMD_READ_SETTINGS in self.close_after:
            self.session_open = False
        return [r]

    def cmd_write_services(self, r, data, pkt):
        if self.status_81:
            r.status = self.status_81
            return [r]
        out = self.payloads.c81(r, data, pkt)
        if out and out[-1].status == 0:
            self.writes += 1
        if self.pending_81 and out and out[-1].status == 0:
            answers = []
            for i in range(self.pending_81):
                p = r.copy()
                p.status = STATUS_PENDING
                p.data = b''
                p.delay_ms = r.delay_ms + i * PENDING_STEP_MS
                answers.append(p)
            last = out[-1].copy()
            last.delay_ms = r.delay_ms + self.pending_81 * PENDING_STEP_MS
            out = answers + [last]
        if CMD_WRITE_SERVICES in self.close_after:
            self.session_open = False
        return out

    def cmd_read_services(self, r, data, pkt):
        bad = spoilt(self.services_reply, self.payloads.muxer_services)
        r.data = self.payloads.muxer_services if bad is None else bad
        if CMD_READ_SERVICES in self.close_after:
            self.session_open = False
        return [r]

    def control(self, req):
        if req.get('cmd') == 'inputs':
            return self.payloads.capture.play(req.get('files', []), req.get('rate', 2000000),
                                              FILTER_SLOTS, INPUTS)
        if req['cmd'] != 'muxer':
            return super().control(req)
        for key in ('settings_reply', 'services_reply'):
            if key in req:
                setattr(self, key, str(req[key]))
        for key in ('tdt_s', 'tdt_in_stream', 'pending_81', 'status_81'):
            if key in req:
                setattr(self, key, int(req[key]))
        if 'close_after' in req:
            self.close_after = set(int(c) for c in req['close_after'])
        return {'settings': self.payloads.muxer_settings.hex(),
                'services': self.payloads.muxer_services.hex(),
                'settings_reply': self.settings_reply, 'services_reply': self.services_reply,
                'writes': self.writes}


FAMILY = MuxerDevice
