#!/usr/bin/python3
"""Writes the seed corpus of fuzz_device_pcfg: master configuration files as the program saves
them (BOM, CR LF lines, one gzip member) and as plain tree text, with boards with and without
serial numbers, groups, aliases, connection parameters, and the records a file may hold that
the reader drops. Run from the repository root:
    /usr/bin/python3 tests/fuzz/make_corpus_device_pcfg.py"""
import gzip
import os

out = os.path.join(os.path.dirname(__file__), 'corpus', 'device_pcfg')
os.makedirs(out, exist_ok=True)


def port(n, kind, serial=None, alias=None, group=None, item=None, params=None):
    lines = ['%d={' % n, ' type=%s' % kind]
    if serial is not None:
        lines.append(' serial=%s' % serial)
    if alias is not None:
        lines.append(" alias='%s'" % alias)
    if group is not None:
        lines.append(' group=%s' % group)
    if item is not None:
        lines.append(' item=%s' % item)
    if params is not None:
        lines.append(' io_params={ ' + ' '.join('%s=%s' % kv for kv in params) + ' }')
    return '\n'.join(lines) + '\n}\n'


def brd(n, rate=9600):
    return [('io_type', 'rs232_brd'), ('port', str(n)), ('rate', str(rate))]


def as_written(text):
    return gzip.compress(b'\xef\xbb\xbf' + text.replace('\n', '\r\n').encode(), mtime=0)


six = (port(0, 'tuner-oem', params=brd(0)) +
       port(1, 'modulator-dvb-s2', serial=4000, alias='Rack 1 / Мод', group=2, item=7,
            params=brd(1, 115200)) +
       port(3, 'tuner-oem', group=2, item=8, params=brd(3, 57600)) +
       port(5, 'modulator-dvb-s2', serial=31, params=[('io_type', 'rs232_brd'), ('port', '5')]))
dropped = (port(0, "'Незарегистрированный тип: 1234'", params=brd(0)) +
           port(1, 'modulator-dvb-s2') +
           port(2, 'modulator-dvb-s2', serial='4294968530') +
           port(3, 'modulator-dvb-s2', serial='abc') +
           port(4, 'tuner-oem', group=9, item=300) +
           port(4, 'tuner-oem', alias='second wins') +
           'x={ type=tuner-oem }\n-1={ type=tuner-oem }\n' +
           port(40, 'tuner-oem', params=brd(40)))
seeds = {
    'six_ports.pcfg': as_written(six),
    'six_ports_plain.pcfg': six.encode(),
    'dropped_records.pcfg': dropped.encode(),
    'long_alias.pcfg': as_written(port(2, 'tuner-oem', alias='a' * 5000, params=brd(2))),
    # Names that no node can carry once their white space is simplified: left out on load.
    'unsavable_names.pcfg': b'0={type=tuner-oem io_params={t\vt=5 u\x0cu=6 a%20b=7 c%2Ed=8}}\n',
}
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
