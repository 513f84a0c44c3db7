"""The device core's own device: basic protocol (short information query) and the V1
session with commands 2 (device information), 7/8 (network configuration), 10 and 11.

Other families derive from V1Device and add their commands in `commands`.
"""

import struct

from . import payloads
from .device import Device, Reply, STATUS_OK, netconfig_block, netconfig_fields

SHORT_INFO = 1
CANCEL_BOOT = 3

CMD_INFO = 2
CMD_SET_NETCONFIG = 7
CMD_GET_NETCONFIG = 8
CMD_OPEN = 10
CMD_CLOSE = 11

# Commands a device takes outside a session.
PRE_SESSION = {2, 7, 8, 10, 12, 32, 33}

ERR_NO_SESSION = 0x1F40012
ERR_BAD_PARAMS = 0x1F4002C

# Marker at offset 102 of the information block that says a hardware version follows at 106.
# The real firmware's value is not known to us; this is the program's own choice and must
# equal kDeviceInfoMarker in device/commands/device_info_marker.h.
DEVICE_INFO_MARKER = 0x48575631

INFO_MIN_LENGTH = 110

# Largest command payload + 4 that a kind reports in its information block, unless the command
# line gives one: room for the largest blocks the program sends to that kind. The multiplexers
# (65, 66) and the streamer (193) take 4096-byte blocks of firmware (181: guard, offset, block)
# and of EPG images (501: offset, last-block flag, length, block), 12 + 4096 + 4 at least, and
# whole compressed settings trees and programme lists in one command (16, 81): they report the
# most the field holds. The other kinds' largest blocks are the board update steps, whose size
# the board's own 750 reply sets (256 bytes here), and the master's port writes, which follow
# the reported size.
MAX_PACKET = 1028
MAX_PACKET_BY_TYPE = {65: 0xFFFF, 66: 0xFFFF, 193: 0xFFFF}


def default_max_packet(hardware_type):
    return MAX_PACKET_BY_TYPE.get(hardware_type & 0xFFFF, MAX_PACKET)


class V1Device(Device):
    family = 'v1'

    def __init__(self, args):
        super().__init__(args)
        self.firmware = args.firmware
        self.application = not args.boot_loader
        self.protocol_version = args.protocol_version
        self.short_flags = 0          # bits 5-6 of the short answer's third data byte
        self.capabilities = 0x01      # bit 0: sessions supported
        self.max_packet = default_max_packet(args.hardware_type) \
            if args.max_packet is None else args.max_packet
        self.hardware_version = args.hardware_version
        self.marker = args.hardware_version != 0
        self.info_length = INFO_MIN_LENGTH
        self.session_open = False
        self.session_id = None
        self.predicted = None         # (id1, id2, code) already answered by "two_replies"
        s = self.serial
        hw = self.hardware_type
        self.netconfig = netconfig_block(
            ':'.join('%02X' % b for b in bytes([hw >> 8 & 0xFF, hw & 0xFF]) +
                     struct.pack('>I', s)),
            '192.168.0.%d' % (100 + s % 100), '255.255.255.0', '192.168.0.1', 31145)
        self.commands = {
            CMD_INFO: self.cmd_info,
            CMD_SET_NETCONFIG: self.cmd_set_netconfig,
            CMD_GET_NETCONFIG: self.cmd_get_netconfig,
            CMD_OPEN: self.cmd_open,
            CMD_CLOSE: self.cmd_close,
        }
        self.payloads = payloads.Payloads(self)
        self.payloads.install(self.commands)

    # -- basic protocol ---------------------------------------------------------------
    def short_info_data(self):
        b2 = (0x80 if self.application else 0) | (self.short_flags & 3) << 5 | \
            (self.protocol_version & 0x1F)
        return struct.pack('>HB', self.hardware_type, b2)

    def on_short(self, pkt, transport):
        self.payloads.tick()
        if self.payloads.silent():
            self.count('silent')
            return []
        key = 'short' if pkt.param_b == SHORT_INFO else 'short%d' % pkt.param_b
        self.count(key)
        if pkt.param_b == CANCEL_BOOT:
            self.payloads.on_cancel_boot()
        self.record({'code': -1 if pkt.param_b == SHORT_INFO else -pkt.param_b,
                     'address': pkt.address, 'tag': pkt.param_a, 'param_b': pkt.param_b,
                     'data': pkt.data.hex(), 'transport': transport})
        if pkt.param_b != SHORT_INFO:
            return []
        r = Reply(short=True, code=-1, address=self.serial, tag=pkt.param_a, cmd_b=SHORT_INFO,
                  data3=self.short_info_data(), delay_ms=float(self.delays.get(-1, 0)))
        return [r]

    # -- session protocol -------------------------------------------------------------
    def on_long(self, pkt, transport):
        self.payloads.tick()
        if self.payloads.silent():
            self.count('silent')
            return []
        p = pkt.payload
        if len(p) < 4:
            self.count('dropped')
            return []
        code = struct.unpack('>I', p[:4])[0]
        data = p[4:]
        self.count('long')
        self.count(str(code))
        self.record({'code': code, 'address': pkt.address, 'session': pkt.id1,
                     'sequence': pkt.id2, 'flags': pkt.raw[0] & 3, 'ack': pkt.ack,
                     'reply': pkt.reply, 'transform': pkt.transform, 'payload': data.hex(),
                     'transport': transport})
        if self.predicted == (pkt.id1, pkt.id2, code):
            self.predicted = None
            return []
        if not pkt.ack and not pkt.reply:
            return []
        base = Reply(code=code, address=self.serial, id1=pkt.id1, id2=pkt.id2,
                     code_field=code, delay_ms=float(self.delays.get(code, 0)))
        out = self.scripted(code, base)
        if out is not None:
            # Session commands keep their effect on the state under a script too.
            if code == CMD_OPEN and any(r.status == STATUS_OK for r in out):
                self.open_session(pkt.id1)
            elif code == CMD_CLOSE:
                self.session_open = False
            return out
        if code not in PRE_SESSION and not self.session_open:
            base.status = ERR_NO_SESSION
            return [base]
        handler = self.commands.get(code)
        if handler is None:
            base.status = ERR_BAD_PARAMS
            base.data = ('unknown command %d' % code).encode()
            return [base]
        return handler(base, data, pkt)

    def open_session(self, sid):
        self.session_open = True
        self.session_id = sid

    def info_block(self):
        full = bytearray(max(self.info_length, INFO_MIN_LENGTH))
        struct.pack_into('>IHI', full, 0, self.serial, self.hardware_type, self.firmware)
        full[34] = self.capabilities & 0xFF
        struct.pack_into('>H', full, 38, self.max_packet & 0xFFFF)
        full[40] = 1 if self.application else 0
        if self.marker:
            struct.pack_into('>II', full, 102, DEVICE_INFO_MARKER, self.hardware_version)
        return bytes(full[:max(self.info_length, 0)])

    def cmd_info(self, r, data, pkt):
        r.data = self.info_block()
        return [r]

    def cmd_set_netconfig(self, r, data, pkt):
        if len(data) < 20:
            r.status = ERR_BAD_PARAMS
        else:
            self.netconfig = bytes(data[:20])
        return [r]

    def cmd_get_netconfig(self, r, data, pkt):
        r.data = self.netconfig
        return [r]

    def cmd_open(self, r, data, pkt):
        self.open_session(pkt.id1)
        return [r]

    def cmd_close(self, r, data, pkt):
        self.session_open = False
        return [r]

    # -- control ----------------------------------------------------------------------
    IDENTITY = ('serial', 'hardware_type', 'firmware', 'application', 'protocol_version',
                'capabilities', 'max_packet', 'hardware_version', 'marker', 'info_length',
                'short_flags')

    def identity(self):
        d = {k: getattr(self, k) for k in self.IDENTITY}
        d['family'] = self.family
        return d

    def control(self, req):
        cmd = req['cmd']
        if cmd == 'identity':
            for k in self.IDENTITY:
                if k in req:
                    v = req[k]
                    setattr(self, k, bool(v) if k in ('application', 'marker') else int(v))
            if 'hardware_version' in req and 'marker' not in req:
                self.marker = self.hardware_version != 0
            return {'identity': self.identity()}
        if cmd == 'netconfig':
            if 'block' in req:
                self.netconfig = bytes.fromhex(req['block'])
            elif any(k in req for k in ('mac', 'ip', 'mask', 'gw', 'port')):
                f = netconfig_fields(self.netconfig)
                f.update({k: req[k] for k in ('mac', 'ip', 'mask', 'gw', 'port') if k in req})
                self.netconfig = netconfig_block(f['mac'], f['ip'], f['mask'], f['gw'],
                                                 f['port'])
            out = {'block': self.netconfig.hex()}
            if len(self.netconfig) >= 20:
                out['fields'] = netconfig_fields(self.netconfig)
            return out
        if cmd == 'session':
            return {'open': self.session_open, 'session': self.session_id}
        return self.payloads.control(req)


FAMILY = V1Device
