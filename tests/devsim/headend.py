"""A simulated head-end: every device kind in a network namespace of its own, all joined by a
bridge to the program's namespace, so the program's own search finds them as it finds real
devices. Run as root (Debian's /usr/bin/python3, PYTHONPATH=tests):

    python3 -m devsim.headend [--program PATH] [--keep] [--exec KIND JSON]... [-- ARGS]

Everything lives in namespaces the launcher makes (hek-try-<pid>-*): a bridge namespace with
the bridge, one namespace for the program and one per device, each joined to the bridge by a
veth pair, with addresses of the benchmarking range 198.18.0.0/15 that is never routed.
Nothing is made on or sent through the machine's own interfaces.

--program PATH starts PATH (with ARGS) in the program's namespace, with a settings folder of
the trial's own as its home; when it ends, so does the head-end. Without it the launcher waits
until stdin ends or a signal comes (the tests drive it this way). Either way every simulator
runs with a lifetime (--lifetime seconds, `timeout` around it) and ends when the launcher
does; on the way out no namespace, process or file of the trial is left (--keep keeps the
trial folder). --exec KIND JSON gives that kind's simulator a control line at start (a fault
mode, a delay...); KIND is the hardware type of a kind in KINDS. --verbose KIND logs its
traffic. --json prints one JSON line per event instead of the text for people.

The trial folder: home/ (the program's settings, ~/.hek and ~/.config), streams/ (the
transport streams ffmpeg makes at start, with an EIT added to one), epg/tv_utf8.xml (XMLTV of
the EPG tests' generator) and logs/ (each simulator's output).
"""

import argparse
import datetime as dt
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

from support import ts_build

PREFIX = 'hek-try-'
NET = '198.18.69.'
PC_HOST = 1
MASK = '255.255.255.0'
UDP_PORT = 31144
TCP_PORT = 31145
TESTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
XMLTV_GEN = os.path.join(TESTS, 'epg', 'xmltv_gen.py')
PYTHON = '/usr/bin/python3'
# A simulator that prints no port line within this many seconds is taken as failed; only a
# failing start ever waits this long, so it is generous for a loaded machine.
START_TIMEOUT_S = 120

# Each kind: its hardware type (the key of --exec), family, serial, firmware the program
# accepts, the last byte of its address, whether the program reaches it by TCP, the name the
# program lists it under, and the boards behind its ports (port, type, serial or 0, name).
KINDS = [
    dict(type=65, family='muxer', serial=16501, firmware=0x20416, host=65, tcp=True,
         name='Мультиплексор 8-ASI', inputs=['first', 'second', None, 'third']),
    dict(type=66, family='muxer', serial=16601, firmware=0x20416, host=66, tcp=True,
         name='Мультиплексор 8-ASI', inputs=['second', 'third']),
    dict(type=193, family='streamer', serial=11931, firmware=0x2050E, host=93, tcp=True,
         name='Стример 10-входовый', inputs=['first', 'second', 'third']),
    dict(type=385, family='control', serial=13851, firmware=0x10302, host=85, tcp=True,
         name='Плата управления 6-портовая',
         boards=[(0, 577, 0, 'Модулятор DVB-S/S2/T (OEM)'),
                 (1, 769, 0, 'Модулятор DVB-S/S2 Korvane (OEM)'),
                 (2, 641, 0, 'Тюнер DVB-S/S2 двухканальный (OEM)'),
                 (3, 961, 0, 'Тюнер DVB-S/S2 одноканальный (OEM)'),
                 (4, 897, 18971, 'Модулятор DVB-S/S2/T Qir (OEM)')]),
    dict(type=322, family='ipboard', serial=13221, firmware=0x10004, host=22, tcp=True,
         name='Плата IP входа Master/Slave (OEM)',
         boards=[(0, 321, 13211, 'Плата IP входа Slave (OEM)')]),
    dict(type=1089, family='ipboard', serial=10891, firmware=0x10000, host=89, tcp=True,
         name='Плата IP входа Q40 (OEM)'),
    dict(type=705, family='ipboard', serial=17051, firmware=0x10003, host=75, tcp=True,
         name='Плата IP выхода (OEM)'),
    dict(type=1345, family='tesk', serial=13451, firmware=0x10100, host=45, tcp=False,
         name='Unit control board',
         boards=[(0, 1473, 13452, 'RF output board V-63'),
                 (1, 1409, 13453, 'Sweep oscillator V-63')]),
]

# The streams the inputs play: (transport stream id, [(service id, name, provider)], EIT).
STREAMS = {
    'first': (0x11, [(0x101, 'Первый тестовый', 'Тест-ТВ'), (0x102, 'Second Test', 'Test TV')],
              True),
    'second': (0x12, [(0x201, 'News One', 'Latin Provider'), (0x202, 'Новости', 'Латиница')],
               False),
    'third': (0x13, [(0x301, 'Культура', 'Тест-ТВ')], False),
}
IP_STREAM = {'cmd': 'ip_stream', 'port': 0, 'rate': 20000000, 'ppf': 7, 'protocol': 1}


def kind_of(key):
    for k in KINDS:
        if str(k['type']) == str(key):
            return k
    raise SystemExit('headend: no kind %s (kinds: %s)' % (key, ', '.join(str(k['type']) for k in KINDS)))


def address(kind):
    return NET + str(kind['host'])


def combined(kind):
    """The IP boards, whose network module answers both transports on one port."""
    return kind['family'] == 'ipboard'


def tcp_port(kind):
    return UDP_PORT if combined(kind) else TCP_PORT


# ---- streams ---------------------------------------------------------------------------------

def dvb_text(text):
    """Latin as it is, anything else in ISO/IEC 8859-5 (table 0x01)."""
    try:
        return text.encode('ascii')
    except UnicodeEncodeError:
        return b'\x01' + text.encode('iso8859-5')


def short_event(title, text):
    t, x = dvb_text(title), dvb_text(text)
    return ts_build.descriptor(0x4D, b'rus' + bytes([len(t)]) + t + bytes([len(x)]) + x)


def event(event_id, start, seconds, title, text):
    """An event's fixed fields up to its duration, and its short event descriptor."""
    mjd = (start.date() - dt.date(1858, 11, 17)).days
    bcd = ts_build._bcd
    hms = lambda s: bytes([bcd(s // 3600), bcd(s // 60 % 60), bcd(s % 60)])
    d = short_event(title, text)
    since = start.hour * 3600 + start.minute * 60 + start.second
    return struct.pack('>HH', event_id, mjd) + hms(since) + hms(seconds), d


def eit_sections(tsid, sid, now):
    """Present/following (0x4E) and a seven-day schedule (0x50, 0x51) of one service: events
    of three hours from today's midnight, one per segment, Cyrillic and Latin titles."""
    midnight = now.replace(hour=0, minute=0, second=0, microsecond=0)
    span = 3 * 3600
    events = []
    for n in range(7 * 8):
        start = midnight + dt.timedelta(seconds=n * span)
        title = ('Новости дня %d' % (n + 1)) if n % 2 == 0 else ('Morning Show %d' % (n + 1))
        text = 'Передача %04X/%d' % (sid, n + 1) if n % 2 == 0 else 'Programme %04X/%d' % (sid, n + 1)
        events.append(((sid & 0xFF) * 100 + n, start, title, text))

    def entries(evs, running_id=None):
        out = b''
        for eid, start, title, text in evs:
            head, d = event(eid, start, span, title, text)
            # Running (4) for the present event, not yet running (1) otherwise; free to air.
            status = 4 if eid == running_id else 1
            out += head + struct.pack('>H', (status << 13) | len(d)) + d
        return out

    def section(tid, sn, lsn, seg_last, last_tid, body):
        payload = struct.pack('>HHBB', tsid, 1, seg_last, last_tid) + body
        return ts_build.section(tid, sid, payload, sn=sn, lsn=lsn, private=1)

    current = int((now - midnight).total_seconds()) // span
    present, following = events[current], events[current + 1]
    out = [section(0x4E, 0, 1, 1, 0x4E, entries([present], present[0])),
           section(0x4E, 1, 1, 1, 0x4E, entries([following]))]
    # 32 segments of three hours per table; one section per segment.
    for table in (0, 1):
        segs = [n for n in range(len(events)) if n // 32 == table]
        lsn = (segs[-1] % 32) * 8
        for n in segs:
            sn = (n % 32) * 8
            out.append(section(0x50 + table, sn, lsn, sn, 0x51,
                               entries([events[n]], present[0])))
    return out


def add_eit(path, tsid, services):
    """Puts the EIT of the services on PID 0x12 in place of null packets spread over the file,
    so the stream keeps its rate and timing."""
    now = dt.datetime.now(dt.timezone.utc)
    secs = []
    for sid, _, _ in services:
        secs += eit_sections(tsid, sid, now)
    eit = ts_build.packets(0x12, secs)
    with open(path, 'rb') as f:
        data = bytearray(f.read())
    nulls = [i for i in range(0, len(data) - 187, 188)
             if data[i] == 0x47 and ((data[i + 1] & 0x1F) << 8 | data[i + 2]) == 0x1FFF]
    if len(nulls) < len(eit):
        raise SystemExit('headend: %s has room for %d EIT packets of %d' % (path, len(nulls), len(eit)))
    step = len(nulls) / len(eit)
    for n, pkt in enumerate(eit):
        i = nulls[int(n * step)]
        data[i:i + 188] = pkt
    with open(path, 'wb') as f:
        f.write(data)


def ffmpeg_args(path, tsid, services):
    args = ['ffmpeg', '-loglevel', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc=size=64x48:rate=5',
            '-f', 'lavfi', '-i', 'sine=frequency=1000', '-t', '2']
    for _ in services:
        args += ['-map', '0:v', '-map', '1:a']
    args += ['-c:v', 'mpeg2video', '-c:a', 'mp2', '-muxrate', '2000000',
             '-mpegts_transport_stream_id', str(tsid), '-mpegts_original_network_id', '1',
             '-mpegts_flags', 'nit']
    for n, (sid, name, provider) in enumerate(services):
        args += ['-program', 'program_num=%d:title=%s:st=%d:st=%d' % (sid, name, 2 * n, 2 * n + 1),
                 '-metadata:p:%d' % n, 'service_provider=' + provider]
    return args + ['-f', 'mpegts', path]


def make_streams(folder):
    os.makedirs(folder, exist_ok=True)
    procs = {}
    for key, (tsid, services, _) in STREAMS.items():
        path = os.path.join(folder, key + '.ts')
        procs[key] = (path, subprocess.Popen(ffmpeg_args(path, tsid, services),
                                             stdin=subprocess.DEVNULL))
    files = {}
    for key, (path, proc) in procs.items():
        if proc.wait() != 0 or not os.path.exists(path):
            raise SystemExit('headend: ffmpeg could not make %s' % path)
        tsid, services, with_eit = STREAMS[key]
        if with_eit:
            add_eit(path, tsid, services)
        files[key] = path
    return files


def make_xmltv(folder):
    if subprocess.call([PYTHON, XMLTV_GEN, 'fixture', folder, '--channels', '5', '--bare', '1']) != 0:
        raise SystemExit('headend: the XMLTV generator failed')
    return os.path.join(folder, 'tv_utf8.xml')


# ---- namespaces ------------------------------------------------------------------------------

def ip(*args, check=True):
    r = subprocess.run(['ip'] + list(args), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, text=True)
    if check and r.returncode != 0:
        raise RuntimeError('ip %s: %s' % (' '.join(args), r.stderr.strip()))
    return r.stdout


def namespaces():
    try:
        return sorted(os.listdir('/run/netns'))
    except FileNotFoundError:
        return []


def ns_pids(ns):
    return [int(p) for p in ip('netns', 'pids', ns, check=False).split()]


def kill_inside(ns):
    """Every process still in the namespace: asked, then made, to end."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        pids = ns_pids(ns)
        for pid in pids:
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + 5
        while ns_pids(ns) and time.monotonic() < deadline:
            time.sleep(0.05)
        if not ns_pids(ns):
            return


KEPT = '.kept'


def running(pid):
    """False for no such process and for one that ended but is not yet reaped (a zombie)."""
    try:
        with open('/proc/%s/stat' % pid) as f:
            return f.read().rpartition(')')[2].split()[0] != 'Z'
    except (OSError, IndexError):
        return False


def dead_launcher(name, sep):
    pid = name[len(PREFIX):].split(sep)[0]
    return name.startswith(PREFIX) and pid.isdigit() and not running(pid)


def remove_orphans(folder):
    """Namespaces and trial folders of launchers that died before their teardown ran (a
    folder kept on purpose stays)."""
    for ns in namespaces():
        if dead_launcher(ns, '-'):
            kill_inside(ns)
            ip('netns', 'delete', ns, check=False)
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if dead_launcher(name, '.') and not os.path.exists(os.path.join(path, KEPT)):
            shutil.rmtree(path, ignore_errors=True)


class HeadEnd:
    def __init__(self, args):
        self.args = args
        self.base = '%s%d-' % (PREFIX, os.getpid())
        self.bridge = self.base + 'br'
        self.pc = self.base + 'pc'
        self.made = []          # namespaces, in the order made
        self.sims = []          # (kind, Popen)
        self.program = None
        self.work = None
        self.down = False

    def say(self, text, **event):
        if self.args.json:
            sys.stdout.write(json.dumps(event, ensure_ascii=False) + '\n')
        elif text:
            sys.stdout.write(text + '\n')
        sys.stdout.flush()

    # -- network --
    def add_ns(self, name):
        ip('netns', 'add', name)
        self.made.append(name)
        ip('-n', name, 'link', 'set', 'lo', 'up')

    def join(self, name, port, cidr):
        # Made inside the bridge's namespace, the peer moved straight into its own: no name
        # ever meets the machine's interfaces.
        ip('-n', self.bridge, 'link', 'add', port, 'type', 'veth', 'peer', 'name', 'eth0',
           'netns', name)
        ip('-n', self.bridge, 'link', 'set', port, 'master', 'br0', 'up')
        ip('-n', name, 'addr', 'add', cidr, 'dev', 'eth0')
        ip('-n', name, 'link', 'set', 'eth0', 'up')

    def build_network(self):
        self.add_ns(self.bridge)
        ip('-n', self.bridge, 'link', 'add', 'br0', 'type', 'bridge')
        ip('-n', self.bridge, 'link', 'set', 'br0', 'up')
        self.add_ns(self.pc)
        self.join(self.pc, 'pc', '%s%d/24' % (NET, PC_HOST))
        for k in KINDS:
            ns = self.base + str(k['type'])
            self.add_ns(ns)
            self.join(ns, 'd%d' % k['type'], '%s/24' % address(k))

    # -- simulators --
    def control_lines(self, k, files):
        lines = [{'cmd': 'netconfig', 'ip': address(k), 'mask': MASK, 'gw': NET + str(PC_HOST),
                  'port': tcp_port(k) if k['tcp'] else UDP_PORT}]
        if combined(k):
            # The IP boards' network module: its address, and one port for both transports.
            quad = lambda a: bytes(int(x) for x in a.split('.'))
            block = (bytes([1, 4]) + bytes([0x01, 0x41]) + struct.pack('>I', k['serial'])
                     + quad(address(k)) + quad(MASK) + quad(NET + str(PC_HOST))
                     + struct.pack('>H', tcp_port(k)))
            lines.append({'cmd': 'comb_netconfig', 'block': block.hex()})
        if k['family'] in ('muxer', 'streamer'):
            lines.append({'cmd': 'inputs', 'files': [files[f] if f else None for f in k['inputs']]})
        if k['family'] == 'control':
            for port, kind, serial, _ in k['boards']:
                if serial:
                    lines.append({'cmd': 'port', 'port': port,
                                  'board': {'serial': serial, 'hardware_type': kind, 'firmware': 0x10006}})
                else:
                    lines.append({'cmd': 'port', 'port': port, 'model': kind})
        if k['type'] in (322, 1089):
            lines.append(IP_STREAM)
        if k['type'] == 322:
            for port, kind, serial, _ in k['boards']:
                lines.append({'cmd': 'port', 'port': port, 'board': {
                    'family': 'ipboard', 'serial': serial, 'hardware_type': kind, 'firmware': 0x10100}})
                lines.append({'cmd': 'board', 'port': port, 'request': IP_STREAM})
        if k['family'] == 'tesk':
            lines.append({'cmd': 'v2_network', 'ip': address(k), 'mask': MASK, 'gw': NET + str(PC_HOST)})
            rf, sweep = k['boards']
            lines.append({'cmd': 'v2_board', 'port': rf[0], 'board': {
                'serial': rf[2], 'kind': 1, 'rf': {'enable': 5, 'atten': 47, 'level': 300}}})
            lines.append({'cmd': 'v2_board', 'port': sweep[0], 'board': {
                'serial': sweep[2], 'kind': 2, 'sweep': {'freq': 950000, 'en': 1, 'range': 100,
                                                         'step': 50, 'time': 200, 'algo': 0}}})
        return [json.dumps(l, ensure_ascii=False) for l in lines]

    def start_sim(self, k, files, logs):
        extra = [j for key, j in self.args.exec or [] if str(key) == str(k['type'])]
        lines = self.control_lines(k, files) + extra
        cmd = ['ip', 'netns', 'exec', self.base + str(k['type']),
               'timeout', '--kill-after=5', str(self.args.lifetime),
               PYTHON, '-m', 'devsim', '--family', k['family'], '--bind', '0.0.0.0',
               '--serial', str(k['serial']), '--hardware-type', str(k['type']),
               '--firmware', hex(k['firmware']), '--udp-port', str(UDP_PORT),
               '--tcp-port', str(tcp_port(k) if k['tcp'] else -1)]
        if str(k['type']) in [str(v) for v in self.args.verbose or []]:
            cmd.append('--verbose')
        for line in lines:
            cmd += ['--exec', line]
        name = os.path.join(logs, str(k['type']))
        env = dict(os.environ, PYTHONPATH=TESTS, PYTHONDONTWRITEBYTECODE='1')
        # A session of its own: Ctrl-C reaches the program and the launcher, which then ends
        # the simulators in order. stdin is a pipe the launcher holds: when the launcher ends,
        # however it ends, the simulator reads the end of its control channel and quits.
        proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=open(name + '.out', 'wb'),
                                stderr=open(name + '.log', 'wb'), env=env, start_new_session=True)
        self.sims.append((k, proc, name + '.out', len(lines)))

    def wait_started(self):
        deadline = time.monotonic() + START_TIMEOUT_S
        for k, proc, out, count in self.sims:
            while True:
                with open(out, encoding='utf-8', errors='replace') as f:
                    answers = [json.loads(l) for l in f.read().splitlines() if l.strip()]
                if len(answers) >= 1 + count:
                    break
                if proc.poll() is not None or time.monotonic() > deadline:
                    raise RuntimeError('the simulator of %d did not start (see %s)'
                                       % (k['type'], out[:-4] + '.log'))
                time.sleep(0.05)
            refused = [a for a in answers[1:1 + count] if not a.get('ok')]
            if refused:
                raise RuntimeError('the simulator of %d refused a control line: %s'
                                   % (k['type'], refused[0].get('error')))

    # -- the whole --
    def up(self):
        folder = self.args.folder or tempfile.gettempdir()
        remove_orphans(folder)
        self.work = tempfile.mkdtemp(prefix=self.base[:-1] + '.', dir=folder)
        if self.args.keep:
            open(os.path.join(self.work, KEPT), 'w').close()
        logs = os.path.join(self.work, 'logs')
        home = os.path.join(self.work, 'home')
        os.makedirs(logs)
        os.makedirs(home)
        files = make_streams(os.path.join(self.work, 'streams'))
        self.xmltv = make_xmltv(os.path.join(self.work, 'epg'))
        self.build_network()
        for k in KINDS:
            self.start_sim(k, files, logs)
        self.wait_started()
        self.home = home

    def start_program(self, program, argv):
        env = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, '.config'))
        # The display's cookie stays where the user's home has it.
        if 'XAUTHORITY' not in os.environ and os.path.exists(os.path.expanduser('~/.Xauthority')):
            env['XAUTHORITY'] = os.path.expanduser('~/.Xauthority')
        self.program = subprocess.Popen(['ip', 'netns', 'exec', self.pc, program] + argv,
                                        env=env, cwd=self.home)
        # `ip` enters the namespace before it runs the program: the head-end is reported up once
        # the program stands inside it (or has ended), however slow a loaded machine is.
        inside = os.stat('/run/netns/' + self.pc).st_ino
        while self.program.poll() is None:
            try:
                if os.stat('/proc/%d/ns/net' % self.program.pid).st_ino == inside:
                    break
            except OSError:
                break
            time.sleep(0.01)

    def report(self):
        devices = []
        for k in KINDS:
            devices.append({'type': k['type'], 'serial': k['serial'], 'address': address(k),
                            'namespace': self.base + str(k['type']), 'name': k['name'],
                            'boards': [{'port': p, 'type': t, 'serial': s, 'name': n}
                                       for p, t, s, n in k.get('boards', [])]})
        text = ['The simulated head-end is up (network namespaces %s*):' % self.base]
        for d in devices:
            text.append('  %-5d %-36s serial %-6d %s' % (d['type'], d['name'], d['serial'], d['address']))
            for b in d['boards']:
                # Ports as the program numbers them, from 1.
                text.append('        port %d: %d %s%s' % (b['port'] + 1, b['type'], b['name'],
                                                        ' serial %d' % b['serial'] if b['serial'] else ''))
        text += ['XMLTV for the multiplexer\'s "EPG" tab: %s' % self.xmltv,
                 'Streams on the inputs: %s' % os.path.join(self.work, 'streams'),
                 'Trial folder (the program\'s settings in home/, logs in logs/): %s' % self.work,
                 ('It is kept afterwards (--keep).' if self.args.keep else
                  'It is removed, with the namespaces, when the program ends (--keep keeps it).')]
        self.say('\n'.join(text), event='ready', prefix=self.base, namespace=self.pc,
                 work=self.work, home=self.home, xmltv=self.xmltv, devices=devices,
                 pids=[p.pid for _, p, _, _ in self.sims],
                 program=self.program.pid if self.program else None)

    def teardown(self):
        if self.down:
            return
        self.down = True
        if self.program and self.program.poll() is None:
            self.program.terminate()
            try:
                self.program.wait(5)
            except subprocess.TimeoutExpired:
                self.program.kill()
                self.program.wait()
        for _, proc, _, _ in self.sims:
            try:
                proc.stdin.close()
            except OSError:
                pass
        deadline = time.monotonic() + 5
        for _, proc, _, _ in self.sims:
            try:
                proc.wait(max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                proc.wait()
        for ns in reversed(self.made):
            kill_inside(ns)
            ip('netns', 'delete', ns, check=False)
        if self.work and not self.args.keep:
            shutil.rmtree(self.work, ignore_errors=True)
        left = [ns for ns in namespaces() if ns.startswith(self.base)]
        self.say('The head-end is down.' if not left else
                 'headend: namespaces left: ' + ' '.join(left),
                 event='down', prefix=self.base, left=left,
                 kept=self.work if self.args.keep else None)


def main(argv=None):
    argv = sys.argv[1:] if argv is None else argv
    program_args = []
    if '--' in argv:
        cut = argv.index('--')
        argv, program_args = argv[:cut], argv[cut + 1:]
    p = argparse.ArgumentParser(prog='python3 -m devsim.headend',
                                description='The simulated head-end in network namespaces (root).')
    p.add_argument('--program', help='the program to start in its namespace')
    p.add_argument('--keep', action='store_true', help='keep the trial folder afterwards')
    p.add_argument('--exec', nargs=2, action='append', metavar=('KIND', 'JSON'),
                   help='a control line for the simulator of that hardware type (repeatable)')
    p.add_argument('--verbose', action='append', metavar='KIND',
                   help="log that kind's traffic in its log file (repeatable)")
    p.add_argument('--lifetime', type=int, default=12 * 3600,
                   help='seconds after which every simulator ends anyway')
    p.add_argument('--folder', default=None, help='where the trial folder is made (default /tmp)')
    p.add_argument('--json', action='store_true', help='JSON lines instead of text')
    args = p.parse_args(argv)
    for key, line in args.exec or []:
        kind_of(key)
        try:
            json.loads(line)
        except ValueError as e:
            p.error('--exec %s: not JSON: %s' % (key, e))
    for key in args.verbose or []:
        kind_of(key)
    if os.geteuid() != 0:
        sys.stderr.write('headend: needs root (it makes network namespaces)\n')
        return 2

    he = HeadEnd(args)
    ending = []

    def on_signal(signum, frame):
        ending.append(signum)
        raise KeyboardInterrupt

    for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(s, on_signal)
    code = 0
    try:
        he.up()
        if args.program:
            he.start_program(args.program, program_args)
        he.report()
        if he.program:
            code = he.program.wait()
        else:
            while sys.stdin.buffer.read(4096):
                pass
    except KeyboardInterrupt:
        code = 130
    except (RuntimeError, OSError) as e:
        sys.stderr.write('headend: %s\n' % e)
        code = 1
    finally:
        # A second signal during the teardown must not cut it short.
        for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            signal.signal(s, signal.SIG_IGN)
        he.teardown()
    return code


if __name__ == '__main__':
    sys.exit(main())
