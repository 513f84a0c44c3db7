#!/usr/bin/python3
"""Writes the seed corpus of fuzz_core_svc: PSI/SI sections built here with crcmod (first byte
0) and "servs" tree texts (first byte 1). Run from the repository root:
    /usr/bin/python3 tests/fuzz/make_corpus_core_svc.py"""
import os
import struct

import crcmod.predefined

crc = crcmod.predefined.mkCrcFun('crc-32-mpeg')
out = os.path.join(os.path.dirname(__file__), 'corpus', 'core_svc')
os.makedirs(out, exist_ok=True)


def section(tid, ext, body, syntax_flags, version=1, num=0, last=0):
    length = len(body) + 9
    head = struct.pack('>BHHBBB', tid, (syntax_flags << 8) | length, ext,
                       0xC1 | (version << 1), num, last)
    s = head + body
    return s + struct.pack('>I', crc(s))


def desc(tag, payload):
    return bytes([tag, len(payload)]) + payload


pat = section(0x00, 0x4321, struct.pack('>HHHH', 0, 0xE010, 0x21, 0xF200), 0xB0)
sd = desc(0x48, b'\x01\x04Prov\x05Alpha')
sdt = section(0x42, 0x4321, struct.pack('>HB', 2, 0xFF) +
              struct.pack('>HBH', 0x21, 0xFC, 0x8000 | len(sd)) + sd, 0xF0)
es = desc(0x52, b'\xAA')
pmt = section(0x02, 0x21, struct.pack('>HH', 0xE140, 0xF000) +
              struct.pack('>BHH', 2, 0xE140, 0xF000 | len(es)) + es +
              struct.pack('>BHH', 4, 0xE141, 0xF000), 0xB0)
cat = section(0x01, 0xFFFF, desc(0x09, b'\x0B\x00\xE4\x00'), 0xB0)
nd = desc(0x40, b'Net1')
ts = struct.pack('>HHH', 0x4321, 2, 0xF000)
nit = section(0x40, 0x3001, struct.pack('>H', 0xF000 | len(nd)) + nd +
              struct.pack('>H', 0xF000 | len(ts)) + ts, 0xF0)
pat2 = [section(0x00, 1, struct.pack('>HH', n, 0xE100 + n), 0xB0, num=i, last=1)
        for i, n in enumerate((1, 2))]

seeds = {
    'tables.bin': b'\x00' + pat + pmt + sdt + cat + nit,
    'pat_two_sections.bin': b'\x00' + pat2[1] + pat2[0],
    'pmt_only.bin': b'\x00' + pmt,
    'tree_full.txt': b'\x01' + b'''servs={
 pat_vn=1
 sdt_vn=2
 ts_id=0x1234
 serv={
  pn=0x10
  pcr_p=0x101
  pmt_p=0x100
  in=1
  uf=0x7
  utf8_src_name=Alpha
  pmt_vn=2
  pmt_d={ desc={ raw=0x0903010203 } }
  sdt_rst=0
  sdt_d={ desc={ raw=0x4803010203 ipid=0x20 in=0 } }
  sm={ tp=2 pid=0x101 in=1 ipid=0x201 uf=0x1 pmt_d={ desc={ raw=0x5203AABBCC } } }
  sm={ tp=3 uf=0x1 }
 }
 cat_table={ cat_vn=7 cat_d={ desc={ raw=0x09040B00E123 } } }
 nit_actual={ nit_vn=1 net_id=0x3001 d_list={ desc={ raw=0x40024E31 } }
  nit_transponders={ nit_trsp={ org_net_id=0x20 ts_id=0x10 } nit_trsp=; } }
 tot={ d_list={ desc={ raw=0x5800 } } }
 ex_pidpair={ in=7 ipid=0x100 pid=0x200 is_pcr=1 }
 ex_pids={ pid=0x20 pid=0x20 pid=8192 }
}
''',
    'tree_other_root.txt': b'\x01other={a=1}\nservs={pat_vn=0 serv={pn=1}}\n',
}
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
