"""Seeds of fuzz_device_payloads, made with Python's struct and gzip:
    /usr/bin/python3 tests/fuzz/make_corpus_device_payloads.py tests/fuzz/corpus/device_payloads
"""
import gzip
import os
import struct
import sys

out = sys.argv[1]
flash = struct.pack('>IIIHH', 20480, 6, 0, 1, 2) + bytes(64) + struct.pack('>I', 2) + \
    struct.pack('>IIII', 4, 4096, 2, 2048) + bytes(8 * 14)
seeds = {
    'muxer_clock': struct.pack('>IIbb', 740000, 1000, 3, -2),
    'device_clock': struct.pack('>HBBBBBi', 2012, 3, 4, 7, 0, 0, 10800000),
    'stream_port': bytes([1, 3]) + bytes.fromhex('0025000004d2') + bytes([10, 0, 0, 5]) +
    bytes([255, 255, 255, 0, 4]),
    'pid_bitmap': gzip.compress(bytes([0x81]) + bytes(511)),
    'epg_pids': gzip.compress(bytes(2) + b'\x81' + bytes(8189)),
    'epg_settings': gzip.compress(b'epg_runned_params={\n flags=1\n pf_t=500\n}\n'),
    'muxer_tree': gzip.compress(b'muxer={\n rate=5\n}\n'),
    'epg_info': struct.pack('>11I', 0, 1, 0x20001, 0, 0x10000, 0x10000, 0x8000, 16, 10, 10, 10),
    'capture': struct.pack('>II', 1, 2) + b'\x47\x40\x10\x10' + bytes(188),
    'capture_time_first': struct.pack('>III', 1, 2, 5) + b'\x47\x40\x10\x10' + bytes(184),
    'flash_info': flash,
    'tagged': struct.pack('>HIHI', 179, 2, 181, 1000),
    'combined_port': struct.pack('>BB6s4s4s4sHB', 1, 132, bytes.fromhex('0141000004d2'),
                                 bytes([192, 168, 0, 134]), bytes([255, 255, 255, 0]),
                                 bytes([192, 168, 0, 1]), 31145, 4),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
