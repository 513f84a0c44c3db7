"""Several V1 devices behind one UDP socket, for the broadcast search and the connection
fallback. Run it inside a network namespace of the test's own:

    ip netns exec NS /usr/bin/python3 -m devsim.multi --device '{"serial": 5}' ...

Every device answers the packets addressed to it or to every device (0xFFFFFFFF); a device
line with "family": "tesk" is a unit of the second family, which takes the V2 datagrams. Answers go
back to the sender (--reply unicast) or, as devices on a foreign subnet do, by broadcast to
255.255.255.255 out of the interface the request came in on (--reply broadcast).

Control lines are those of the single simulator (README.md); a field "dev" (index, default 0)
picks the device a line is for, and {"cmd": "add_device", ...identity fields} adds one.
The first line on stdout tells the port, like the single simulator.
"""

import argparse
import json
import socket
import struct
import sys

from .server import Simulator, UdpSink
from .tesk_unit import TeskUnit
from .v1 import V1Device

# Families a --device line may name with "family".
FAMILIES = {'v1': V1Device, 'tesk': TeskUnit}

IP_PKTINFO = getattr(socket, 'IP_PKTINFO', 8)
IN_PKTINFO = struct.Struct('=I4s4s')


def number(text):
    return int(text, 0)


class BroadcastSink(UdpSink):
    """Answers by broadcast out of the arrival interface, to the sender's port."""

    def __init__(self, sim, peer, ifindex):
        super().__init__(sim, peer)
        self.ifindex = ifindex

    def send(self, data, alt=False):
        cmsg = [(socket.IPPROTO_IP, IP_PKTINFO, IN_PKTINFO.pack(self.ifindex, bytes(4), bytes(4)))]
        try:
            self.sim.udp.sendmsg([data], cmsg, 0, ('255.255.255.255', self.peer[1]))
        except OSError as e:
            self.sim.logf('broadcast to port %d failed: %s', self.peer[1], e)


class MultiSimulator(Simulator):
    def __init__(self, args, devices):
        super().__init__(args, devices[0])
        self.devices = devices
        self.reply_mode = args.reply
        self.udp.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
        self.udp.setsockopt(socket.IPPROTO_IP, IP_PKTINFO, 1)

    def on_udp(self, sock):
        try:
            data, anc, _, peer = sock.recvmsg(65536, socket.CMSG_SPACE(IN_PKTINFO.size))
        except OSError:
            return
        ifindex = 0
        for level, kind, d in anc:
            if level == socket.IPPROTO_IP and kind == IP_PKTINFO and len(d) >= 4:
                ifindex = struct.unpack('=I', d[:4])[0]
        self.logf('udp %s (if %d) <- %s', peer, ifindex, data.hex())
        key = (peer, ifindex)
        rx = self.udp_receivers.get(key)
        if rx is None:
            sink = BroadcastSink(self, peer, ifindex) if self.reply_mode == 'broadcast' \
                else UdpSink(self, peer)
            rx = self.udp_receivers[key] = self.receiver(sink)
            rx.sink = sink
        # Devices of a family with a second protocol on the port take its datagrams first.
        taken = False
        for dev in list(self.devices):
            on_v2 = getattr(dev, 'on_v2', None)
            if on_v2 and on_v2(data, rx.sink, self):
                taken = True
        if not taken:
            rx.feed(data)

    def dispatch(self, pkt, sink, short):
        taken = False
        for dev in list(self.devices):
            if dev.accepts(pkt.address):
                taken = True
                self.device = dev
                replies = dev.on_short(pkt, sink.name) if short else dev.on_long(pkt, sink.name)
                self.deliver(replies, sink)
        if not taken:
            # Counted on the first device: nobody here has that address.
            self.devices[0].count('other_address')

    def on_short(self, pkt, sink):
        self.dispatch(pkt, sink, True)

    def on_long(self, pkt, sink):
        self.dispatch(pkt, sink, False)

    def command(self, req):
        if req.get('cmd') == 'add_device':
            fields = dict(req)
            fields.pop('cmd', None)
            fields.pop('id', None)
            self.devices.append(make_device(self.args, fields))
            return {'dev': len(self.devices) - 1}
        if req.get('cmd') == 'reply_mode':
            self.reply_mode = req['mode']
            self.udp_receivers.clear()
            return {}
        index = int(req.pop('dev', 0))
        self.device = self.devices[index]
        return super().command(req)


def make_device(base, fields):
    args = argparse.Namespace(**vars(base))
    args.serial = int(fields.get('serial', base.serial))
    args.hardware_type = int(fields.get('hardware_type', base.hardware_type))
    args.protocol_version = int(fields.get('protocol_version', base.protocol_version))
    args.boot_loader = not fields.get('application', True)
    if 'max_packet' in fields:
        args.max_packet = int(fields['max_packet'])
    dev = FAMILIES.get(fields.get('family', 'v1'), V1Device)(args)
    if 'ip' in fields:
        dev.control({'cmd': 'netconfig', 'ip': fields['ip']})
        if hasattr(dev, 'on_v2'):
            dev.control({'cmd': 'v2_network', 'ip': fields['ip']})
    return dev


def main(argv=None):
    p = argparse.ArgumentParser(prog='python3 -m devsim.multi')
    p.add_argument('--bind', default='0.0.0.0')
    p.add_argument('--udp-port', type=int, default=31144)
    p.add_argument('--reply', choices=('unicast', 'broadcast'), default='unicast')
    p.add_argument('--device', action='append', default=[], metavar='JSON',
                   help='identity fields of one device (repeatable)')
    p.add_argument('--verbose', '-v', action='store_true')
    args = p.parse_args(argv)
    # What the single simulator's parts expect to find.
    args.tcp_port = -1
    args.alt_address = None
    args.serial = 1234
    args.hardware_type = 321
    args.firmware = 0x10100
    args.boot_loader = False
    args.protocol_version = 1
    args.max_packet = None          # by hardware type
    args.hardware_version = 0
    args.exec = None
    args.stay = False
    args.no_stdin = False
    devices = [make_device(args, json.loads(d)) for d in args.device] or [make_device(args, {})]
    try:
        sim = MultiSimulator(args, devices)
    except OSError as e:
        sys.stderr.write('devsim.multi: %s\n' % e)
        return 2
    try:
        sim.run()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
