"""Control boards (hardware types 385 and 386): a V1 device with serial ports, commands 702
to 710, and behind each port either a framed board that speaks the basic protocol and V1
over the port's byte pipe, or nothing.

Control lines of this family (besides those of V1Device):
  {"cmd": "port", "port": 2, "board": {"serial": 5555, "hardware_type": 897, ...}}
      plugs a framed board behind the port (keys as "identity" of V1Device; "family":
      "ipboard" makes it an IP board of ip_boards.py, which answers its own commands too);
  {"cmd": "port", "port": 2, "board": null}        unplugs it;
  {"cmd": "port", "port": 2, "menu": {...}}         plugs a text-menu board (text_menu.py);
  {"cmd": "port", "port": 2, "model": 577}          plugs the modulator board model 577 or 769
      (oem_boards.py); {"cmd": "labels", "model": 577} answers its label table;
  {"cmd": "port", "port": 2, "user_data": "<hex>"} the port's stored block;
  {"cmd": "port", "port": 2, "status": 1}           status word of the port's raw reads;
  {"cmd": "port", "port": 2, "inject": "<hex>"}      bytes the port has received;
  {"cmd": "port", "port": 2, "empty_reads": 3}       raw reads that find nothing first;
  {"cmd": "ports"} is the server's; {"cmd": "port_state"} tells every port:
      {selected, ports: [{port, rate, flag, value, user_data, written, board, rx_pending}]}
  {"cmd": "port", "port": 2, "flush": true}         forgets what the port received;
  {"cmd": "port", "port": 2, "fail_user_data": true} command 710 on the port answers an error;
  {"cmd": "port_count", "count": 6}                 the board has that many ports (707),
      whatever its hardware type;
  {"cmd": "board", "port": 2, "request": {...}}: a control line for the board behind the
      port (identity, netconfig, session, counts, requests); a board of type 897 (the
      default) is the tagged-protocol modulator of modulator_s2.py and also takes "s2".
"""

import argparse
import struct

from . import codec, modulator_s2, oem_boards
from .text_menu import MenuBoard
from .v1 import V1Device

CMD_SET_PARAMS = 702
CMD_SELECT_PORT = 703
CMD_REBOOT_SLAVE = 704
CMD_WRITE_RAW = 705
CMD_READ_RAW = 706
CMD_PORT_COUNT = 707
CMD_USER_DATA_SIZE = 708
CMD_GET_USER_DATA = 709
CMD_SET_USER_DATA = 710

TAG = 0x4A
ERR_BAD_PARAMS = 0x1F4002C

PORTS_BY_TYPE = {385: 6, 386: 16}
USER_DATA_SIZE = 64


def board_args(fields):
    """Arguments of a V1Device for a board behind a port."""
    a = argparse.Namespace(serial=5555, hardware_type=897, firmware=0x10006,
                           boot_loader=False, protocol_version=1, max_packet=None,
                           hardware_version=0)
    for k, v in fields.items():
        if k == 'application':
            a.boot_loader = not v
        elif hasattr(a, k):
            setattr(a, k, int(v))
    return a


class PortBoard:
    """A framed board on one port: bytes in, framed replies out (into the port's receive
    buffer), no delays."""

    def __init__(self, fields, out):
        if fields.get('family') == 'ipboard':
            from . import ip_boards
            self.device = ip_boards.FAMILY(board_args(fields))
        elif fields.get('family', 'modulator') == 'modulator' and \
                board_args(fields).hardware_type == modulator_s2.HARDWARE_TYPE:
            self.device = modulator_s2.FAMILY(board_args(fields))
        else:
            self.device = V1Device(board_args(fields))
        self.out = out
        self.rx = codec.Receiver(codec.HOST, self.on_short, self.on_long, self.on_drop,
                                 key=self.device.key)

    def on_drop(self, why):
        self.device.count('dropped')

    def on_short(self, pkt):
        if self.device.accepts(pkt.address):
            self.queue(self.device.on_short(pkt, 'port'))

    def on_long(self, pkt):
        if self.device.accepts(pkt.address):
            self.queue(self.device.on_long(pkt, 'port'))

    def queue(self, replies):
        for r in replies:
            self.out += codec.escape(r.packet())

    def feed(self, data):
        self.rx.feed(data)

    def reset(self):
        self.rx = codec.Receiver(codec.HOST, self.on_short, self.on_long, self.on_drop,
                                 key=self.device.key)
        self.device.session_open = False

    def identity(self):
        return self.device.identity()

    def control(self, sub):
        dev = self.device
        if sub.get('cmd') == 'counts':
            return {'counts': dict(dev.counts)}
        if sub.get('cmd') == 'requests':
            return {'requests': list(dev.log)}
        return dev.control(sub)


class Port:
    def __init__(self, index):
        self.index = index
        self.rate = 0
        self.flag = 0
        self.value = 0
        self.user_data = b''
        self.written = 0          # raw bytes written to the port
        self.status = 0           # status word of raw reads
        self.board = None
        self.out = bytearray()    # what the port received, for raw reads
        self.empty_reads = 0      # raw reads that find nothing before the bytes show
        self.fail_user_data = False  # command 710 on this port answers an error

    def take(self, n):
        if self.empty_reads > 0:
            self.empty_reads -= 1
            return b''
        if self.board is not None and getattr(self.board, 'chunk', 0):
            n = min(n, self.board.chunk)
        chunk = bytes(self.out[:n])
        del self.out[:n]
        return chunk

    def state(self):
        return {'port': self.index, 'rate': self.rate, 'flag': self.flag,
                'value': self.value, 'user_data': self.user_data.hex(),
                'written': self.written, 'status': self.status,
                'board': self.board.identity() if self.board else None,
                'rx_pending': len(self.out), 'empty_reads': self.empty_reads,
                'fail_user_data': self.fail_user_data}


class ControlBoardDevice(V1Device):
    family = 'control'

    def __init__(self, args):
        super().__init__(args)
        n = PORTS_BY_TYPE.get(self.hardware_type, 6)
        self.ports = [Port(i) for i in range(n)]
        self.selected = None
        self.user_data_size = USER_DATA_SIZE
        self.commands.update({
            CMD_SET_PARAMS: self.cmd_set_params,
            CMD_SELECT_PORT: self.cmd_select_port,
            CMD_REBOOT_SLAVE: self.cmd_reboot_slave,
            CMD_WRITE_RAW: self.cmd_write_raw,
            CMD_READ_RAW: self.cmd_read_raw,
            CMD_PORT_COUNT: self.cmd_port_count,
            CMD_USER_DATA_SIZE: self.cmd_user_data_size,
            CMD_GET_USER_DATA: self.cmd_get_user_data,
            CMD_SET_USER_DATA: self.cmd_set_user_data,
        })

    def port(self, index):
        if 0 <= index < len(self.ports):
            return self.ports[index]
        return None

    @staticmethod
    def refuse(r, text):
        r.status = ERR_BAD_PARAMS
        r.data = text.encode()
        return [r]

    def cmd_set_params(self, r, data, pkt):
        if len(data) != 8 or data[0] != TAG:
            return self.refuse(r, 'bad 702 payload')
        p = self.port(data[1])
        if p is None:
            return self.refuse(r, 'no port %d' % data[1])
        p.flag = data[2]
        p.value = struct.unpack('>H', data[3:5])[0]
        p.rate = data[5] << 16 | data[6] << 8 | data[7]
        # A value asks for a restart pulse of that many ms: a text-menu board then prints its
        # menu unasked.
        if p.value and isinstance(p.board, MenuBoard):
            p.out.clear()
            p.board.reset()
        return [r]

    def cmd_select_port(self, r, data, pkt):
        if len(data) != 1 or self.port(data[0]) is None:
            return self.refuse(r, 'bad 703 payload')
        self.selected = data[0]
        return [r]

    def cmd_reboot_slave(self, r, data, pkt):
        if len(data) != 5 or data[0] != TAG or self.port(data[1]) is None:
            return self.refuse(r, 'bad 704 payload')
        p = self.port(data[1])
        p.out.clear()
        if p.board:
            p.board.reset()
        return [r]

    def cmd_write_raw(self, r, data, pkt):
        if len(data) < 1 or self.port(data[0]) is None:
            return self.refuse(r, 'bad 705 payload')
        p = self.port(data[0])
        p.written += len(data) - 1
        if p.board:
            p.board.feed(data[1:])
        return [r]

    def cmd_read_raw(self, r, data, pkt):
        if len(data) != 3 or self.port(data[0]) is None:
            return self.refuse(r, 'bad 706 payload')
        p = self.port(data[0])
        n = struct.unpack('>H', data[1:3])[0]
        chunk = p.take(n)
        r.data = struct.pack('>H', p.status) + chunk
        return [r]

    def cmd_port_count(self, r, data, pkt):
        r.data = bytes([len(self.ports)])
        return [r]

    def cmd_user_data_size(self, r, data, pkt):
        r.data = struct.pack('>H', self.user_data_size)
        return [r]

    def cmd_get_user_data(self, r, data, pkt):
        if len(data) != 1 or self.port(data[0]) is None:
            return self.refuse(r, 'bad 709 payload')
        r.data = self.port(data[0]).user_data
        return [r]

    def cmd_set_user_data(self, r, data, pkt):
        if len(data) < 1 or self.port(data[0]) is None:
            return self.refuse(r, 'bad 710 payload')
        if len(data) - 1 > self.user_data_size:
            return self.refuse(r, 'user data too long')
        if self.port(data[0]).fail_user_data:
            return self.refuse(r, 'user data of port %d not stored' % data[0])
        self.port(data[0]).user_data = bytes(data[1:])
        return [r]

    # -- control ----------------------------------------------------------------------
    def control(self, req):
        cmd = req.get('cmd')
        if cmd == 'port':
            p = self.port(int(req['port']))
            if p is None:
                raise ValueError('no port %r' % req['port'])
            if 'board' in req:
                p.board = PortBoard(req['board'], p.out) if req['board'] is not None else None
            if 'menu' in req:
                p.board = MenuBoard(req['menu'], p.out) if req['menu'] is not None else None
            if 'model' in req:
                p.board = MenuBoard(oem_boards.model(int(req['model']), req.get('options')),
                                    p.out)
            if 'user_data' in req:
                p.user_data = bytes.fromhex(req['user_data'])
            if 'status' in req:
                p.status = int(req['status']) & 0xFFFF
            if req.get('flush'):
                p.out.clear()
            if 'inject' in req:
                p.out += bytes.fromhex(req['inject'])
            if 'empty_reads' in req:
                p.empty_reads = int(req['empty_reads'])
            if 'fail_user_data' in req:
                p.fail_user_data = bool(req['fail_user_data'])
            return {'state': p.state()}
        if cmd == 'labels':
            table = oem_boards.labels(int(req['model']))
            return {'labels': {str(k): v for k, v in table.items()}}
        if cmd == 'port_count':
            n = int(req['count'])
            if not 0 <= n <= 255:
                raise ValueError('port count %r' % n)
            self.ports = self.ports[:n] + [Port(i) for i in range(len(self.ports), n)]
            return {'count': len(self.ports)}
        if cmd == 'port_state':
            return {'selected': self.selected, 'user_data_size': self.user_data_size,
                    'ports': [p.state() for p in self.ports]}
        if cmd == 'user_data_size':
            self.user_data_size = int(req['size'])
            return {}
        if cmd == 'board':
            p = self.port(int(req['port']))
            if p is None or p.board is None:
                raise ValueError('no board behind port %r' % req.get('port'))
            sub = req.get('request', {'cmd': 'identity'})
            out = p.board.control(sub)
            if out is None:
                raise ValueError('unknown board command %r' % sub.get('cmd'))
            return out
        return super().control(req)


FAMILY = ControlBoardDevice
