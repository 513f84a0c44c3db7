"""Seeds of fuzz_tesk_packet, made with the simulator's own packet builder:
    PYTHONPATH=tests /usr/bin/python3 tests/fuzz/make_corpus_tesk_packet.py tests/fuzz/corpus/tesk_packet
"""
import os
import struct
import sys

from devsim.tesk_unit import packet

out = sys.argv[1]
seeds = {
    'status': packet(14, 1, struct.pack('<IH4xH2x', 0x5001, 3, 5)),
    'network': packet(14, 2, struct.pack('<IIII', 1, 0xC0A8010A, 0xFFFFFF00, 0xC0A80101)
                      + bytes.fromhex('001122334455')),
    'connected': packet(14, 3, struct.pack('<IIHH', 1, 77, 1, 6) + bytes.fromhex('00052f000000')),
    'ack': packet(8, 2, b''),
    'nack': packet(15, 3, b'\x30'),
    'stray': b'\x02' + packet(14, 1, bytes(14)),
    'long': packet(14, 1, bytes(1010)),
}
os.makedirs(out, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
