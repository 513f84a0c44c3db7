"""Seeds of fuzz_tesk_stream, made with the simulator's own packet and record builders; the
first byte of each sets the size of the pieces the stream is fed in:
    PYTHONPATH=tests /usr/bin/python3 tests/fuzz/make_corpus_tesk_stream.py tests/fuzz/corpus/tesk_stream
"""
import os
import struct
import sys

from devsim.tesk_unit import build_record, packet

out = sys.argv[1]
rf = build_record(1, {'enable': 5, 'atten': 47, 'level': 300})
sweep = build_record(2, {'freq': 950000, 'en': 1, 'range': 100, 'step': 50, 'time': 200})
status = packet(14, 1, struct.pack('<IH4xH2x', 0x5001, 3, 5))
connected = packet(14, 3, struct.pack('<IIHH', 1, 77, 1, len(rf)) + rf)
seeds = {
    'status_in_threes': bytes([2]) + status,
    'two_in_pieces_of_five': bytes([4]) + connected + status,
    'noise_then_packet': bytes([6]) + bytes.fromhex('95110200ff02') + status,
    'byte_by_byte': bytes([0]) + status,
    'rf_record': bytes([63]) + rf,
    'sweep_record': bytes([63]) + sweep,
}
os.makedirs(out, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
