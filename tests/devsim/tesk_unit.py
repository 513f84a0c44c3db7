"""Family `tesk`: a unit control board of the second family (hardware type 1345 by default).

Beside the V1 answers of its base it speaks protocol V2 on the same UDP port: a datagram whose
first byte is 0x02 is one V2 packet (written from the wire description alone):

    02 | time u32 | n u16 | type u8 | code u16 | payload (n bytes) | CRC-16 u16

every integer little-endian; the CRC is CRC-16/CCITT-FALSE (binascii.crc_hqx with 0xFFFF) of
everything before it. Types: 0 read, 1 write, 8 ack, 14 answer, 15 read refusal, 31 write
refusal. Codes: 1 status, 2 network parameters, 3 connected parameters (a board on a port).

What the unit answers (to its serial, status also to 0xFFFFFFFF):
  status (read 1)           14 bytes: serial, kind 3, 4 zero bytes, port mask, 2 zero bytes
  network read (read 2)     22 bytes: serial, ip, mask, gw (u32 values, the first octet the
                            most significant: last octet first on the wire), MAC (6 bytes,
                            first byte first)
  network write (write 2)   ack; ip, mask and gw (bytes 4..15) are kept, later reads answer them
  connected read (read 3)   unit serial, board serial, kind u16, length u16, record
  connected write (write 3) ack; the record (bytes 13..) is kept for the port

Control lines of the family (the rest are those of `v1`):

  {"cmd": "v2_board", "port": 2, "board": {"serial": 77, "kind": 1, "record": "00052f000000"}}
  {"cmd": "v2_board", "port": 2, "board": {"serial": 78, "kind": 1,
   "rf": {"alarm": 0, "enable": 5, "atten": 47, "level": 300}}}
  {"cmd": "v2_board", "port": 3, "board": {"serial": 79, "kind": 2,
   "sweep": {"alarm": 0, "freq": 950000, "en": 1, "range": 100, "step": 50, "time": 200,
             "algo": 0}}}                            the record built from its fields (missing
                                                     ones 0); kind 9 is a board no one knows
  {"cmd": "v2_board", "port": 2, "board": null}          unplugs it
  {"cmd": "v2_read_back", "port": 2, "length": 5, "alarm": 1}
                            after the next write to that port: its record's alarm byte becomes
                            1 (later reads see it), and the first read answers only the first
                            5 bytes of the record (either key may be left out)
  {"cmd": "v2_network", "ip": "10.0.0.5", "mask": "255.255.255.0", "gw": "10.0.0.1",
   "mac": "00:11:22:33:44:55"}                           any of these
  {"cmd": "v2_refuse", "code": 3, "error": 48, "count": 1}
                            the next requests of that code are refused (15 for a read, 31 for
                            a write) with that error byte; count -1: until cleared, 0 clears
  {"cmd": "v2_fault", "mode": M, "count": N, "codes": [3], "types": [0]}
                            count -1 (default): until cleared; codes and types (of the
                            request) limit it, all when absent
  {"cmd": "v2_after_write", "gw": "10.0.0.9"}            a network write keeps that gateway
                            instead of the one sent (no "gw": off)
  {"cmd": "v2_clear"}                                    all V2 faults and refusals off
  {"cmd": "v2_state"}       network, boards (a record of 6 or 19 bytes also decoded field by
                            field, "rf" <BBHH or "sweep" <BIBIIIB by its kind), the V2 requests
                            received (type, code, payload) and every connected write decoded
                            ("writes": port, serial, kind, record and its fields)
  {"cmd": "v2_garbage", "every_ms": 900}                 a garbage datagram to the last peer
                            every 900 ms (0 stops), from the first V2 request on
                            ("empty": true: an empty datagram instead)

Fault modes, each before or instead of one answer:
  stale        an answer of another code first (a status answer before a network answer...)
  garbage      a datagram of noise first
  empty        an empty datagram first
  empty_other_source  an empty datagram first, from the second socket
  stray        the answer's datagram starts with a stray 0x02
  long_packet  first a valid packet with n = 1010 (a frame no record can keep)
  other_address  the answer names serial + 1
  other_source   the answer first from the second socket (port udp_alt), then as usual
  ack_for_read   an acknowledgement instead of the answer to a read
  silent         no answer
"""

import binascii
import ipaddress
import struct

from .v1 import V1Device

V2 = 0x02
T_READ, T_WRITE, T_ACK, T_ANSWER, T_RNACK, T_WNACK = 0, 1, 8, 14, 15, 31
C_STATUS, C_NETWORK, C_CONNECTED = 1, 2, 3
BROADCAST = 0xFFFFFFFF
KIND_UNIT = 3
KIND_RF, KIND_SWEEP = 1, 2
RF_FORMAT, RF_FIELDS = '<BBHH', ('alarm', 'enable', 'atten', 'level')
SWEEP_FORMAT = '<BIBIIIB'
SWEEP_FIELDS = ('alarm', 'freq', 'en', 'range', 'step', 'time', 'algo')
MAX_N = 1012
MODES = ('stale', 'garbage', 'empty', 'empty_other_source', 'stray', 'long_packet',
         'other_address', 'other_source', 'ack_for_read', 'silent')
GARBAGE = bytes([0x95, 0x11, 0x02, 0x7F, 0x00, 0x02, 0xFF, 0x13, 0x02, 0x37, 0x02])


def crc16(data):
    return binascii.crc_hqx(data, 0xFFFF)


def packet(ptype, code, payload, time=0):
    head = struct.pack('<BIHBH', V2, time, len(payload), ptype, code) + payload
    return head + struct.pack('<H', crc16(head))


def parse(data):
    """(type, code, payload) of a datagram holding one packet at its start, else None."""
    if len(data) < 12 or data[0] != V2:
        return None
    n = struct.unpack_from('<H', data, 5)[0]
    if n > MAX_N or len(data) < n + 12:
        return None
    if crc16(data[:n + 10]) != struct.unpack_from('<H', data, n + 10)[0]:
        return None
    ptype, code = struct.unpack_from('<BH', data, 7)
    return ptype, code, data[10:10 + n]


def record_format(kind):
    """(struct format, field names) of a board kind's record, or None."""
    if kind == KIND_RF:
        return RF_FORMAT, RF_FIELDS
    if kind == KIND_SWEEP:
        return SWEEP_FORMAT, SWEEP_FIELDS
    return None


def build_record(kind, fields):
    fmt, names = record_format(kind)
    return struct.pack(fmt, *[int(fields.get(n, 0)) for n in names])


def decode_record(kind, record):
    """The record's fields by name, or None when its kind has no record of that length."""
    known = record_format(kind)
    if known is None or len(record) != struct.calcsize(known[0]):
        return None
    return dict(zip(known[1], struct.unpack(known[0], record)))


def ip_value(text):
    return int(ipaddress.IPv4Address(text))


def ip_text(value):
    return str(ipaddress.IPv4Address(value))


def mac_bytes(text):
    return bytes(int(x, 16) for x in text.replace('-', ':').split(':'))


class TeskUnit(V1Device):
    family = 'tesk'

    def __init__(self, args):
        if args.hardware_type == 321:          # the simulator's default: a unit here
            args.hardware_type = 1345
        super().__init__(args)
        self.v2_ip = ip_value('192.168.1.%d' % (self.serial % 250 + 2))
        self.v2_mask = ip_value('255.255.255.0')
        self.v2_gw = ip_value('192.168.1.1')
        self.v2_mac = bytes([0x00, 0x11, 0x22, 0x33, 0x44, 0x55])
        self.boards = {}            # port -> {"serial", "kind", "record" (bytes)}
        self.refusals = {}          # code -> [error byte, count left]
        self.v2_faults = {}         # mode -> [count left (-1: until cleared), codes, types]
        self.store_gw = None        # a gateway the unit keeps instead of the one written
        self.v2_log = []
        self.writes = []            # every connected write, decoded
        self.read_back = {}         # port -> {"length", "alarm"} after the next write
        self.short_reads = {}       # port -> record length of the next read
        self.garbage_every = 0
        self.garbage_empty = False
        self.garbage_peer = None
        self.garbage_timer = 0      # generation of the running tick
        self.sim = None             # the simulator, known from the first V2 datagram

    # -- V2 ---------------------------------------------------------------------------
    def fault(self, mode, ptype, code):
        f = self.v2_faults.get(mode)
        if f is None or f[0] == 0:
            return False
        if (f[1] and code not in f[1]) or (f[2] and ptype not in f[2]):
            return False
        if f[0] > 0:
            f[0] -= 1
        return True

    def on_v2(self, data, sink, sim):
        """Handles one V2 datagram from `sink`'s peer; True when it was V2."""
        if not data or data[0] != V2:
            return False
        self.garbage_peer = sink
        if self.sim is None:
            self.sim = sim
            self.start_garbage()
        got = parse(data)
        if got is None:
            self.count('v2_dropped')
            return True
        ptype, code, payload = got
        if len(payload) < 4:
            self.count('v2_dropped')
            return True
        address = struct.unpack_from('<I', payload, 0)[0]
        if address != self.serial and not (code == C_STATUS and address == BROADCAST):
            self.count('v2_other_address')
            return True
        self.v2_log.append({'type': ptype, 'code': code, 'payload': payload.hex()})
        self.count('v2_%d_%d' % (ptype, code))
        answer = self.v2_answer(ptype, code, payload)
        if answer is None:
            return True
        self.send_v2(answer, ptype, code, sink)
        return True

    def v2_answer(self, ptype, code, payload):
        refusal = self.refusals.get(code)
        if refusal and refusal[1] != 0 and ptype in (T_READ, T_WRITE):
            if refusal[1] > 0:
                refusal[1] -= 1
            return packet(T_RNACK if ptype == T_READ else T_WNACK, code, bytes([refusal[0]]))
        me = self.serial
        if self.fault('other_address', ptype, code):
            me = (self.serial + 1) & 0xFFFFFFFF
        if ptype == T_READ and self.fault('ack_for_read', ptype, code):
            return packet(T_ACK, code, b'')
        if ptype == T_READ and code == C_STATUS:
            mask = 0
            for port in self.boards:
                mask |= 1 << port
            data = struct.pack('<IH4xH2x', me, KIND_UNIT, mask)
            return packet(T_ANSWER, code, data)
        if ptype == T_READ and code == C_NETWORK:
            data = struct.pack('<IIII', me, self.v2_ip, self.v2_mask, self.v2_gw) + self.v2_mac
            return packet(T_ANSWER, code, data)
        if ptype == T_WRITE and code == C_NETWORK and len(payload) >= 16:
            self.v2_ip, self.v2_mask, self.v2_gw = struct.unpack_from('<III', payload, 4)
            if self.store_gw is not None:
                self.v2_gw = self.store_gw
            return packet(T_ACK, code, b'')
        if ptype == T_READ and code == C_CONNECTED and len(payload) >= 5:
            board = self.boards.get(payload[4])
            if board is None:
                return packet(T_RNACK, code, bytes([0x50]))
            record = board['record']
            length = self.short_reads.pop(payload[4], None)
            if length is not None:
                record = record[:length]
            data = struct.pack('<IIHH', me, board['serial'], board['kind'], len(record)) + record
            return packet(T_ANSWER, code, data)
        if ptype == T_WRITE and code == C_CONNECTED and len(payload) >= 13:
            board = self.boards.get(payload[4])
            if board is None:
                return packet(T_WNACK, code, bytes([0x50]))
            serial, kind, length = struct.unpack_from('<IHH', payload, 5)
            record = bytes(payload[13:13 + length])
            board['record'] = record
            self.writes.append({'port': payload[4], 'serial': serial, 'kind': kind,
                                'record': record.hex(), 'fields': decode_record(kind, record)})
            after = self.read_back.pop(payload[4], None)
            if after is not None:
                if 'alarm' in after and record:
                    board['record'] = bytes([int(after['alarm']) & 0xFF]) + record[1:]
                if 'length' in after:
                    self.short_reads[payload[4]] = int(after['length'])
            return packet(T_ACK, code, b'')
        return packet(T_RNACK if ptype == T_READ else T_WNACK, code, bytes([0x18]))

    def send_v2(self, answer, ptype, code, sink):
        if self.fault('silent', ptype, code):
            return
        if self.fault('stale', ptype, code):
            other = C_STATUS if code != C_STATUS else C_NETWORK
            sink.send(packet(T_ANSWER, other, bytes(14 if other == C_STATUS else 22)))
        if self.fault('garbage', ptype, code):
            sink.send(GARBAGE)
        if self.fault('empty', ptype, code):
            sink.send(b'')
        if self.fault('empty_other_source', ptype, code):
            sink.send(b'', True)
        if self.fault('long_packet', ptype, code):
            sink.send(packet(T_ANSWER, code, bytes(1010)))
        if self.fault('other_source', ptype, code):
            sink.send(answer, True)
        if self.fault('stray', ptype, code):
            answer = bytes([V2]) + answer
        sink.send(answer)

    def start_garbage(self):
        self.garbage_timer += 1
        if self.garbage_every > 0 and self.sim is not None:
            generation = self.garbage_timer
            self.sim.at(self.garbage_every, lambda: self.garbage_tick(generation))

    def garbage_tick(self, generation):
        if generation != self.garbage_timer or self.garbage_every <= 0:
            return
        if self not in getattr(self.sim, 'devices', [self.sim.device]):
            return  # replaced by a reset
        if self.garbage_peer is not None:
            self.garbage_peer.send(b'' if self.garbage_empty else GARBAGE)
        self.sim.at(self.garbage_every, lambda: self.garbage_tick(generation))

    # -- control ----------------------------------------------------------------------
    def control(self, req):
        cmd = req.get('cmd')
        if cmd == 'v2_board':
            port = int(req['port'])
            if not 0 <= port < 8:
                raise ValueError('port 0..7')
            board = req.get('board')
            if board is None:
                self.boards.pop(port, None)
            else:
                kind = int(board.get('kind', 1)) & 0xFFFF
                record = bytes.fromhex(board.get('record', ''))
                for name in ('rf', 'sweep'):
                    if name in board:
                        record = build_record(KIND_RF if name == 'rf' else KIND_SWEEP,
                                              board[name])
                self.boards[port] = {'serial': int(board.get('serial', 0)) & 0xFFFFFFFF,
                                     'kind': kind, 'record': record}
            return self.v2_state()
        if cmd == 'v2_read_back':
            port = int(req['port'])
            self.read_back[port] = {k: req[k] for k in ('length', 'alarm') if k in req}
            return {}
        if cmd == 'v2_network':
            if 'ip' in req:
                self.v2_ip = ip_value(req['ip'])
            if 'mask' in req:
                self.v2_mask = ip_value(req['mask'])
            if 'gw' in req:
                self.v2_gw = ip_value(req['gw'])
            if 'mac' in req:
                self.v2_mac = mac_bytes(req['mac'])
            return self.v2_state()
        if cmd == 'v2_refuse':
            count = int(req.get('count', -1))
            if count == 0:
                self.refusals.pop(int(req['code']), None)
            else:
                self.refusals[int(req['code'])] = [int(req['error']) & 0xFF, count]
            return {}
        if cmd == 'v2_fault':
            mode = req['mode']
            if mode not in MODES:
                raise ValueError('unknown V2 fault %r' % mode)
            self.v2_faults[mode] = [int(req.get('count', -1)), [int(c) for c in req.get('codes', [])],
                                    [int(t) for t in req.get('types', [])]]
            return {}
        if cmd == 'v2_after_write':
            self.store_gw = ip_value(req['gw']) if req.get('gw') else None
            return {}
        if cmd == 'v2_clear':
            self.v2_faults.clear()
            self.refusals.clear()
            self.read_back.clear()
            self.short_reads.clear()
            self.store_gw = None
            return {}
        if cmd == 'v2_state':
            return self.v2_state()
        if cmd == 'v2_garbage':
            self.garbage_every = float(req.get('every_ms', 0))
            self.garbage_empty = bool(req.get('empty', False))
            self.start_garbage()
            return {}
        return super().control(req)

    def v2_state(self):
        return {'network': {'ip': ip_text(self.v2_ip), 'mask': ip_text(self.v2_mask),
                            'gw': ip_text(self.v2_gw), 'mac': self.v2_mac.hex()},
                'boards': {str(p): self.board_state(b) for p, b in sorted(self.boards.items())},
                'v2_requests': list(self.v2_log),
                'writes': list(self.writes)}

    @staticmethod
    def board_state(board):
        state = {'serial': board['serial'], 'kind': board['kind'], 'record': board['record'].hex()}
        fields = decode_record(board['kind'], board['record'])
        if fields is not None:
            state['rf' if board['kind'] == KIND_RF else 'sweep'] = fields
        return state


FAMILY = TeskUnit
