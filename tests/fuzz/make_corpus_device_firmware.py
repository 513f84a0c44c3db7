#!/usr/bin/python3
# Seeds for fuzz_device_firmware: a "*.pr" file (mode byte 0; 2 and 6 also update a version 2
# and a version 3 board with it) and update descriptions of versions 2 and 3 (mode byte 1) with
# verify answers. Run in tests/fuzz/corpus/device_firmware/.
import struct
import crcmod.predefined

crc = crcmod.predefined.mkCrcFun('crc-32-mpeg')

hdr = struct.pack('>IIIIII', 0x9123FD45, 1234, 321, 0x10203, 0, 1) + bytes(8) + \
    struct.pack('>I', 0) + bytes(220)
pr = hdr + bytes(range(40))
pr += struct.pack('>I', crc(pr))
open('pr_file', 'wb').write(b'\x00' + pr)
# 292 bytes (260 + 16k, as the boards take them), the CRC of the first 284 at the verify
# length 284.
up = hdr[:32] + struct.pack('>I', 284) + hdr[36:] + bytes(range(28))
up += struct.pack('>I', crc(up))
up += struct.pack('>I', crc(up))
open('pr_update_v2', 'wb').write(b'\x02' + up)
open('pr_update_v3', 'wb').write(b'\x06' + up)

def desc(version, extra):
    body = struct.pack('>HHHHII', version, 16 + len(extra), 1, 0, 321, 1234) + extra
    return bytes([len(body)]) + body

v2 = desc(2, struct.pack('>HHHHII', 0, 0, 16, 64, 0, 4096))
open('v2', 'wb').write(b'\x01' + v2 + b'\x04\x00\x00\x00\x00' * 6)
v3 = desc(3, struct.pack('>HHHHH', 0, 0, 32, 4, 2))
open('v3', 'wb').write(b'\x01' + v3)
