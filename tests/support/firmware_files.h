#pragma once

// "*.pr" firmware files made by Python's struct and python3-crcmod ('crc-32-mpeg'), not by the
// code under test. With `verifiable` (and at least 264 bytes) the file holds at offset
// L = size - 8 the CRC of its first L bytes, which the boards' verify step expects; the last
// four bytes are always the CRC of everything before them.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "support/pyrun.h"

namespace TestSupport {

struct PrSpec
{
    quint32 magic = 0x9123FD45u;
    quint32 serial = 1234;
    quint32 type = 321;
    quint32 version = 0x010203;
    quint32 flag1 = 0;
    quint32 flag2 = 0;
    qint64 size = 1012;  // 260 + 16k: fits the boards' unit rule
    bool verifiable = true;
    // Set instead of size - 8 when not negative.
    qint64 verifyLength = -1;
};

inline QByteArray makePr(const PrSpec& s)
{
    bool ok = false;
    const QByteArray out = runPython(
        QStringLiteral(
            "import struct, sys, random\n"
            "import crcmod.predefined\n"
            "crc = crcmod.predefined.mkCrcFun('crc-32-mpeg')\n"
            "magic, serial, typ, ver, f1, f2, size, verifiable, vl = (int(x) for x in sys.argv[1:])\n"
            "double = verifiable and size >= 264\n"
            "L = vl if vl >= 0 else (size - 8 if double else 0)\n"
            "hdr = struct.pack('>IIIIII', magic, serial, typ, ver, f1, f2) + bytes(8) + "
            "struct.pack('>I', L & 0xFFFFFFFF) + bytes(220)\n"
            "n = size - 256 - (8 if double else 4)\n"
            "body = bytes(random.Random(size).getrandbits(8) for _ in range(min(n, 65536)))\n"
            "body += bytes(n - len(body))\n"
            "x = hdr + body\n"
            "if double:\n"
            "    x += struct.pack('>I', crc(x))\n"
            "x += struct.pack('>I', crc(x))\n"
            "assert len(x) == size and crc(x) == 0\n"
            "sys.stdout.buffer.write(x)\n"),
        {}, &ok,
        {QString::number(s.magic), QString::number(s.serial), QString::number(s.type),
         QString::number(s.version), QString::number(s.flag1), QString::number(s.flag2),
         QString::number(s.size), QString::number(int(s.verifiable)),
         QString::number(s.verifyLength)});
    if (!ok)
        qFatal("python could not make the firmware file");
    return out;
}

}  // namespace TestSupport
