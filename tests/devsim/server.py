"""Event loop of the simulator: UDP and TCP sockets, timers, the control channel on stdin.

Control: one JSON object per line on stdin, one JSON answer per line on stdout (see
README.md). The first line on stdout tells the ports.
"""

import heapq
import json
import os
import selectors
import socket
import sys
import time

from . import codec
from .faults import FaultSet, spoil, GARBAGE_BEFORE, GARBAGE_AFTER


class UdpSink:
    def __init__(self, sim, peer):
        self.sim = sim
        self.peer = peer
        self.name = 'udp'
        self.busy_until = 0.0     # monotonic time the last reply queued for the peer ends

    def send(self, data, alt=False):
        sock = self.sim.udp_alt if alt else self.sim.udp
        try:
            sock.sendto(data, self.peer)
        except OSError as e:
            self.sim.logf('udp send to %s failed: %s', self.peer, e)


class SerialSink:
    """A serial line: the end of a pty pair (socat) that stands in for the cable."""

    def __init__(self, sim, fd):
        self.sim = sim
        self.fd = fd
        self.name = 'rs232'
        self.busy_until = 0.0

    def send(self, data, alt=False):
        try:
            os.write(self.fd, data)
        except OSError as e:
            self.sim.logf('serial write failed: %s', e)


class TcpSink:
    def __init__(self, sim, conn):
        self.sim = sim
        self.conn = conn
        self.name = 'tcp'
        self.closed = False
        self.busy_until = 0.0     # monotonic time the last reply queued on the connection ends

    def send(self, data, alt=False):
        if self.closed:
            return
        try:
            self.conn.sendall(data)
        except OSError as e:
            self.sim.logf('tcp send failed: %s', e)


class Simulator:
    def __init__(self, args, device):
        self.args = args
        self.device = device
        self.faults = FaultSet()
        self.sel = selectors.DefaultSelector()
        self.timers = []
        self.timer_seq = 0
        self.running = True
        self.stdin_buf = b''
        self.udp = self.udp_alt = self.tcp = None
        self.udp_receivers = {}
        self.udp_sinks = {}
        bind = args.bind
        if args.udp_port >= 0:
            self.udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            # A shareable UDP port may be handed to another socket that binds port 0 with
            # SO_REUSEADDR (another simulator of a test running beside this one), which then
            # takes every datagram meant for us: only a port asked for by number is shared.
            if args.udp_port:
                self.udp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            self.udp.bind((bind, args.udp_port))
            self.udp.setblocking(False)
            self.sel.register(self.udp, selectors.EVENT_READ, self.on_udp)
            self.udp_alt = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            self.udp_alt.bind((args.alt_address or bind, 0))
        if args.tcp_port >= 0:
            self.tcp = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            self.tcp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            self.tcp.bind((bind, args.tcp_port))
            self.tcp.listen(8)
            self.tcp.setblocking(False)
            self.sel.register(self.tcp, selectors.EVENT_READ, self.on_accept)
        if getattr(args, 'serial_line', None):
            self.open_serial(args.serial_line)
        if not args.no_stdin:
            try:
                os.set_blocking(0, False)
                self.sel.register(0, selectors.EVENT_READ, self.on_stdin)
            except (OSError, ValueError):
                pass

    # -- output ----------------------------------------------------------------------
    def emit(self, obj):
        sys.stdout.write(json.dumps(obj, ensure_ascii=False) + '\n')
        sys.stdout.flush()

    def logf(self, fmt, *a):
        if self.args.verbose:
            sys.stderr.write('devsim: ' + (fmt % a) + '\n')
            sys.stderr.flush()

    def ports(self):
        return {
            'address': self.args.bind,
            'udp': self.udp.getsockname()[1] if self.udp else 0,
            'udp_alt': self.udp_alt.getsockname()[1] if self.udp_alt else 0,
            'tcp': self.tcp.getsockname()[1] if self.tcp else 0,
        }

    # -- timers ----------------------------------------------------------------------
    def at(self, delay_ms, fn):
        self.at_time(time.monotonic() + delay_ms / 1000.0, fn)

    def at_time(self, when, fn):
        """Runs fn at monotonic time `when`; timers due at the same time run in call order."""
        self.timer_seq += 1
        heapq.heappush(self.timers, (when, self.timer_seq, fn))

    def run(self):
        d = {'event': 'listening', 'family': self.device.family,
             'serial': self.device.serial, 'hardware_type': self.device.hardware_type}
        d.update(self.ports())
        self.emit(d)
        for line in self.args.exec or []:
            self.control(line.encode())
        while self.running:
            timeout = None
            if self.timers:
                timeout = max(0.0, self.timers[0][0] - time.monotonic())
            for key, _ in self.sel.select(timeout):
                key.data(key.fileobj)
            now = time.monotonic()
            while self.timers and self.timers[0][0] <= now:
                _, _, fn = heapq.heappop(self.timers)
                fn()

    # -- transports ------------------------------------------------------------------
    def receiver(self, sink):
        return codec.Receiver(
            codec.HOST,
            lambda p: self.on_short(p, sink),
            lambda p: self.on_long(p, sink),
            lambda why: self.on_drop(why, sink),
            key=self.device.key)

    def on_udp(self, sock):
        try:
            data, peer = sock.recvfrom(65536)
        except OSError:
            return
        self.logf('udp %s <- %s', peer, data.hex())
        # The sink outlives a reset: replies still queued for the peer keep their turn.
        sink = self.udp_sinks.get(peer)
        if sink is None:
            sink = self.udp_sinks[peer] = UdpSink(self, peer)
        # A family with a second protocol on the port takes its datagrams first.
        on_v2 = getattr(self.device, 'on_v2', None)
        if on_v2 and on_v2(data, sink, self):
            return
        rx = self.udp_receivers.get(peer)
        if rx is None:
            rx = self.udp_receivers[peer] = self.receiver(sink)
        rx.feed(data)

    def open_serial(self, path):
        import termios
        import tty
        fd = os.open(path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        tty.setraw(fd, termios.TCSANOW)
        sink = SerialSink(self, fd)
        rx = self.receiver(sink)

        def readable(f):
            try:
                data = os.read(f, 65536)
            except (BlockingIOError, OSError):
                return
            if data:
                self.logf('rs232 <- %s', data.hex())
                rx.feed(data)
        self.sel.register(fd, selectors.EVENT_READ, readable)

    def on_accept(self, sock):
        try:
            conn, peer = sock.accept()
        except OSError:
            return
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.logf('tcp connection from %s', peer)
        sink = TcpSink(self, conn)
        rx = self.receiver(sink)
        self.device.count('tcp_connections')

        def readable(c):
            try:
                data = c.recv(65536)
            except BlockingIOError:
                return
            except OSError:
                data = b''
            if not data:
                self.logf('tcp connection from %s closed', peer)
                sink.closed = True
                self.sel.unregister(c)
                c.close()
                return
            self.logf('tcp %s <- %s', peer, data.hex())
            rx.feed(data)
        conn.setblocking(True)
        self.sel.register(conn, selectors.EVENT_READ, readable)

    def on_drop(self, why, sink):
        self.logf('%s frame dropped: %s', sink.name, why)
        self.device.count('dropped')

    def on_short(self, pkt, sink):
        if not self.device.accepts(pkt.address):
            self.device.count('other_address')
            return
        self.deliver(self.device.on_short(pkt, sink.name), sink)

    def on_long(self, pkt, sink):
        if not self.device.accepts(pkt.address):
            self.device.count('other_address')
            return
        self.deliver(self.device.on_long(pkt, sink.name), sink)

    # -- replies ---------------------------------------------------------------------
    def deliver(self, replies, sink):
        for r in replies:
            faults = self.faults.active(r.code)
            if 'no_answer' in faults:
                faults['no_answer'].used()
                self.logf('reply to %d withheld', r.code)
                continue
            bad, then_good = spoil(r, faults)
            alt = 'other_source' in faults and isinstance(sink, UdpSink)
            if alt:
                f = faults['other_source']
                f.used()
                then_good = then_good or f.then_good
                if bad is None:
                    bad = r
            seq = [(bad, alt)] + ([(r, False)] if then_good else []) if bad else [(r, False)]
            garbage = 'garbage' in faults
            if garbage:
                faults['garbage'].used()

            def frame(x):
                f = codec.escape(x.packet())
                return GARBAGE_BEFORE + f + GARBAGE_AFTER if garbage else f
            units = [[frame(x), a] for x, a in seq]
            if 'two_replies' in faults:
                f = faults['two_replies']
                f.used()
                if f.params.get('second', 'duplicate') == 'next' and not r.short:
                    nxt = r.copy()
                    nxt.id2 = (r.id2 + 1) & 0xFFFF
                    self.device.predicted = (r.id1, nxt.id2, r.code)
                    units[-1][0] += frame(nxt)
                else:
                    units[-1][0] += frame(r)
            delay = r.delay_ms
            if 'delay' in faults:
                f = faults['delay']
                f.used()
                delay += float(f.params.get('ms', 0))
            # A reply never starts before the previous one to the same sink has ended, so
            # split or delayed replies due at overlapping times keep their order and their
            # bytes are not interleaved.
            t = max(time.monotonic() + delay / 1000.0, sink.busy_until)
            split = faults.get('split_bytes')
            if split:
                split.used()
                step = float(split.params.get('interval_ms', 1)) / 1000.0
                for data, a in units:
                    for i in range(len(data)):
                        self.at_time(t, lambda b=data[i:i + 1], a=a: sink.send(b, a))
                        t += step
            else:
                for data, a in units:
                    self.at_time(t, lambda d=data, a=a: self.send(sink, d, a))
            sink.busy_until = t

    def send(self, sink, data, alt):
        self.logf('%s -> %s%s', sink.name, data.hex(), ' (other source)' if alt else '')
        sink.send(data, alt)

    # -- control ---------------------------------------------------------------------
    def on_stdin(self, fd):
        try:
            chunk = os.read(0, 65536)
        except BlockingIOError:
            return
        if not chunk:
            self.sel.unregister(0)
            if not self.args.stay:
                self.running = False
            return
        self.stdin_buf += chunk
        while b'\n' in self.stdin_buf:
            line, self.stdin_buf = self.stdin_buf.split(b'\n', 1)
            if line.strip():
                self.control(line)

    def control(self, line):
        ans = {'ok': True}
        try:
            req = json.loads(line)
            if not isinstance(req, dict):
                raise ValueError('a control line is one JSON object')
            if 'id' in req:
                ans['id'] = req['id']
            ans.update(self.command(req))
        except Exception as e:  # any refusal is answered, never fatal
            ans['ok'] = False
            ans['error'] = '%s: %s' % (type(e).__name__, e)
        self.emit(ans)

    def drain(self):
        # Traffic that reached the sockets before a control request is handled first, so the
        # request sees, and a reset forgets, everything sent before it: any control request is
        # a barrier for the tests. Bounded, in case a peer never stops sending.
        for _ in range(64):
            ready = [k for k, _ in self.sel.select(0) if k.fileobj != 0]
            if not ready:
                return
            for key in ready:
                key.data(key.fileobj)

    def command(self, req):
        self.drain()
        dev = self.device
        cmd = req.get('cmd')
        if cmd == 'ping':
            return {}
        if cmd == 'ports':
            return self.ports()
        if cmd == 'reset':
            # Back to the state the command line gave (--exec lines are not run again).
            self.device = type(dev)(self.args)
            self.faults.clear()
            self.udp_receivers.clear()
            return {}
        if cmd == 'fault':
            self.faults.set(req)
            return {'faults': self.faults.describe()}
        if cmd == 'clear_faults':
            self.faults.clear()
            dev.predicted = None
            return {}
        if cmd == 'faults':
            return {'faults': self.faults.describe()}
        if cmd == 'script':
            steps = req.get('steps', [])
            if not isinstance(steps, list):
                raise ValueError('steps must be a list')
            dev.scripts[int(req['code'])] = steps
            return {}
        if cmd == 'clear_script':
            if 'code' in req:
                dev.scripts.pop(int(req['code']), None)
            else:
                dev.scripts.clear()
            return {}
        if cmd == 'delay':
            code, ms = int(req['code']), float(req.get('ms', 0))
            if ms > 0:
                dev.delays[code] = ms
            else:
                dev.delays.pop(code, None)
            return {}
        if cmd == 'counts':
            return {'counts': dict(dev.counts)}
        if cmd == 'reset_counts':
            dev.reset_counts()
            return {}
        if cmd == 'requests':
            return {'requests': list(dev.log)}
        if cmd == 'quit':
            self.running = False
            return {}
        out = dev.control(req)
        if out is None:
            raise ValueError('unknown command %r' % cmd)
        return out
