#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

struct svc_list;

namespace TestSupport {

// Transport-stream helpers around independent decoders (tshark, ffmpeg, ffprobe).

// One decoded field of tshark's PDML: its name and shown value, in document order.
using PdmlField = QPair<QString, QString>;

// Runs `tshark -o mpeg_sect.verify_crc:TRUE -r file -T pdml`; *ok false when tshark fails.
QList<PdmlField> tsharkFields(const QString& file, bool* ok);
// The shown values of one field name, in order.
QStringList fieldValues(const QList<PdmlField>& fields, const QString& name);

// Rewrites the continuity counters of a packet run so they count up per PID, as a player would
// send them; decoders then reassemble multi-packet sections.
QByteArray withContinuity(const QByteArray& packets);

// Complete sections found in a transport stream on one PID (payload_unit_start and pointer_field
// honoured, sections spanning packets joined), each once.
QList<QByteArray> sectionsOnPid(const QByteArray& ts, int pid);

// The packets of every table the list's image builds (PAT, PMT, SDT, CAT, the NITs), in the
// image's order; empty with *ok false when no image is built.
QByteArray tablePackets(const svc_list* list, bool* ok);
// The SI tables a device sends for the list: those packets, then its TOT (when it has one)
// stamped with a fixed time; empty when either cannot be built.
QByteArray listTables(const svc_list* list);
// tshark's fields of a packet run, its continuity counted, read from a temporary file.
QList<PdmlField> tsharkPackets(const QByteArray& packets, bool* ok);

// Runs a tool and returns its stdout; *ok false (stderr logged) on failure.
QByteArray runTool(const QString& program, const QStringList& args, bool* ok);

}  // namespace TestSupport
