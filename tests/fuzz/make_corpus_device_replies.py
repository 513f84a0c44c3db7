"""Seeds of fuzz_device_replies, made with the simulator's own codec:
    PYTHONPATH=tests /usr/bin/python3 tests/fuzz/make_corpus_device_replies.py tests/fuzz/corpus/device_replies
"""
import os
import struct
import sys

from devsim import codec

out = sys.argv[1]
# Replies to the first requests of a fresh protocol (session id 0, sequences 0 and 1).
netcfg = bytes.fromhex('001a2b3c4d5e281e140a0000ffff0100140a9594')
r8 = codec.escape(codec.long_packet(codec.DEVICE, 1234, 0, 0, struct.pack('>II', 8, 0) + netcfg))
info = bytearray(110)
struct.pack_into('>IHI', info, 0, 1234, 321, 0x10100)
info[34] = 1
info[40] = 1
struct.pack_into('>H', info, 38, 1028)
r2 = codec.escape(codec.long_packet(codec.DEVICE, 1234, 0, 1,
                                    struct.pack('>II', 2, 0) + bytes(info)))
pending = codec.escape(codec.long_packet(codec.DEVICE, 1234, 0, 0,
                                         struct.pack('>II', 8, 0xFFFFFFFF)))
seeds = {
    'netconfig': r8,
    'pending_then_info': pending + r8 + r2,
    'device_error_text': codec.escape(codec.long_packet(
        codec.DEVICE, 1234, 0, 0, struct.pack('>II', 8, 5) + 'Перегрев'.encode())),
    'short_answer': codec.escape(codec.short_packet(codec.DEVICE, 1234, 7, 1, b'\x01\x41\x81')),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
