/*
 * Turns a service list into transport stream packets and reads packets back for checking.
 * tablePackets serialises the list and listTables adds the TOT; tsharkPackets renumbers such
 * packets, writes them to a temporary file and passes it to tsharkFields, which flattens tshark's
 * PDML into name and value pairs in document order for fieldValues to pick from. sectionsOnPid
 * rebuilds the sections of one PID itself, without an outside program.
 */
#include "ts_tools.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QSet>
#include <QXmlStreamReader>
#include <QtDebug>

#include "core/service/svc_image.h"
#include "core/service/svc_model.h"

namespace TestSupport {

QByteArray runTool(const QString& program, const QStringList& args, bool* ok)
{
    QProcess p;
    p.start(program, args);
    // The chain stops at the first failure, so a program that did not start is not waited for.
    // Stdout is returned either way, so callers have to look at ok.
    bool good = p.waitForStarted(10000) && p.waitForFinished(120000) &&
                p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!good)
        qWarning().noquote() << program << "failed:" << p.readAllStandardError();
    if (ok)
        *ok = good;
    return p.readAllStandardOutput();
}

QByteArray listTables(const svc_list* list)
{
    bool ok = false;
    QByteArray ts = tablePackets(list, &ok);
    if (!ok)
        return {};
    if (list->tot) {
        uint8_t buffer[SVC_TOT_BUFFER_SIZE];
        const uint8_t utc[5] = {0xC0, 0x79, 0x12, 0x45, 0x00};
        int count = 0;
        if (svc_tot_to_packets(list->tot, utc, buffer, &count) != 0)
            return {};
        // The buffer starts with a header of its own.
        ts += QByteArray(reinterpret_cast<const char*>(buffer + 4), qsizetype(count * TS_PACKET_SIZE));
    }
    return ts;
}

QList<PdmlField> tsharkPackets(const QByteArray& packets, bool* ok)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.ts"));
    QFile f(file);
    // ok must not be null here, unlike in runTool.
    if (!dir.isValid() || !f.open(QIODevice::WriteOnly)) {
        *ok = false;
        return {};
    }
    f.write(withContinuity(packets));
    // tshark recognises a transport stream from a few packets on: null packets after.
    QByteArray null(188, char(0xFF));
    null[0] = 0x47;
    null[1] = 0x1F;
    null[3] = 0x10;
    for (int i = 0; i < 4; ++i)
        f.write(null);
    f.close();
    return tsharkFields(file, ok);
}

QList<PdmlField> tsharkFields(const QString& file, bool* ok)
{
    const QByteArray xml = runTool(
        QStringLiteral("tshark"),
        {QStringLiteral("-o"), QStringLiteral("mpeg_sect.verify_crc:TRUE"), QStringLiteral("-r"),
         file, QStringLiteral("-T"), QStringLiteral("pdml")},
        ok);
    QList<PdmlField> out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"field")
            out.append({r.attributes().value(QStringLiteral("name")).toString(),
                        r.attributes().value(QStringLiteral("show")).toString()});
    }
    // Output that is empty or cut short is an XML error, so it counts as a failure even when the
    // program ended well.
    if (r.hasError() && ok)
        *ok = false;
    return out;
}

QStringList fieldValues(const QList<PdmlField>& fields, const QString& name)
{
    QStringList v;
    for (const PdmlField& f : fields) {
        if (f.first == name)
            v << f.second;
    }
    return v;
}

QByteArray withContinuity(const QByteArray& packets)
{
    QByteArray out = packets;
    QMap<int, int> cc;
    for (int off = 0; off + 188 <= out.size(); off += 188) {
        const int pid = (uchar(out[off + 1]) & 0x1F) << 8 | uchar(out[off + 2]);
        const int c = cc.value(pid, 0);
        // The counter runs per PID from 0 and wraps, so the 17th packet of a PID gets 0 again. The
        // high four bits, scrambling and adaptation control, are kept.
        out[off + 3] = char((uchar(out[off + 3]) & 0xF0) | c);
        cc[pid] = (c + 1) & 0xF;
    }
    return out;
}

QList<QByteArray> sectionsOnPid(const QByteArray& ts, int pid)
{
    QList<QByteArray> out;
    QSet<QByteArray> seen;
    QByteArray pending;
    bool collecting = false;
    auto flush = [&](bool force) {
        while (pending.size() >= 3) {
            // A table id of 0xFF marks stuffing up to the end of the packet.
            if (uchar(pending[0]) == 0xFF) {
                pending.clear();
                break;
            }
            // The 12-bit length counts the bytes after the first three: 0xB0 0x0D gives 13, so the
            // section takes 16 bytes. If fewer have arrived, they wait for the next packet.
            const int total = ((uchar(pending[1]) & 0x0F) << 8 | uchar(pending[2])) + 3;
            if (pending.size() < total)
                break;
            const QByteArray sec = pending.left(total);
            if (!seen.contains(sec)) {
                seen.insert(sec);
                out << sec;
            }
            pending.remove(0, total);
        }
        if (force)
            pending.clear();
    };
    for (int off = 0; off + 188 <= ts.size(); off += 188) {
        const uchar* p = reinterpret_cast<const uchar*>(ts.constData() + off);
        if (p[0] != 0x47 || ((p[1] & 0x1F) << 8 | p[2]) != pid)
            continue;
        int pos = 4;
        const int afc = (p[3] >> 4) & 3;
        if (!(afc & 1))
            continue;
        // The payload starts after the length byte and the adaptation field: a length of 7 puts it
        // at 12.
        if (afc == 3)
            pos += 1 + p[4];
        if (pos >= 188)
            continue;
        if (p[1] & 0x40) {
            const int pointer = p[pos++];
            if (collecting && pos + pointer <= 188)
                pending.append(reinterpret_cast<const char*>(p + pos), pointer);
            // The bytes ahead of the pointer's target finish the previous section; what is still
            // incomplete after them is dropped, since a new section starts there.
            flush(true);
            pos += pointer;
            collecting = true;
        }
        if (collecting && pos < 188) {
            pending.append(reinterpret_cast<const char*>(p + pos), 188 - pos);
            flush(false);
        }
    }
    return out;
}

}  // namespace TestSupport

namespace TestSupport {

QByteArray tablePackets(const svc_list* list, bool* ok)
{
    svc_image* image = nullptr;
    *ok = svc_list_to_image(list, &image) == 0 && image;
    QByteArray ts;
    // Testing *ok first keeps image from being read after a failed conversion.
    for (int i = 0; *ok && i < SVC_SET_COUNT; ++i) {
        const svc_packet_set* set = image->sets[i];
        for (uint32_t b = 0; set && b < set->count; ++b)
            ts += QByteArray(reinterpret_cast<const char*>(set->blocks[b].packets),
                             qsizetype(set->blocks[b].packet_count * TS_PACKET_SIZE));
    }
    svc_image_free(image);
    return ts;
}

}  // namespace TestSupport
