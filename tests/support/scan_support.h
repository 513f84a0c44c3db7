/*
 * Makes transport streams for the scan tests and turns a service list into text that can be
 * compared with what another tool reads from the same stream. Streams come from a Python snippet
 * or from ffmpeg. listText writes the list from memory while dvbinfoText parses dvbinfo's tables
 * into the same layout, so the two strings match when both saw the same programmes. A change to
 * the layout or the sorting in one has to be made in the other too. Provider and service names are
 * collected apart, by namesOf.
 */
#pragma once

// Shared by the scan tests: transport streams built by tests/support/ts_build.py (sections with
// python3-crcmod CRCs), streams made by ffmpeg, and a service list written out as plain text.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <map>

#include "core/clist.h"
#include "core/service/svc_model.h"
#include "support/pyrun.h"
#include "support/ts_tools.h"

namespace ScanTest {

// Runs Python that leaves the stream in `ts`; `t` is ts_build.
inline QByteArray pyTs(const QString& body)
{
    // The path is filled in before body is appended, so a %1 inside body stays as written.
    // HEK_SOURCE_DIR from the environment wins over the compiled-in directory. The stream travels
    // as hex because sys.stdout is a text stream, and fromHex below restores the bytes.
    const QString code = QStringLiteral(
                             "import os, sys\n"
                             "sys.path.insert(0, os.path.join(os.environ.get('HEK_SOURCE_DIR', "
                             "'%1'), 'tests', 'support'))\n"
                             "import ts_build as t\n")
                             .arg(QStringLiteral(HEK_SOURCE_DIR))
                         + body + QStringLiteral("\nsys.stdout.write(ts.hex())\n");
    bool ok = false;
    const QByteArray hex = TestSupport::runPython(code, {}, &ok);
    if (!ok)
        qFatal("ts_build failed");
    return QByteArray::fromHex(hex);
}

// ffmpeg's muxer: one programme `serviceId` "Chan"/"Prov" (PMT at `pmtPid`, its streams from
// `startPid`), or two, 0x101 and 0x102, with a NIT.
inline bool ffmpegStream(const QString& file, bool two, int pmtPid = 0x100, int serviceId = 0x101,
                         int startPid = 0x200)
{
    QStringList args{"-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=5",
                     "-f", "lavfi", "-i", "sine=frequency=1000", "-t", "2"};
    // The order of these maps fixes the output stream numbers that -program uses below: st=0 is
    // the video, for 0x101, and st=1 the audio, for 0x102. serviceId has no effect in this case.
    if (two)
        args << "-map" << "0:v" << "-map" << "1:a";
    args << "-c:v" << "mpeg2video" << "-c:a" << "mp2" << "-muxrate" << "2000000"
         << "-mpegts_pmt_start_pid" << QStringLiteral("0x%1").arg(pmtPid, 0, 16)
         << "-mpegts_start_pid" << QStringLiteral("0x%1").arg(startPid, 0, 16)
         << "-mpegts_transport_stream_id" << "7";
    if (two)
        args << "-mpegts_flags" << "nit" << "-program" << "program_num=0x101:title=Chan:st=0"
             << "-program" << "program_num=0x102:title=Two:st=1" << "-metadata"
             << "service_provider=Prov";
    else
        args << "-mpegts_service_id" << QStringLiteral("0x%1").arg(serviceId, 0, 16)
             << "-metadata" << "service_name=Chan"
             << "-metadata" << "service_provider=Prov";
    args << "-f" << "mpegts" << file;
    bool ok = false;
    TestSupport::runTool(QStringLiteral("ffmpeg"), args, &ok);
    return ok && QFile::exists(file);
}

// "ts=.. onid=..; pn=.. pmt=.. pcr=.. [type@pid ...]; ..." of a list, programmes ascending.
inline QString listText(const svc_list* list)
{
    if (!list)
        return QStringLiteral("<null>");
    QString out = QStringLiteral("ts=%1 onid=%2").arg(list->ts_id).arg(list->org_net_id);
    // The map puts programmes in ascending order whatever the order of the list; if a number
    // occurs twice, the later service replaces the earlier.
    std::map<int, QString> rows;
    for (const clist_item* i = list->services; i; i = clist_next(i)) {
        const svc_service* s = svc_item_service(i);
        if (!s)
            break;
        QStringList streams;
        for (const clist_item* j = s->streams; j; j = clist_next(j))
            if (const svc_stream* st = svc_item_stream(j))
                streams << QStringLiteral("%1@%2").arg(st->tp).arg(st->pid);
        // Sorted as text, not by number: "27@512" comes before "2@513" because '7' sorts before
        // '@'. dvbinfoText sorts the same way, so the order still agrees.
        streams.sort();
        rows[s->pn] = QStringLiteral("pn=%1 pmt=%2 pcr=%3 [%4]")
                          .arg(s->pn)
                          .arg(s->pmt_p)
                          .arg(s->pcr_p)
                          .arg(streams.join(' '));
    }
    for (const auto& [pn, row] : rows)
        out += QStringLiteral("; ") + row;
    return out;
}

// The same from `dvbinfo -f FILE -s table`.
inline QString dvbinfoText(const QString& file, bool* ok)
{
    const QString text =
        QString::fromUtf8(TestSupport::runTool(QStringLiteral("dvbinfo"),
                                               {"-f", file, "-s", "table"}, ok));
    auto first = [&text](const QString& re) {
        return QRegularExpression(re).match(text).captured(1);
    };
    QString out = QStringLiteral("ts=%1 onid=%2")
                      .arg(first(QStringLiteral("Transport stream id : (\\d+)")),
                           first(QStringLiteral("Network id\\s+: (\\d+)")));
    std::map<int, int> pmtOf;
    auto pat = QRegularExpression(QStringLiteral("\\|\\s+(\\d+) @ pid: 0x[0-9a-f]+ \\((\\d+)\\)"))
                   .globalMatch(text);
    while (pat.hasNext()) {
        const auto m = pat.next();
        // Program 0 in the PAT points to the network PID, not to a PMT.
        if (m.captured(1).toInt() != 0)
            pmtOf[m.captured(1).toInt()] = m.captured(2).toInt();
    }
    std::map<int, QString> rows;
    const QStringList pmts = text.split(QStringLiteral("PMT: Program Map Table"));
    // Element 0 is the text ahead of the first PMT heading, so it is passed over. With no PMT at
    // all the split gives one element and no rows.
    for (int i = 1; i < pmts.size(); ++i) {
        const QString& block = pmts[i];
        const int pn = QRegularExpression(QStringLiteral("Program number : (\\d+)"))
                           .match(block).captured(1).toInt();
        const QString pcr = QRegularExpression(QStringLiteral("PCR_PID\\s+: 0x[0-9a-f]+ \\((\\d+)\\)"))
                                .match(block).captured(1);
        QStringList streams;
        auto es = QRegularExpression(QStringLiteral("\\| 0x([0-9a-f]{2}) @ pid 0x[0-9a-f]+ \\((\\d+)\\)"))
                      .globalMatch(block);
        while (es.hasNext()) {
            const auto m = es.next();
            // The type is hex in dvbinfo's table but decimal in listText: 0x1b at pid 512 becomes
            // "27@512".
            streams << QStringLiteral("%1@%2").arg(m.captured(1).toInt(nullptr, 16)).arg(m.captured(2));
        }
        streams.sort();
        rows[pn] = QStringLiteral("pn=%1 pmt=%2 pcr=%3 [%4]")
                       .arg(pn)
                       .arg(pmtOf[pn])
                       .arg(pcr)
                       .arg(streams.join(' '));
    }
    for (const auto& [pn, row] : rows)
        out += QStringLiteral("; ") + row;
    return out;
}

// Service and provider names from the SDT descriptors of the list, "pn:provider/name".
inline QStringList namesOf(const svc_list* list)
{
    QStringList out;
    for (const clist_item* i = list ? list->services : nullptr; i; i = clist_next(i)) {
        const svc_service* s = svc_item_service(i);
        if (!s)
            break;
        for (const clist_item* j = s->sdt_descs; j; j = clist_next(j)) {
            const svc_desc* d = svc_item_desc(j);
            // Three bytes are the least a service descriptor can hold: the type and two zero
            // lengths.
            if (!d || d->tag != 0x48 || d->length < 3)
                continue;
            // With provider "Prov" and name "Chan" the length is 11: pl is 4, the name's length
            // sits at index 6, nl is 4, and 3 + 4 + 4 = 11 just fits. The two checks keep both
            // lengths from reaching past the payload, and a descriptor that fails them is left
            // out.
            const int pl = d->data[1];
            if (2 + pl >= d->length)
                continue;
            const int nl = d->data[2 + pl];
            if (3 + pl + nl > d->length)
                continue;
            out << QStringLiteral("%1:%2/%3")
                       .arg(s->pn)
                       .arg(QString::fromLatin1(reinterpret_cast<const char*>(d->data + 2), pl),
                            QString::fromLatin1(reinterpret_cast<const char*>(d->data + 3 + pl), nl));
        }
    }
    out.sort();
    return out;
}

}  // namespace ScanTest
