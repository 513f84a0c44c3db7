#!/usr/bin/python3
"""Writes seeds of fuzz_output_tree: streamer output trees in tree text that hold every node kind
of the output tree (output streams of each protocol, programmes with SDT, PMT and stream
descriptors, the tables with CAT, NIT actual and other, transponders and TOT, unmapped PIDs),
besides the hand-written streams.txt. Run from the repository root:
    /usr/bin/python3 tests/fuzz/make_corpus_output_tree.py"""
import os

out = os.path.join(os.path.dirname(__file__), 'corpus', 'output_tree')
os.makedirs(out, exist_ok=True)

TABLES = ('pat', 'pmt', 'sdt_actual', 'tdt', 'tot', 'cat', 'nit_actual', 'nit_other')


def table_parm(vn=0):
    return 'table_parm={ ' + ' '.join(
        '%s={ en=1 cycle_tm=%d vn=%d }' % (t, 100 + 50 * i, (vn + i) % 33)
        for i, t in enumerate(TABLES)) + ' }'


def raw(tag, payload):
    return (bytes([tag, len(payload)]) + payload).hex().upper()


def desc(raw_hex, ipid=None, inp=None):
    s = 'desc={ raw=0x' + raw_hex
    if ipid is not None:
        s += ' ipid=0x%X' % ipid
    if inp is not None:
        s += ' in=%d' % inp
    return s + ' }'


def stream(tp, pid, inp, ipid, uf, descs=()):
    s = 'sm={ uf=0x%x tp=%d pid=0x%x in=%d ipid=0x%x' % (uf, tp, pid, inp, ipid)
    if descs:
        s += ' pmt_d={ ' + ' '.join(descs) + ' }'
    return s + ' }'


def programme(pn, inp, name, uf=7, sdt=(), pmt=(), streams=(), extra=''):
    s = ('serv={ in=%d ipcr_p=0x%x ipmt_p=0x%x ipn=0x%x pcr_p=0x%x pmt_p=0x%x pmt_vn=0x%x '
         'pn=0x%x %suf=0x%x utf8_src_name=\'%s\'' %
         (inp, 0x100 + pn, 0x1000 + pn, pn, 0x200 + pn, 0x1100 + pn, pn % 32, pn, extra, uf,
          name))
    if sdt:
        s += ' sdt_d={ uf=0x80000000 ' + ' '.join(sdt) + ' }'
    if pmt:
        s += ' pmt_d={ ' + ' '.join(pmt) + ' }'
    if streams:
        s += ' streams={ uf=0x80000000 ' + ' '.join(streams) + ' }'
    return s + ' }'


def tables():
    return ('tables={ uf=0x80000000 '
            'cat={ cat_d={ uf=0x80000000 ' + desc(raw(0x09, bytes.fromhex('0B00E100')), 0x100, 0) +
            ' ' + desc(raw(0x09, bytes.fromhex('0500E2000102'))) + ' } } '
            'nit_ts={ uf=0x80000000 '
            'nit_actual={ net_id=0x3001 uf=0x80000000 d_list={ ' + desc(raw(0x40, b'Net1')) + ' '
            + desc(raw(0x4A, bytes.fromhex('00010002000100'))) + ' } '
            'nit_transponders={ uf=0x80000000 '
            'nit_trsp={ ts_id=0x1 org_net_id=0x20 uf=0x80000000 d_list={ ' +
            desc(raw(0x41, bytes.fromhex('00010100020C'))) + ' ' +
            desc(raw(0x5A, bytes.fromhex('02FAF0801F81FFFFFFFFFF'))) + ' } } '
            'nit_trsp={ ts_id=0x2 } } } '
            'nit_other={ net_id=0x3002 d_list={ ' + desc(raw(0x40, b'ABC')) + ' } '
            'nit_transponders={ nit_trsp={ ts_id=0x10 org_net_id=0x21 } } } } '
            'tot={ uf=0x80000000 ' +
            desc(raw(0x58, bytes.fromhex('525553020300D79D1230000400'))) + ' } }')


def ex_pids():
    return ('ex_pids={ uf=0x80000000 '
            'ex_pidpair={ in=0 ipid=0x20 pid=0x21 } '
            'ex_pidpair={ in=1 ipid=0x30 is_pcr=1 pid=0x31 } '
            'ex_pidpair={ in=1 ipid=0x40 is_runned=0 pid=0x41 } '
            'ex_pidpair={ in=-1 ipid=0x2000 pid=zz } }')


def output_stream(name, proto, values, programmes, en=1):
    return ('osm={ en=%d name=\'%s\' uf=0x80000000 ts_id=%d org_net_id=%d %s '
            'protocol_params={ proto=%s values={ %s } } servs={ uf=0x80000000 %s } %s %s }' %
            (en, name, 0x100 + len(name), 0x20, table_parm(len(name)), proto, values,
             ' '.join(programmes), tables(), ex_pids()))


CA = desc(raw(0x09, bytes.fromhex('0B00E120')), 0x120, 0)
SERVICE = desc(raw(0x48, b'\x01\x04Prov' + bytes([len('Один'.encode())]) + 'Один'.encode()))
LANGUAGE = desc(raw(0x0A, b'rus\x00'))
PROGRAMMES = [
    programme(1, 0, 'One', sdt=[SERVICE, desc(raw(0x5D, b'rus\x00\x03One'))],
              pmt=[CA, desc(raw(0x0E, bytes.fromhex('C0FFFF')))],
              streams=[stream(2, 0x101, 0, 0x101, 0x80000001, [desc(raw(0x52, b'\x01')), CA]),
                       stream(4, 0x102, 0, 0x102, 0x1, [LANGUAGE]),
                       stream(6, 0x103, 0, 0x103, 0x0,
                              [desc(raw(0x59, b'eng\x10\x00\x01\x00\x02'))])]),
    programme(2, 1, 'Two <b>&', uf=0x80000007, extra='sdt_f_cp=1 sdt_f_epf=1 sdt_f_esh=1 sdt_rst=1 ',
              sdt=[desc(raw(0x48, b'\x01\x00\x00'))], streams=[stream(27, 0x201, 1, 0x301, 0x1)]),
    programme(3, 0, 'Empty', uf=0x6),
]

seeds = {
    'udp_full.txt': 'streams={ streaming_params={ proto=udp } ' +
    output_stream('Udp', 'udp', "destIpAddr='239.1.1.1' destPort=1234 TTL=16",
                  PROGRAMMES) + ' }\n',
    'rtp_fec_two_outputs.txt': 'streams={ streaming_params={ proto=rtp packetsInFrame=7 '
    'fecCols=5 fecRows=5 } ' +
    output_stream('Rtp', 'rtp', "destIpAddr='239.1.1.2' destPort=5004 fec=1", PROGRAMMES[:2]) +
    ' ' + output_stream('Off', 'rtpfec', "destIpAddr='239.1.1.3' sourcePort=9", PROGRAMMES[2:],
                        en=0) + ' }\n',
    'unsupported_proto.txt': 'streams={ ' +
    output_stream('Other', 'noproto', 'x=1', PROGRAMMES[1:2]) + ' }\n',
}
for name, text in seeds.items():
    with open(os.path.join(out, name), 'w', encoding='utf-8') as f:
        f.write(text)
