"""Family `ipboard`: the IP input boards (321 over UDP, 322 and 1089 over TCP), the IP output
board (705) and the IGMP querier of the streamer's data port (193), by hardware type.

Per port, written from the wire tables with `struct` only:

  input boards   30 stores the receiving set (49 bytes), 29 answers it; 31 answers the status
                 of a generated stream; 38 stores the IGMP client set, 37 answers it
  output board   28 stores the streaming set, 27 answers it; 26 stores the querier set, 25
                 answers it
  streamer       26 and 25 (the data port's querier)

28 and 30 are refused (0x1F4002C) unless they carry IP_PARAMS_MARKER after the port byte.

The status stream of a port: {"cmd": "ip_stream", "port": 0, "rate": BPS, "ppf": 7,
"protocol": 1, "step_ms": 1000, "time": 0, "flags": 0}. Each 31 moves the board's time stamp
on by step_ms (not by the wall clock) and counts the frames of that interval,
rate × Δt / (188 × 8 × ppf × 1000) (whole frames, counted from time 0 so nothing is lost to
rounding); protocol 0 receives nothing; "frames": [n, ...] gives the counts of the next answers
instead. `{"cmd": "ip_state"}` answers the stored sets and the log of every status answer
(time, frames, ppf, protocol).

Knobs, `{"cmd": "ip_knob", "mode": M, "count": N, "skip": K}` (N answers, default 1; -1 until
reset; after K answers of that command have passed unchanged):
  other_port, wrong_marker        27, 29: the port byte + 1 / the marker + 1
  fec_len6, udp23, proto255       29: protocol 3 with length byte 6 / protocol 1 cut to 23
                                  bytes / protocol 255 with a 6-byte address block
  p3, ttl0, n5, ten_bytes, l1_p1  27: protocol 3 / TTL 0 / header length 5 (no extra bytes,
                                  padded to 11 bytes) / 10 bytes / protocol 1 with block
                                  length 1 and 11 bytes
  n6                              27: header length 6 (one extra byte, the stored first one)
  short31, repeat_time, silence   31: 11 bytes / the previous time stamp again / no answer
  jump_ms (with "ms")             31: the time stamp jumps by that much once
  v7r1                            25: version 7, robustness 1
An empty reply to any read command: the server's script {"status": 0} for its code.

The master/slave boards (322, 1089) are also masters of one serial port with the control
boards' commands 702 to 710 and their control lines ("port", "port_state", "board", ...; see
control_board.py): a board plugged behind port 0 answers the program through it. A board
behind a control board's port that is one of these kinds: "board": {"family": "ipboard", ...}.
"""

import struct

from .v1 import ERR_BAD_PARAMS, V1Device

# The marker word of commands 27 to 30; must equal kIpParamsMarker in
# streamer/receiving/ip_params_marker.h (the program's own choice, changed together).
IP_PARAMS_MARKER = 0x49505031

OUTPUT_BOARD = 705
STREAMER = 193

RECV_FMT = '>B4sBBBIIBB4sH'   # 30's payload up to the destination port, then 25 bytes
RECV_SIZE = 49
STATUS_FMT = '>BBBBII'
QUERIER_REPLY_FMT = '>BBBII'
QUERIER_WRITE_FMT = '>BBBBII'
PACKET_BITS = 188 * 8


def marker_bytes(value=IP_PARAMS_MARKER):
    return struct.pack('>I', value & 0xFFFFFFFF)


def default_recv(port):
    head = struct.pack(RECV_FMT, port, marker_bytes(), 48, 0, 0, 0, 0, 0, 0, b'\0' * 4, 0)
    return head + b'\0' * (RECV_SIZE - len(head))


def default_streaming(port):
    return struct.pack('>B4sB3sBB', port, marker_bytes(), 8, b'\0' * 3, 0, 1)


def default_querier():
    return struct.pack(QUERIER_REPLY_FMT, 0, 2, 2, 125000, 10000)


class Stream:
    def __init__(self, req):
        self.rate = int(req.get('rate', 0))
        self.ppf = int(req.get('ppf', 7))
        self.protocol = int(req.get('protocol', 1))
        self.step_ms = int(req.get('step_ms', 1000))
        self.time = int(req.get('time', 0))
        self.flags = int(req.get('flags', 0))
        self.origin = self.time
        self.frames = [int(n) for n in req.get('frames', [])]

    def frames_until(self, t):
        if self.protocol == 0 or self.ppf <= 0:
            return 0
        return self.rate * (t - self.origin) // (PACKET_BITS * self.ppf * 1000)


class IpBoardDevice(V1Device):
    family = 'ipboard'

    def __init__(self, args):
        super().__init__(args)
        self.recv = {}
        self.streaming = {}
        self.querier = {}
        self.client = {}
        self.streams = {}
        self.knobs = {}
        self.status_log = []
        for code, handler in ((25, self.cmd_get_querier), (26, self.cmd_set_querier),
                              (27, self.cmd_get_streaming), (28, self.cmd_set_streaming),
                              (29, self.cmd_get_recv), (30, self.cmd_set_recv),
                              (31, self.cmd_status), (37, self.cmd_get_client),
                              (38, self.cmd_set_client)):
            self.commands[code] = self.kind_only(code, handler)

    def codes(self):
        if self.hardware_type == OUTPUT_BOARD:
            return {25, 26, 27, 28}
        if self.hardware_type == STREAMER:
            return {25, 26}
        return {29, 30, 31, 37, 38}

    def kind_only(self, code, handler):
        def run(r, data, pkt):
            if code not in self.codes():
                return self.refuse(r, 'unknown command %d' % code)
            if not data:
                return self.refuse(r, 'no port byte')
            return handler(r, data, pkt)
        return run

    @staticmethod
    def refuse(r, text):
        r.status = ERR_BAD_PARAMS
        r.data = text.encode()
        return [r]

    def knob(self, mode):
        left = self.knobs.get(mode)
        if not left:
            return None
        if left[2] > 0:
            left[2] -= 1
            return None
        value = left[1]
        if left[0] > 0:
            left[0] -= 1
            if left[0] == 0:
                del self.knobs[mode]
        return value if value else True

    # -- receiving set (29, 30) --------------------------------------------------------
    def cmd_set_recv(self, r, data, pkt):
        if len(data) != RECV_SIZE:
            return self.refuse(r, 'receiving set of %d bytes' % len(data))
        if data[1:5] != marker_bytes():
            return self.refuse(r, 'wrong marker')
        self.recv[data[0]] = bytes(data)
        return [r]

    def cmd_get_recv(self, r, data, pkt):
        port = data[0]
        reply = bytearray(self.recv.get(port, default_recv(port)))
        if self.knob('other_port'):
            reply[0] = (port + 1) & 0xFF
        if self.knob('wrong_marker'):
            reply[1:5] = marker_bytes(IP_PARAMS_MARKER + 1)
        if self.knob('fec_len6'):
            reply[16], reply[17] = 3, 6
        if self.knob('udp23'):
            reply[16], reply[17] = 1, 6
            reply = reply[:23]
        if self.knob('proto255'):
            reply[16], reply[17] = 255, 6
        r.data = bytes(reply)
        return [r]

    # -- streaming set (27, 28) --------------------------------------------------------
    def cmd_set_streaming(self, r, data, pkt):
        if len(data) < 11 or data[1:5] != marker_bytes():
            return self.refuse(r, 'wrong marker or length')
        self.streaming[data[0]] = bytes(data)
        return [r]

    def cmd_get_streaming(self, r, data, pkt):
        port = data[0]
        reply = bytearray(self.streaming.get(port, default_streaming(port)))
        if self.knob('other_port'):
            reply[0] = (port + 1) & 0xFF
        if self.knob('wrong_marker'):
            reply[1:5] = marker_bytes(IP_PARAMS_MARKER + 1)
        if self.knob('p3'):
            reply = bytearray(struct.pack('>B4sB3sBB', port, marker_bytes(), 8, b'\0' * 3, 3, 16))
        if self.knob('ttl0') and len(reply) >= 26:
            reply[25] = 0
        if self.knob('n5'):
            reply = reply[:5] + bytes([5]) + reply[9:]
            reply += bytes(max(0, 11 - len(reply)))
        if self.knob('n6'):
            reply = reply[:5] + bytes([6]) + reply[6:7] + reply[9:]
        if self.knob('ten_bytes'):
            reply = reply[:10]
        if self.knob('l1_p1'):
            reply = bytearray(struct.pack('>B4sB3sBB', port, marker_bytes(), 8, b'\0' * 3, 1, 1))
        r.data = bytes(reply)
        return [r]

    # -- status (31) -------------------------------------------------------------------
    def cmd_status(self, r, data, pkt):
        port = data[0]
        if self.knob('silence'):
            self.count('silenced')
            return []
        s = self.streams.get(port)
        if s is None:
            s = self.streams[port] = Stream({'protocol': 0})
        before = s.time
        if not self.knob('repeat_time'):
            s.time += s.step_ms
        jump = self.knob('jump_ms')
        if jump:
            s.time += int(jump)
        frames = s.frames.pop(0) if s.frames else s.frames_until(s.time) - s.frames_until(before)
        self.status_log.append({'time': s.time & 0xFFFFFFFF, 'frames': frames, 'ppf': s.ppf,
                                'protocol': s.protocol})
        reply = struct.pack(STATUS_FMT, port, s.flags, s.protocol, s.ppf & 0xFF,
                            s.time & 0xFFFFFFFF, frames & 0xFFFFFFFF)
        if self.knob('short31'):
            reply = reply[:11]
        r.data = reply
        return [r]

    # -- IGMP (25, 26, 37, 38) ---------------------------------------------------------
    def cmd_set_querier(self, r, data, pkt):
        if len(data) != struct.calcsize(QUERIER_WRITE_FMT):
            return self.refuse(r, 'querier set of %d bytes' % len(data))
        port, flags, ver, rob, interval, resp = struct.unpack(QUERIER_WRITE_FMT, data)
        self.querier[port] = struct.pack(QUERIER_REPLY_FMT, flags, ver, rob, interval, resp)
        return [r]

    def cmd_get_querier(self, r, data, pkt):
        reply = bytearray(self.querier.get(data[0], default_querier()))
        if self.knob('v7r1'):
            reply[1], reply[2] = 7, 1
        r.data = bytes(reply)
        return [r]

    def cmd_set_client(self, r, data, pkt):
        if len(data) != 8:
            return self.refuse(r, 'client set of %d bytes' % len(data))
        self.client[data[0]] = bytes([data[1], data[2]]) + b'\0' * 6
        return [r]

    def cmd_get_client(self, r, data, pkt):
        r.data = self.client.get(data[0], bytes([0, 2]) + b'\0' * 6)
        return [r]

    # -- control -----------------------------------------------------------------------
    def control(self, req):
        cmd = req['cmd']
        if cmd == 'ip_stream':
            self.streams[int(req.get('port', 0))] = Stream(req)
            return {}
        if cmd == 'ip_knob':
            self.knobs[req['mode']] = [int(req.get('count', 1)), req.get('ms'),
                                       int(req.get('skip', 0))]
            return {}
        if cmd == 'ip_store':
            store = {29: self.recv, 27: self.streaming, 25: self.querier, 37: self.client}
            store[int(req['code'])][int(req.get('port', 0))] = bytes.fromhex(req['hex'])
            return {}
        if cmd == 'ip_state':
            hexes = lambda d: {str(k): v.hex() for k, v in d.items()}
            return {'recv': hexes(self.recv), 'streaming': hexes(self.streaming),
                    'querier': hexes(self.querier), 'client': hexes(self.client),
                    'status_log': self.status_log}
        return super().control(req)


def _master_class():
    # control_board imports this module for the boards behind its ports: imported late.
    from .control_board import ControlBoardDevice, Port

    class IpMasterBoardDevice(IpBoardDevice, ControlBoardDevice):
        """322 and 1089: the input board with one slave port."""

        def __init__(self, args):
            super().__init__(args)
            self.ports = [Port(0)]

    return IpMasterBoardDevice


MASTER_TYPES = {322, 1089}


def FAMILY(args):
    if args.hardware_type in MASTER_TYPES:
        return _master_class()(args)
    return IpBoardDevice(args)
