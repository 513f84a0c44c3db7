#!/usr/bin/python3
"""Seeds of fuzz_streamer_replies: one good reply per parser, for port 0 (selector byte % 5 picks
25, 27, 29, 31, 37). Run: /usr/bin/python3 tests/fuzz/make_corpus_streamer_replies.py"""
import os
import struct

MARKER = b'IPP1'
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus', 'streamer_replies')
os.makedirs(out, exist_ok=True)
seeds = {
    'querier': bytes([0]) + struct.pack('>BBBII', 1, 3, 2, 125000, 10000),
    'streaming_udp': bytes([1]) + struct.pack('>B4sB3sBB6s4sHHB', 0, MARKER, 8, b'\0\7\0', 1, 16,
                                             bytes.fromhex('01005e010101'), bytes([239, 1, 1, 1]),
                                             1234, 5000, 64),
    'streaming_empty': bytes([1]) + struct.pack('>B4sB3sBB', 0, MARKER, 8, b'\0' * 3, 0, 1),
    'recv_fec': bytes([2]) + struct.pack('>B4sBBBIIBB4sH4sHH', 0, MARKER, 48, 1, 1, 300, 50000000,
                                        3, 14, bytes([239, 1, 1, 1]), 1234,
                                        bytes([239, 1, 1, 2]), 1236, 1238) + b'\0' * 17,
    'status': bytes([3]) + struct.pack('>BBBBII', 0, 1, 1, 7, 5000, 100),
    'client': bytes([4]) + bytes([1, 3]) + b'\0' * 6,
}
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
