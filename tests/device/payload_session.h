#pragma once

// A V1 session on the loopback simulator for the command-payload tests, kept open for a whole
// test (the simulator is not reset between rows, so the session stays valid), and the helpers
// that build expected bytes with Python, not with the code under test.

#include "devsim_link.h"
#include "support/pyrun.h"

#include "device/protocol/device_protocol.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace PayloadTest {

struct Session
{
    TestSupport::DevSim sim;
    QSharedPointer<DeviceIo> io;
    std::unique_ptr<DeviceProtocolV1> protocol;

    bool start(const TestSupport::DevSim::Options& o = DevSimLink::options())
    {
        UdpIo::setDefaultLocalPort(0);
        if (!sim.start(o)) {
            qWarning("%s", qPrintable(sim.lastError()));
            return false;
        }
        // Large enough for the largest payloads of these commands (a 32 KB EPG block).
        if (!sim.setIdentity({{"max_packet", 65535}}))
            return false;
        io = DevSimLink::openTransport(sim, QStringLiteral("udp"));
        if (!io)
            return false;
        int result = 0;
        QString error;
        protocol = createDeviceProtocol(1, o.serial, o.hardwareType, true, false, io, result,
                                        error);
        if (!protocol) {
            qWarning("no protocol: %x %s", result, qPrintable(error));
            return false;
        }
        return sim.resetCounts();
    }

    // Back to the built-in answers between rows, keeping the session and the stored state.
    bool clean()
    {
        return sim.clearFaults() && sim.commandOk({{"cmd", "clear_script"}})
               && sim.commandOk({{"cmd", "flash_fault"}, {"mode", QJsonValue()}})
               && sim.resetCounts();
    }

    // The next answer to `code` carries these bytes.
    bool reply(int code, const QByteArray& data, int status = 0)
    {
        QJsonObject step{{"status", status}, {"data", QString::fromLatin1(data.toHex())}};
        return sim.setScript(code, QJsonArray{step});
    }

    // The built-in answer cut or padded to `length` data bytes (-1: as it is).
    bool replyLength(int code, int length)
    {
        return sim.commandOk({{"cmd", "reply_length"}, {"code", code}, {"length", length}});
    }

    // Payloads (after the code) of every request with that code, oldest first.
    QList<QByteArray> payloads(int code)
    {
        QList<QByteArray> out;
        for (const QJsonValue& v : sim.requests()) {
            const QJsonObject r = v.toObject();
            if (r.value("code").toInt() == code)
                out << QByteArray::fromHex(r.value("payload").toString().toLatin1());
        }
        return out;
    }

    QByteArray lastPayload(int code)
    {
        const QList<QByteArray> all = payloads(code);
        return all.isEmpty() ? QByteArray("<none>") : all.last();
    }

    QJsonObject state() { return sim.command({{"cmd", "payload_state"}}); }
};

// Bytes that a Python expression (sys.argv[1:] as `a`) evaluates to.
inline QByteArray py(const QString& expression, const QStringList& args = {})
{
    bool ok = false;
    const QByteArray hex = TestSupport::runPython(
        QStringLiteral("import gzip, struct, sys, datetime, ipaddress\n"
                       "import crcmod.predefined\n"
                       "crc = crcmod.predefined.mkCrcFun('crc-32-mpeg')\n"
                       "a = sys.argv[1:]\n"
                       "sys.stdout.write(bytes(%1).hex())\n")
            .arg(expression),
        {}, &ok, args);
    if (!ok)
        qFatal("python failed: %s", qPrintable(expression));
    return QByteArray::fromHex(hex);
}

// A Python expression's value as text.
inline QString pyText(const QString& expression, const QStringList& args = {})
{
    bool ok = false;
    const QByteArray out = TestSupport::runPython(
        QStringLiteral("import gzip, struct, sys, datetime, zlib\n"
                       "import crcmod.predefined\n"
                       "crc = crcmod.predefined.mkCrcFun('crc-32-mpeg')\n"
                       "a = sys.argv[1:]\n"
                       "sys.stdout.write(str(%1))\n")
            .arg(expression),
        {}, &ok, args);
    return ok ? QString::fromUtf8(out) : QStringLiteral("<python failed>");
}

}  // namespace PayloadTest
