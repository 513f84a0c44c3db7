"""Transport-stream inputs behind the capture (300-306, 400), PID census (86, 87) and bitrate
(88, 89) commands, once a test gives an input a stream. Without one, the built-in answers of
payloads.py stay.

Each input holds a TS (a file or hex), looped at its mux rate, and a signal flag. The device
clock (u32 ms) is virtual: it follows the packets played, so a read of 300 moves it on by the
stream time it looked through (at most `window_ms`), and 89 by `bitrate_step_ms`; tests of 8 s
and 20 s time-outs therefore run in a fraction of that. Control line:

  {"cmd": "capture", "input": N, "file": PATH | "hex": HEX, "rate": BPS, "signal": BOOL}
  {"cmd": "capture", "capacity": 12, "clock": MS, "window_ms": 200, "census_extra": [...],
   "bitrate_step_ms": 1000, "clock_steps": [ms, ...], "drop_pids": [...],
   "record_layout": "time_first" | "packet_first" | "neither"}
  {"cmd": "capture", "samples": [{"time": MS, "counters": [[input, pid, n], ...]},
                                 {"status": CODE, "text": "..."}]}   the next 89 answers
  {"cmd": "capture_state"}   slots, clock, the (input, PID) set of the last 88, the inputs

A family whose device plays streams on its inputs calls `play`; `output_sum` makes the output
side (input 0xFFFFFFFF of 88) count a PID over every input, as a multiplexer's output carries
what its inputs bring; otherwise it is the input selected last.

A record of 300 is the capture time (u32) then the packet by default; "packet_first" sends the
packet then the time, as devices built to the other description do, and "neither" puts the
packet two bytes in, which no description has.

Written from the wire description only; nothing is shared with the C++ side.
"""

import gzip
import struct
import zlib

PACKET = 188
MAX_RECORDS = 340
ERR_BAD_PARAMS = 0x1F4002C


class Stream:
    def __init__(self, data, rate, signal):
        if len(data) % PACKET or not data:
            raise ValueError('a stream is whole 188-byte packets')
        self.packets = [data[i:i + PACKET] for i in range(0, len(data), PACKET)]
        self.rate = int(rate)
        self.signal = bool(signal)
        self.pids = [((p[1] & 0x1F) << 8) | p[2] for p in self.packets]
        self.ms_per_packet = PACKET * 8 * 1000.0 / self.rate
        self.loop_ms = self.ms_per_packet * len(self.packets)

    def count(self, pid, elapsed_ms):
        """Packets of a PID played in the first elapsed_ms of the looped stream."""
        n = int(elapsed_ms / self.ms_per_packet)
        loops, rest = divmod(n, len(self.packets))
        per_loop = self.pids.count(pid)
        return loops * per_loop + self.pids[:rest].count(pid)


class Capture:
    def __init__(self):
        self.inputs = {}
        self.reset_play()
        self.capacity = 16
        self.window_ms = 200.0
        self.census_extra = []
        self.bitrate_set = []
        self.bitrate_step_ms = 1000
        self.clock_steps = []
        self.drop_pids = set()
        self.samples = []
        self.output_sum = False
        self.record_layout = 'time_first'

    def play(self, files, rate, capacity, inputs):
        """File i looped on input i, every other input without signal. An entry is a path, a
        {"file": PATH, "rate": BPS} object with a rate of its own, or None (no stream)."""
        files = list(files)
        if len(files) > inputs:
            raise ValueError('the device has %d inputs' % inputs)
        output_sum = self.output_sum
        self.control({'clear': True, 'capacity': capacity})
        self.output_sum = output_sum
        for n, entry in enumerate(files):
            if entry is None:
                continue
            if isinstance(entry, dict):
                path, own = entry['file'], entry.get('rate', rate)
            else:
                path, own = entry, rate
            self.control({'input': n, 'file': path, 'rate': int(own)})
        return self.state()

    def output_count(self, pid, elapsed):
        return sum(s.count(pid, elapsed) for s in self.inputs.values())

    def reset_play(self):
        self.current = None
        self.slots = {}
        self.clock = 0.0
        self.clock_start = 0.0
        self.position = 0
        self.next_packet = 0.0
        self.census = None

    @property
    def active(self):
        return bool(self.inputs or self.samples)

    def now(self):
        return int(self.clock) & 0xFFFFFFFF

    def stream(self):
        if self.current in self.inputs:
            return self.inputs[self.current]
        return self.inputs[min(self.inputs)] if self.inputs else None

    # -- commands ---------------------------------------------------------------------
    def c300(self, r, data):
        if len(data) != 4:
            return bad(r)
        (limit,) = struct.unpack('>I', data)
        if limit > MAX_RECORDS:
            return bad(r)
        s = self.stream()
        wanted = set(self.slots.values())
        recs = []
        budget = float(self.clock_steps.pop(0)) if self.clock_steps else self.window_ms
        end = self.clock + budget
        if s is not None:
            if self.next_packet < self.clock:
                self.next_packet = self.clock
            while len(recs) < limit and self.next_packet < end:
                at = self.next_packet
                pkt = s.packets[self.position]
                pid = s.pids[self.position]
                self.position = (self.position + 1) % len(s.packets)
                self.next_packet += s.ms_per_packet
                if pid in wanted:
                    recs.append(self.record(int(at) & 0xFFFFFFFF, pkt))
            if len(recs) >= limit:
                end = max(self.clock, min(end, self.next_packet))
        self.clock = end
        r.data = struct.pack('>II', len(recs), self.now()) + b''.join(recs)
        return [r]

    def record(self, at, pkt):
        stamp = struct.pack('>I', at)
        if self.record_layout == 'packet_first':
            return pkt + stamp
        if self.record_layout == 'neither':
            return stamp[:2] + pkt + stamp[2:]
        return stamp + pkt

    def c301(self, r, data):
        if not data or len(data) % 4:
            return bad(r)
        pairs = [struct.unpack('>HH', data[i:i + 4]) for i in range(0, len(data), 4)]
        for slot, pid in pairs:
            if slot >= self.capacity or pid > 8190:
                return bad(r, 'bad filter')
        for slot, pid in pairs:
            self.slots[slot] = pid
        return [r]

    def c302(self, r, data):
        if not data or len(data) % 2:
            return bad(r)
        for i in range(0, len(data), 2):
            self.slots.pop(struct.unpack('>H', data[i:i + 2])[0], None)
        return [r]

    def c303(self, r, data):
        self.slots = {}
        return [r]

    def c304(self, r, data):
        r.data = struct.pack('>H', self.capacity)
        return [r]

    def c306(self, r, data):
        if len(data) != 2:
            return bad(r)
        (n,) = struct.unpack('>H', data)
        s = self.inputs.get(n)
        self.current = n
        self.position = 0
        self.next_packet = self.clock
        r.data = bytes([1 if s is not None and s.signal else 0])
        return [r]

    def c400(self, r, data):
        r.data = struct.pack('>I', self.now())
        return [r]

    def c86(self, r, data):
        if len(data) != 2 or data[1] > 1:
            return bad(r)
        s = self.inputs.get(data[0])
        pids = set(s.pids) if s is not None else set()
        pids.update(int(p) for p in self.census_extra)
        self.census = (pids, data[1])
        return [r]

    def c87(self, r, data):
        pids, half = self.census if self.census else (set(), 0)
        bits = bytearray(512)
        for p in pids:
            n = p - 4096 * half
            if 0 <= n < 4096:
                bits[n >> 3] |= 1 << (n & 7)
        r.data = gzip.compress(bytes(bits))
        return [r]

    def c88(self, r, data):
        try:
            body = inflate_capped(bytes(data), 65000)
        except ValueError as e:
            return bad(r, str(e))
        out = []
        at = 0
        while at < len(body):
            if len(body) - at < 6:
                return bad(r, 'cut group')
            inp, count = struct.unpack('>IH', body[at:at + 6])
            at += 6
            if len(body) - at < 2 * count:
                return bad(r, 'cut PIDs')
            for i in range(count):
                out.append((inp, struct.unpack('>H', body[at:at + 2])[0]))
                at += 2
        self.bitrate_set = out
        self.clock_start = self.clock
        return [r]

    def c89(self, r, data):
        if self.samples:
            step = self.samples.pop(0)
            if 'status' in step:
                r.status = int(step['status'])
                r.data = step.get('text', '').encode()
                return [r]
            body = struct.pack('>I', int(step['time']) & 0xFFFFFFFF)
            groups = {}
            for inp, pid, n in step.get('counters', []):
                groups.setdefault(int(inp) & 0xFFFFFFFF, []).append((int(pid), int(n)))
            for inp in sorted(groups):
                body += struct.pack('>IH', inp, len(groups[inp]))
                for pid, n in groups[inp]:
                    body += struct.pack('>HI', pid, n & 0xFFFFFFFF)
            r.data = gzip.compress(body)
            return [r]
        if self.clock_steps:
            self.clock += float(self.clock_steps.pop(0))
        else:
            self.clock += self.bitrate_step_ms
        elapsed = self.clock - self.clock_start
        groups = {}
        for inp, pid in self.bitrate_set:
            if pid in self.drop_pids:
                continue
            groups.setdefault(inp, []).append(pid)
        body = struct.pack('>I', self.now())
        for inp in sorted(groups):
            s = self.inputs.get(inp) if inp != 0xFFFFFFFF else self.stream()
            body += struct.pack('>IH', inp, len(groups[inp]))
            for pid in groups[inp]:
                if inp == 0xFFFFFFFF and self.output_sum:
                    n = self.output_count(pid, elapsed)
                else:
                    n = s.count(pid, elapsed) if s is not None else 0
                body += struct.pack('>HI', pid, n & 0xFFFFFFFF)
        r.data = gzip.compress(body)
        return [r]

    # -- control ----------------------------------------------------------------------
    def control(self, req):
        if req.get('clear'):
            self.__init__()
        if 'input' in req:
            n = int(req['input'])
            if req.get('remove'):
                self.inputs.pop(n, None)
            else:
                if 'file' in req:
                    with open(req['file'], 'rb') as f:
                        data = f.read()
                else:
                    data = bytes.fromhex(req.get('hex', ''))
                self.inputs[n] = Stream(data, req.get('rate', 2000000), req.get('signal', True))
        for key in ('capacity', 'bitrate_step_ms'):
            if key in req:
                setattr(self, key, int(req[key]))
        if 'window_ms' in req:
            self.window_ms = float(req['window_ms'])
        if 'clock' in req:
            self.clock = float(int(req['clock']) & 0xFFFFFFFF)
            self.next_packet = self.clock
        if 'census_extra' in req:
            self.census_extra = [int(p) for p in req['census_extra']]
        if 'clock_steps' in req:
            self.clock_steps = [float(x) for x in req['clock_steps']]
        if 'samples' in req:
            self.samples = list(req['samples'])
        if 'drop_pids' in req:
            self.drop_pids = set(int(p) for p in req['drop_pids'])
        if 'record_layout' in req:
            if req['record_layout'] not in ('time_first', 'packet_first', 'neither'):
                raise ValueError('no record layout %r' % req['record_layout'])
            self.record_layout = req['record_layout']
        return self.state()

    def state(self):
        return {'slots': {str(k): v for k, v in sorted(self.slots.items())},
                'clock': self.now(), 'bitrate_set': [list(x) for x in self.bitrate_set],
                'inputs': sorted(self.inputs), 'current': self.current}


def bad(r, text='bad parameters'):
    r.status = ERR_BAD_PARAMS
    r.data = text.encode()
    return [r]


def inflate_capped(member, limit):
    d = zlib.decompressobj(16 + zlib.MAX_WBITS)
    out = d.decompress(member, limit + 1)
    if len(out) > limit or d.unconsumed_tail:
        raise ValueError('member too large')
    if not d.eof:
        raise ValueError('member cut')
    return out
