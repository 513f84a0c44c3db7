#!/usr/bin/python3
"""Writes seeds of fuzz_output_services: programme-list files ("export_services") whose scanned
lists hold services with streams and descriptors and every other record kind of a service list
(CAT, NIT actual and other with transponders, TOT, PID pairs, unmapped PIDs), compressed as the
program writes them (BOM, CR LF, one gzip member) and as plain text, besides the hand-written
seeds. Run from the repository root:
    /usr/bin/python3 tests/fuzz/make_corpus_output_services.py"""
import gzip
import os

out = os.path.join(os.path.dirname(__file__), 'corpus', 'output_services')
os.makedirs(out, exist_ok=True)


def raw(tag, payload):
    return (bytes([tag, len(payload)]) + payload).hex().upper()


def desc(tag, payload, ipid=None, inp=None):
    s = 'desc={ raw=0x' + raw(tag, payload)
    if ipid is not None:
        s += ' ipid=0x%X' % ipid
    if inp is not None:
        s += ' in=%d' % inp
    return s + ' }'


def service_desc(name):
    n = name.encode()
    return desc(0x48, b'\x01\x04Prov' + bytes([len(n)]) + n)


def service(pn, inp, name, streams, uf=7, flags=''):
    return ('serv={ pn=0x%x pcr_p=0x%x pmt_p=0x%x in=%d uf=0x%x utf8_src_name=\'%s\' pmt_vn=%d '
            'ipn=0x%x ipcr_p=0x%x ipmt_p=0x%x %s'
            'pmt_d={ %s %s } sdt_d={ %s } %s }' %
            (pn, 0x200 + pn, 0x100 + pn, inp, uf, name, pn % 32, pn, 0x200 + pn, 0x100 + pn, flags,
             desc(0x09, bytes.fromhex('0B00E1%02X' % (pn & 0xFF)), 0x20 + pn, inp),
             desc(0x0E, bytes.fromhex('C0FFFF')), service_desc(name), ' '.join(streams)))


def stream(tp, pid, inp, descs=(), uf=1):
    s = 'sm={ tp=%d pid=0x%x in=%d ipid=0x%x uf=0x%x' % (tp, pid, inp, pid, uf)
    if descs:
        s += ' pmt_d={ ' + ' '.join(descs) + ' }'
    return s + ' }'


def service_list(inp, count):
    services = []
    for i in range(count):
        pn = 0x10 + i
        services.append(service(
            pn, inp, 'Prog %d' % pn,
            [stream(2, 0x300 + 4 * i, inp, [desc(0x52, bytes([i & 0xFF]))]),
             stream(4, 0x301 + 4 * i, inp, [desc(0x0A, b'rus\x00')]),
             stream(6, 0x302 + 4 * i, inp, [desc(0x59, b'eng\x10\x00\x01\x00\x02')], uf=0)],
            uf=7 if i % 3 else 6,
            flags='sdt_f_esh=1 sdt_f_epf=1 sdt_f_cp=1 sdt_rst=%d ' % (i % 8) if i % 2 else ''))
    return ('servs={ pat_vn=1 sdt_vn=2 ts_id=0x1234 org_net_id=0x20 ' + ' '.join(services) +
            ' cat_table={ cat_vn=7 cat_d={ ' + desc(0x09, bytes.fromhex('0B00E123'), 0x30, inp) +
            ' } }'
            ' nit_actual={ nit_vn=1 net_id=0x3001 d_list={ ' + desc(0x40, b'Net1') + ' }'
            ' nit_transponders={ nit_trsp={ org_net_id=0x20 ts_id=0x1234 d_list={ ' +
            desc(0x41, bytes.fromhex('00100100110C')) + ' } } nit_trsp={ ts_id=0x10 } } }'
            ' nit_other={ nit_vn=3 net_id=0x3002 d_list={ ' + desc(0x40, b'Other') + ' }'
            ' nit_transponders={ nit_trsp={ org_net_id=0x21 ts_id=0x20 } } }'
            ' tot={ d_list={ ' + desc(0x58, bytes.fromhex('525553020300D79D1230000400')) + ' } }'
            ' ex_pidpair={ in=%d ipid=0x100 pid=0x200 is_pcr=1 }'
            ' ex_pidpair={ in=%d ipid=0x101 pid=0x201 is_runned=0 }'
            ' ex_pids={ pid=0x20 pid=0x21 pid=0x1fff } }' % (inp, inp))


def programme_list(scans, output=True):
    body = ' hek_version=0x00010000\n device=tx_test_kind\n'
    for inp, count in scans:
        body += ' ' + service_list(inp, count).replace('servs=', 'scan_%d=' % inp, 1) + '\n'
    if output:
        body += (' out_services={ streams={ streaming_params={ proto=udp } osm={ en=1 name=\'A\' '
                 'servs={ serv={ in=0 ipn=0x10 pn=0x10 uf=0x7 utf8_src_name=\'Prog 16\' } } } } }'
                 '\n')
    return 'export_services={\n' + body + '}\n'


def as_written(text):
    """The program's own file form: BOM, CR LF lines, one gzip member."""
    return gzip.compress(b'\xef\xbb\xbf' + text.replace('\n', '\r\n').encode(), mtime=0)


seeds = {
    'services_gz.spr': as_written(programme_list([(0, 3), (1, 2)])),
    'services_plain.spr': programme_list([(0, 2)], output=False).encode(),
    'services_many_inputs.spr': as_written(programme_list([(i, 1) for i in range(5)] + [(9, 4)])),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
