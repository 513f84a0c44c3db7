"""The commands with hand-packed payloads that every V1 device of the simulator answers:
clocks (19-22), multiplexer settings and programme list (15, 16, 81, 85), streaming data ports
(23, 24), PID scan (86, 87), tagged parameter blocks (1000-1099), stream capture (300-306, 400),
EPG (500-507), and reserved memory, flash and restart (180-209).

Written from the wire description only; nothing is shared with the C++ side. Control lines:
  {"cmd": "flash", "size": N, "seed": S}            a new flash image of N pseudo-random bytes
  {"cmd": "flash", "data": "<hex>"}                 a given flash image
  {"cmd": "flash"}                                   answers size, crc, access, memory_size,
                                                     and the flash image in hex ("data")
  {"cmd": "flash_fault", "mode": M, ...}            see FLASH_FAULTS; {"mode": null} clears all
  {"cmd": "reply_length", "code": C, "length": N}   cuts or zero-pads the data of the built-in
                                                     answer to C (length -1 clears)
  {"cmd": "clock", "muxer": "<hex>", "device": "<hex>"}  stored clocks (answered as they are)
  {"cmd": "stream_port", "port": P, "link_state": S}     link state reported by command 23
  {"cmd": "pids", "pids": [...]}                     PIDs the scan (87) and capture (300) see
  {"cmd": "epg", "info": [11 words], "pids": [...]} EPG properties and PIDs (507)
  {"cmd": "epg", "strict": true, "fail_block": K, "commit_file": PATH} loads start at 0 and
      go on without gaps in blocks of at most 4096 bytes; block K of a load (from 1) refused;
      the committed image written to PATH
  {"cmd": "boot", "ms": T}                           boot-loader phase after 191 (default 0)
  {"cmd": "comb_netconfig", "block": "<hex of 22>", "link_state": S, "restart_ms": T,
   "store": {"gw": "10.0.0.9"}, "fail_reads": [1]}
                                                     the combined port (32/33): its 22 stored
                                                     bytes, the link state, how long the device
                                                     stays silent after 33, fields it keeps
                                                     instead of those written, and which
                                                     read-backs after a 33 fail (1 = first)
  {"cmd": "payload_state"}                           everything the commands stored
"""

import functools
import gzip
import random
import struct
import time

from .capture import Capture
from .codec import crc32_mpeg2
from .fwupdate import FwUpdate

# Guard word in front of every request of 180-209. The real devices' value is not known to
# us: this is the program's own choice and must equal kFlashCommandGuard in
# device/commands/flash_commands.h.
FLASH_GUARD = 0x5AA5C33C

ERR_BAD_PARAMS = 0x1F4002C

# flash_fault modes:
#   memory_checksum   183 answers the true checksum XOR 1
#   read_corrupt      182 of offset 0 flips the low bit of its first byte
#   info_regions      200 reports regions that do not add up to the flash size
#   info_length       200 answers "length" bytes (cut or zero-padded)
#   memory_corrupt    the reserved memory gets one byte flipped before 183 reckons
#   flash_checksum    209 answers the true value XOR 1
#   reboot_silence    the device answers nothing for "ms" milliseconds after 191
FLASH_FAULTS = ('memory_checksum', 'read_corrupt', 'info_regions', 'info_length',
                'memory_corrupt', 'flash_checksum', 'reboot_silence')

TAGGED_CODES = range(1000, 1100)

DEFAULT_EPG_INFO = [0, 1, 0x00020001, 0, 0x100000, 0x400000, 0x10000, 64, 40, 1000, 2000]

EPG_DEFAULT_TEXT = (b'epg_runned_params={\n flags=1\n pf_t=500\n sh_near_t=8000\n'
                    b' sh_far_t=20000\n sh_near4_d=2\n sh_far4_d=0\n sh_trunc_mode=0\n}\n')

MUXER_DEFAULT_TEXT = b'muxer_settings={\n out_rate=38000000\n}\n'


def crc(data, start=0xFFFFFFFF):
    """CRC-32/MPEG-2 continued from start (the register value; crcmod continues from it)."""
    return crc32_mpeg2(bytes(data), start)


def bitmap(pids, base, size):
    out = bytearray(size)
    for p in pids:
        n = p - base
        if 0 <= n < size * 8:
            out[n // 8] |= 1 << (n % 8)
    return bytes(out)


@functools.lru_cache(maxsize=1)
def default_flash():
    # Made once: drawing the bytes one by one takes long enough that every reset paid for it,
    # and on a loaded machine a reset then outlasted a test's waits.
    return bytes(random.Random(7).getrandbits(8) for _ in range(20 * 4096))


class Payloads:
    """The state behind the commands of one device."""

    def __init__(self, dev):
        self.dev = dev
        self.flash = b''
        self.set_flash(default_flash())
        self.memory = bytearray()
        self.flash_access = False
        self.flash_faults = {}
        self.reply_lengths = {}
        self.muxer_clock = struct.pack('>IIbb', 730486 + 4000, 3600000, 2, 0)
        self.device_clock = struct.pack('>HBBBBBi', 2012, 3, 4, 7, 0, 0, 10800000)
        self.stream_ports = {}
        self.link_states = {}
        self.tagged = {}
        self.muxer_settings = gzip.compress(MUXER_DEFAULT_TEXT)
        self.muxer_services = b''
        self.scan = None                     # (input, half) of the last 86
        self.pids = [0, 16, 17, 0x100, 0x1FFF - 1]
        self.pid_capacity = 32
        self.filters = b''
        self.pid_set_302 = b''
        self.signal = {}
        self.value400 = 0x12345678
        self.capture = Capture()
        self.epg_info = list(DEFAULT_EPG_INFO)
        self.epg_image = bytearray()
        self.epg_blocks = []
        self.epg_settings = gzip.compress(EPG_DEFAULT_TEXT)
        self.epg_commits = 0
        self.epg_restarts = 0
        self.epg_pids = [16, 23]
        self.epg_strict = False
        self.epg_fail_block = 0
        self.epg_commit_file = None
        self.boot_ms = 0
        mac = bytes([dev.hardware_type >> 8 & 0xFF, dev.hardware_type & 0xFF]) + \
            struct.pack('>I', dev.serial)
        self.comb = bytes([1, 0]) + mac + bytes([192, 168, 0, 100 + dev.serial % 100]) + \
            bytes([255, 255, 255, 0, 192, 168, 0, 1]) + struct.pack('>H', 31145)
        self.comb_link_state = 4
        self.comb_restart_ms = 0
        self.comb_store = {}
        self.comb_fail_reads = set()
        self.comb_reads = None              # reads since the last 33
        self.silent_until = None
        self.boot_until = None
        self.boot_held = False
        self.fw = FwUpdate(dev)

    # -- flash image ------------------------------------------------------------------
    def set_flash(self, data):
        self.flash = bytes(data)

    def flash_info(self):
        size = len(self.flash)
        if size and size % 4096 == 0:
            regions = [(size // 4096, 4096)]
        else:
            regions = [(size, 1)] if size else []
        if 'info_regions' in self.flash_faults and regions:
            regions = [(regions[0][0], regions[0][1] + 1)]
        sectors = sum(r[0] for r in regions)
        out = struct.pack('>IIIHH', size, sectors, 0, 0x00C2, 0x2017)
        out += b'SIM-FLASH'.ljust(32, b'\0') + b'devsim'.ljust(32, b'\0')
        out += struct.pack('>I', len(regions))
        for i in range(16):
            out += struct.pack('>II', *(regions[i] if i < len(regions) else (0, 0)))
        assert len(out) == 212
        f = self.flash_faults.get('info_length')
        if f is not None:
            n = int(f.get('length', 212))
            out = out[:n].ljust(n, b'\0')
        return out

    # -- boot-loader phase ------------------------------------------------------------
    def tick(self):
        if self.boot_until is not None and not self.boot_held and \
                time.monotonic() >= self.boot_until:
            self.boot_until = None
            self.dev.application = True

    def on_cancel_boot(self):
        if self.boot_until is not None and time.monotonic() < self.boot_until:
            self.boot_held = True

    # -- dispatch ---------------------------------------------------------------------
    def install(self, commands):
        table = {
            15: self.c15, 16: self.c16, 19: self.c19, 20: self.c20, 21: self.c21, 22: self.c22,
            23: self.c23, 24: self.c24, 32: self.c32, 33: self.c33, 81: self.c81, 85: self.c85, 86: self.c86, 87: self.c87,
            300: self.c300, 301: self.c301, 302: self.c302, 303: self.ok, 304: self.c304,
            305: self.ok, 306: self.c306, 400: self.c400,
            500: self.c500, 501: self.c501, 503: self.c503, 504: self.c504, 505: self.c505,
            506: self.c506, 507: self.c507,
        }
        for code, h in ((180, self.c180), (181, self.c181), (182, self.c182),
                        (183, self.c183), (190, self.f_ok), (191, self.c191),
                        (200, self.c200), (201, self.c201), (202, self.c202), (203, self.c203),
                        (205, self.f_ok), (206, self.c206), (207, self.c207), (208, self.c208),
                        (209, self.c209)):
            table[code] = self.guarded(h)
        self.fw.install(table, self.guarded)
        for code in TAGGED_CODES:
            table[code] = self.c_tagged
        # With a stream on some input the capture model answers these instead.
        for code in (86, 87, 300, 301, 302, 303, 304, 306, 400, 88, 89):
            table[code] = self.captured(code, table.get(code))
        for code, h in table.items():
            commands[code] = self.sized(code, h)

    def sized(self, code, handler):
        def run(r, data, pkt):
            out = handler(r, data, pkt)
            n = self.reply_lengths.get(code)
            if n is not None:
                for x in out:
                    if x.status == 0:
                        x.data = bytes(x.data)[:n].ljust(n, b'\0')
            return out
        return run

    def captured(self, code, builtin):
        own = getattr(self.capture, 'c%d' % code)

        def run(r, data, pkt):
            if self.capture.active:
                return own(r, bytes(data))
            if builtin is None:
                return self.bad(r, 'no stream')
            return builtin(r, data, pkt)
        return run

    def guarded(self, handler):
        def run(r, data, pkt):
            if len(data) < 4 or struct.unpack('>I', data[:4])[0] != FLASH_GUARD:
                r.status = ERR_BAD_PARAMS
                r.data = b'guard word missing'
                return [r]
            return handler(r, data[4:], pkt)
        return run

    @staticmethod
    def fields(data, n):
        if len(data) < 4 * n:
            raise ValueError('short request')
        return struct.unpack('>%dI' % n, data[:4 * n])

    def bad(self, r, text='bad parameters'):
        r.status = ERR_BAD_PARAMS
        r.data = text.encode()
        return [r]

    def ok(self, r, data, pkt):
        return [r]

    f_ok = ok

    # -- clocks -----------------------------------------------------------------------
    def c19(self, r, data, pkt):
        r.data = self.muxer_clock
        return [r]

    def c20(self, r, data, pkt):
        if len(data) != 10:
            return self.bad(r)
        self.muxer_clock = bytes(data)
        return [r]

    def c21(self, r, data, pkt):
        r.data = self.device_clock
        return [r]

    def c22(self, r, data, pkt):
        if len(data) != 11:
            return self.bad(r)
        self.device_clock = bytes(data)
        return [r]

    # -- multiplexer settings and programme list --------------------------------------
    def c15(self, r, data, pkt):
        r.data = self.muxer_settings
        return [r]

    def c16(self, r, data, pkt):
        self.muxer_settings = bytes(data)
        return [r]

    def c81(self, r, data, pkt):
        if not data:
            return self.bad(r)
        self.muxer_services = bytes(data)
        return [r]

    def c85(self, r, data, pkt):
        r.data = self.muxer_services
        return [r]

    # -- streaming data ports ---------------------------------------------------------
    def c23(self, r, data, pkt):
        if len(data) != 1:
            return self.bad(r)
        port = data[0]
        icmp, link, mac, ip, mask = self.stream_ports.get(
            port, (1, 0, bytes([0, 0x25]) + struct.pack('>I', self.dev.serial),
                   bytes([192, 168, 1, 100 + self.dev.serial % 100]), bytes([255, 255, 255, 0])))
        r.data = bytes([icmp & 1, link]) + mac + ip + mask + \
            bytes([self.link_states.get(port, 0)])
        return [r]

    def c24(self, r, data, pkt):
        if len(data) != 17:
            return self.bad(r)
        self.stream_ports[data[0]] = (data[1], data[2], bytes(data[3:9]), bytes(data[9:13]),
                                      bytes(data[13:17]))
        return [r]

    # -- combined port ----------------------------------------------------------------
    def silent(self):
        """True while the network module restarts after a 33."""
        if self.silent_until is None:
            return False
        if time.monotonic() < self.silent_until:
            return True
        self.silent_until = None
        return False

    def c32(self, r, data, pkt):
        if self.comb_reads is not None:
            self.comb_reads += 1
            if self.comb_reads in self.comb_fail_reads:
                r.status = ERR_BAD_PARAMS
                r.data = b'read-back refused'
                return [r]
        r.data = self.comb + bytes([self.comb_link_state])
        return [r]

    def c33(self, r, data, pkt):
        if len(data) != 22:
            return self.bad(r)
        block = bytearray(data)
        offsets = {'mac': (2, 6), 'ip': (8, 4), 'mask': (12, 4), 'gw': (16, 4), 'port': (20, 2)}
        for k, v in self.comb_store.items():
            at, n = offsets[k]
            if k == 'mac':
                b = bytes(int(x, 16) for x in v.replace('-', ':').split(':'))
            elif k == 'port':
                b = struct.pack('>H', int(v))
            else:
                b = bytes(int(x) for x in v.split('.'))
            block[at:at + n] = b
        self.comb = bytes(block)
        self.comb_reads = 0
        if self.comb_restart_ms > 0:
            self.silent_until = time.monotonic() + self.comb_restart_ms / 1000.0
        return [r]

    # -- PID scan ---------------------------------------------------------------------
    def c86(self, r, data, pkt):
        if len(data) != 2 or data[1] > 1:
            return self.bad(r)
        self.scan = (data[0], data[1])
        return [r]

    def c87(self, r, data, pkt):
        half = self.scan[1] if self.scan else 0
        r.data = gzip.compress(bitmap(self.pids, 4096 * half, 512))
        return [r]

    # -- tagged parameter blocks ------------------------------------------------------
    def c_tagged(self, r, data, pkt):
        if data:
            if len(data) < 4 or (len(data) - 4) % 6:
                return self.bad(r)
            self.tagged[pkt_code(r)] = bytes(data[4:])
            return [r]
        r.data = self.tagged.get(pkt_code(r), b'')
        return [r]

    # -- stream capture ---------------------------------------------------------------
    def c300(self, r, data, pkt):
        (limit,) = self.fields(data, 1)
        wanted = [struct.unpack('>HH', self.filters[i:i + 4])[1]
                  for i in range(0, len(self.filters), 4)]
        recs = b''
        for i, pid in enumerate(p for p in self.pids if p in wanted):
            if i >= limit:
                break
            pkt188 = bytes([0x47, 0x40 | (pid >> 8), pid & 0xFF, 0x10]) + bytes(184)
            # The capture time (here the record's index, in ms) first, as capture.py does.
            recs += struct.pack('>I', i) + pkt188
        r.data = struct.pack('>II', 1, 2) + recs
        return [r]

    def c301(self, r, data, pkt):
        if not data or len(data) % 4:
            return self.bad(r)
        self.filters = bytes(data)
        return [r]

    def c302(self, r, data, pkt):
        self.pid_set_302 = bytes(data)
        return [r]

    def c304(self, r, data, pkt):
        r.data = struct.pack('>H', self.pid_capacity)
        return [r]

    def c306(self, r, data, pkt):
        if len(data) != 2:
            return self.bad(r)
        r.data = bytes([self.signal.get(struct.unpack('>H', data)[0], 1)])
        return [r]

    def c400(self, r, data, pkt):
        r.data = struct.pack('>I', self.value400)
        return [r]

    # -- EPG --------------------------------------------------------------------------
    def c500(self, r, data, pkt):
        r.data = struct.pack('>11I', *self.epg_info)
        return [r]

    def c501(self, r, data, pkt):
        offset, last, n = self.fields(data, 3)
        block = data[12:]
        if len(block) != n:
            return self.bad(r)
        # A strict device's load starts at offset 0 and goes on without gaps, in blocks of at
        # most 4096 bytes.
        if self.epg_strict and (not 1 <= n <= 4096 or offset > len(self.epg_image)):
            return self.bad(r)
        if self.epg_strict and offset == 0:
            self.epg_image = bytearray()
            self.epg_blocks = []
        if self.epg_fail_block and len(self.epg_blocks) + 1 == self.epg_fail_block:
            return self.bad(r, 'block refused')
        self.epg_blocks.append((offset, last, n))
        end = offset + n
        if len(self.epg_image) < end:
            self.epg_image.extend(bytes(end - len(self.epg_image)))
        self.epg_image[offset:end] = block
        return [r]

    def c503(self, r, data, pkt):
        if not data or len(data) > 4090:
            return self.bad(r)
        self.epg_settings = bytes(data)
        return [r]

    def c504(self, r, data, pkt):
        r.data = self.epg_settings
        return [r]

    def c505(self, r, data, pkt):
        self.epg_commits += 1
        if self.epg_commit_file:
            with open(self.epg_commit_file, 'wb') as f:
                f.write(bytes(self.epg_image))
        return [r]

    def c506(self, r, data, pkt):
        self.epg_restarts += 1
        return [r]

    def c507(self, r, data, pkt):
        r.data = gzip.compress(bitmap(self.epg_pids, 0, 8192))
        return [r]

    # -- memory, flash, restart (after the guard word) --------------------------------
    def c180(self, r, data, pkt):
        (size,) = self.fields(data, 1)
        self.memory = bytearray(size)
        r.data = struct.pack('>I', size)
        return [r]

    def c181(self, r, data, pkt):
        (offset,) = self.fields(data, 1)
        block = data[4:]
        if offset + len(block) > len(self.memory):
            return self.bad(r, 'outside the reserved memory')
        self.memory[offset:offset + len(block)] = block
        return [r]

    def c182(self, r, data, pkt):
        offset, n = self.fields(data, 2)
        if offset + n > len(self.memory):
            return self.bad(r, 'outside the reserved memory')
        out = bytearray(self.memory[offset:offset + n])
        if 'read_corrupt' in self.flash_faults and offset == 0 and out:
            out[0] ^= 1
        r.data = bytes(out)
        return [r]

    def c183(self, r, data, pkt):
        offset, n = self.fields(data, 2)
        if 'memory_corrupt' in self.flash_faults and self.memory:
            self.memory[len(self.memory) // 2] ^= 0x10
        v = crc(self.memory[offset:offset + n])
        if 'memory_checksum' in self.flash_faults:
            v ^= 1
        r.data = struct.pack('>I', v)
        return [r]

    def c191(self, r, data, pkt):
        f = self.flash_faults.get('reboot_silence')
        if f is not None:
            self.silent_until = time.monotonic() + float(f.get('ms', 1000)) / 1000.0
        if self.boot_ms > 0:
            self.dev.application = False
            self.boot_held = False
            self.boot_until = time.monotonic() + self.boot_ms / 1000.0
        return [r]

    def c200(self, r, data, pkt):
        r.data = self.flash_info()
        return [r]

    def c201(self, r, data, pkt):
        src, dst, n = self.fields(data, 3)
        if src + n > len(self.flash) or dst + n > len(self.memory):
            return self.bad(r, 'outside flash or memory')
        self.memory[dst:dst + n] = self.flash[src:src + n]
        return [r]

    def c202(self, r, data, pkt):
        checksum, foff, moff, n, flag = self.fields(data, 5)
        if foff + n > len(self.flash) or moff + n > len(self.memory):
            return self.bad(r, 'outside flash or memory')
        part = bytes(self.memory[moff:moff + n])
        if crc(part) != checksum:
            return self.bad(r, 'checksum')
        self.flash = self.flash[:foff] + part + self.flash[foff + n:]
        return [r]

    def c203(self, r, data, pkt):
        offset, n = self.fields(data, 2)
        r.data = self.flash[offset:offset + n]
        return [r]

    def c206(self, r, data, pkt):
        offset, n = self.fields(data, 2)
        r.data = struct.pack('>I', crc(self.flash[offset:offset + n]))
        return [r]

    def c207(self, r, data, pkt):
        self.flash_access = True
        return [r]

    def c208(self, r, data, pkt):
        self.flash_access = False
        return [r]

    def c209(self, r, data, pkt):
        offset, n, running = self.fields(data, 3)
        v = crc(self.flash[offset:offset + n], running)
        if 'flash_checksum' in self.flash_faults:
            v ^= 1
        r.data = struct.pack('>I', v)
        return [r]

    # -- control ----------------------------------------------------------------------
    def control(self, req):
        cmd = req['cmd']
        out = self.fw.control(req)
        if out is not None:
            return out
        if cmd == 'flash':
            if 'data' in req:
                self.set_flash(bytes.fromhex(req['data']))
            elif 'size' in req:
                rnd = random.Random(int(req.get('seed', 7)))
                self.set_flash(bytes(rnd.getrandbits(8) for _ in range(int(req['size']))))
            return {'size': len(self.flash), 'crc': crc(self.flash),
                    'access': self.flash_access, 'memory_size': len(self.memory),
                    'data': self.flash.hex() if req.get('dump') else None}
        if cmd == 'flash_fault':
            mode = req.get('mode')
            if mode is None:
                self.flash_faults.clear()
            elif mode not in FLASH_FAULTS:
                raise ValueError('unknown flash fault %r' % mode)
            else:
                self.flash_faults[mode] = req
            return {'flash_faults': sorted(self.flash_faults)}
        if cmd == 'reply_length':
            code, n = int(req['code']), int(req['length'])
            if n < 0:
                self.reply_lengths.pop(code, None)
            else:
                self.reply_lengths[code] = n
            return {}
        if cmd == 'clock':
            if 'muxer' in req:
                self.muxer_clock = bytes.fromhex(req['muxer'])
            if 'device' in req:
                self.device_clock = bytes.fromhex(req['device'])
            return {'muxer': self.muxer_clock.hex(), 'device': self.device_clock.hex()}
        if cmd == 'stream_port':
            self.link_states[int(req['port'])] = int(req.get('link_state', 0))
            return {}
        if cmd == 'pids':
            self.pids = [int(p) for p in req['pids']]
            return {}
        if cmd == 'epg':
            if 'info' in req:
                self.epg_info = [int(v) & 0xFFFFFFFF for v in req['info']]
            if 'pids' in req:
                self.epg_pids = [int(p) for p in req['pids']]
            if 'strict' in req:
                self.epg_strict = bool(req['strict'])
            if 'fail_block' in req:
                self.epg_fail_block = int(req['fail_block'])
            if 'commit_file' in req:
                self.epg_commit_file = req['commit_file']
            return {}
        if cmd == 'boot':
            self.boot_ms = float(req.get('ms', 0))
            return {}
        if cmd == 'comb_netconfig':
            if 'block' in req:
                self.comb = bytes.fromhex(req['block'])
            if 'link_state' in req:
                self.comb_link_state = int(req['link_state'])
            if 'restart_ms' in req:
                self.comb_restart_ms = float(req['restart_ms'])
            if 'store' in req:
                self.comb_store = dict(req['store'] or {})
            if 'fail_reads' in req:
                self.comb_fail_reads = set(int(x) for x in req['fail_reads'])
            return {'block': self.comb.hex(), 'link_state': self.comb_link_state}
        if cmd == 'capture':
            return self.capture.control(req)
        if cmd == 'capture_state':
            return self.capture.state()
        if cmd == 'payload_state':
            self.tick()
            return {
                'muxer_clock': self.muxer_clock.hex(), 'device_clock': self.device_clock.hex(),
                'stream_ports': {str(k): [v[0], v[1], v[2].hex(), v[3].hex(), v[4].hex()]
                                 for k, v in self.stream_ports.items()},
                'tagged': {str(k): v.hex() for k, v in self.tagged.items()},
                'muxer_settings': self.muxer_settings.hex(),
                'muxer_services': self.muxer_services.hex(),
                'scan': list(self.scan) if self.scan else None,
                'filters': self.filters.hex(), 'pid_set_302': self.pid_set_302.hex(),
                'epg_image': bytes(self.epg_image).hex(), 'epg_blocks': self.epg_blocks,
                'epg_settings': self.epg_settings.hex(), 'epg_commits': self.epg_commits,
                'epg_restarts': self.epg_restarts, 'flash_access': self.flash_access,
                'memory_size': len(self.memory), 'application': self.dev.application,
                'boot_held': self.boot_held,
            }
        return None


def pkt_code(r):
    return r.code
