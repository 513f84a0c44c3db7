#pragma once

// Shared by the XMLTV tests: the fixture generator, the table form it and xml.etree give, and
// the reference tools (xmllint, tv_validate_file, xmltv.dtd).

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QtTest>

#include <algorithm>

#include "core/dvb_time.h"
#include "dvb/iso/iso_codes.h"
#include "dvb/text/dvb_text.h"
#include "epg/model/tepg_event.h"
#include "epg/model/tepg_reports.h"
#include "epg/model/tepg_src_table.h"
#include "epg/model/tepg_records.h"
#include "epg/xmltv/txmltv_reader.h"
#include "support/pyrun.h"

namespace XmltvTest {

inline QString generator()
{
    return QStringLiteral(HEK_SOURCE_DIR "/tests/epg/xmltv_gen.py");
}

// Runs a program to its end; its exit code, -1 when it did not start or finish.
inline int run(const QString& program, const QStringList& args, QByteArray* out = nullptr,
               QByteArray* err = nullptr)
{
    QProcess p;
    // tv_validate_file takes the DTD from here instead of fetching it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XMLTV_SUPPLEMENT"), QStringLiteral("/usr/share/xmltv"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted(30000) || !p.waitForFinished(300000))
        return -1;
    if (out)
        *out = p.readAllStandardOutput();
    const QByteArray e = p.readAllStandardError();
    if (err)
        *err = e;
    else if (!e.isEmpty())
        qWarning("%s: %s", qPrintable(program), e.constData());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// xmltv.dtd of Debian's xmltv-util; empty when not installed.
inline QString xmltv_dtd()
{
    for (const char* package : {"xmltv-util", "libxmltv-perl"}) {
        QByteArray out;
        if (run(QStringLiteral("dpkg"), {QStringLiteral("-L"), QString::fromLatin1(package)}, &out) != 0)
            continue;
        for (const QByteArray& line : out.split('\n'))
            if (line.endsWith("/xmltv.dtd"))
                return QString::fromUtf8(line);
    }
    return QString();
}

inline bool dtd_valid(const QString& file, QByteArray* err)
{
    const QString dtd = xmltv_dtd();
    if (dtd.isEmpty()) {
        *err = "xmltv.dtd not found (package xmltv-util)";
        return false;
    }
    return run(QStringLiteral("/usr/bin/xmllint"),
               {QStringLiteral("--noout"), QStringLiteral("--dtdvalid"), dtd, file}, nullptr, err) == 0;
}

// Whether scripts/packages-test.txt installs the package, so that its tools must be there.
inline bool package_listed(const QString& package)
{
    QFile list(QStringLiteral(HEK_SOURCE_DIR "/scripts/packages-test.txt"));
    if (!list.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : list.readAll().split('\n'))
        if (QString::fromUtf8(line.trimmed()) == package)
            return true;
    return false;
}

// Empty when tv_validate_file and the local xmltv.dtd are there; else why not, and in
// *required whether the package list says they are installed (the test then fails).
inline QString validator_missing(bool* required)
{
    *required = package_listed(QStringLiteral("xmltv-util"));
    if (QStandardPaths::findExecutable(QStringLiteral("tv_validate_file")).isEmpty())
        return QStringLiteral("tv_validate_file is not installed (package xmltv-util)");
    if (xmltv_dtd().isEmpty())
        return QStringLiteral("xmltv.dtd not found (package xmltv-util)");
    return QString();
}

// tv_validate_file with the local DTD: without it the tool asks a server on the network first.
inline int validate_file(const QString& file, QByteArray* out, QByteArray* err)
{
    return run(QStringLiteral("tv_validate_file"), {QStringLiteral("--dtd-file"), xmltv_dtd(), file}, out, err);
}

inline bool fixture(const QString& dir, const QStringList& extra = {})
{
    return run(QStringLiteral("/usr/bin/python3"),
               QStringList{generator(), QStringLiteral("fixture"), dir} + extra) == 0;
}

// What xml.etree reads from the file, as the table form.
inline QJsonObject python_canon(const QString& file)
{
    QByteArray out;
    if (run(QStringLiteral("/usr/bin/python3"), {generator(), QStringLiteral("canon"), file}, &out) != 0)
        return {};
    return QJsonDocument::fromJson(out).object();
}

inline QJsonObject read_json(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

inline QString lang_text(uint32_t code)
{
    if (code == 0)
        return QString();
    char letters[4];
    return QString::fromLatin1(iso639_code_to_chars(code, letters));
}

inline QString utc_text(const dvb_time& t)
{
    dvb_time_fields f;
    dvbtime_to_fields(&t, &f);
    return QString::asprintf("%04u%02u%02u%02u%02u%02u", f.year, f.month, f.day, f.hour, f.minute, f.second);
}

// The table in the generator's form.
inline QJsonObject table_canon(const tepg_src_table& table)
{
    QList<QJsonArray> channels, programmes;
    for (const auto& [id, c] : table.channels) {
        QJsonArray names;
        for (const tepg_channel_name& n : c.names)
            names.append(QJsonArray{lang_text(n.language), n.name});
        channels.append(QJsonArray{c.id, names});
        for (const tepg_event* e : c.events) {
            QJsonArray sets;
            for (const tepg_event_text& t : e->texts)
                sets.append(QJsonArray{lang_text(t.language), dvb_text_decode(t.title),
                                       dvb_text_decode(t.short_text), dvb_text_decode(t.extended_text)});
            programmes.append(QJsonArray{c.id, utc_text(e->start), int(e->duration), sets});
        }
    }
    const auto by_id_then_start = [](const QJsonArray& a, const QJsonArray& b) {
        if (a[0].toString() != b[0].toString())
            return a[0].toString() < b[0].toString();
        return a[1].toString() < b[1].toString();
    };
    std::sort(channels.begin(), channels.end(), by_id_then_start);
    std::sort(programmes.begin(), programmes.end(), by_id_then_start);
    QJsonArray c, p;
    for (const QJsonArray& a : channels)
        c.append(a);
    for (const QJsonArray& a : programmes)
        p.append(a);
    return QJsonObject{{QStringLiteral("channels"), c}, {QStringLiteral("programmes"), p}};
}

// The first difference of two tables in their form, for the failure message.
inline QString first_difference(const QJsonObject& a, const QJsonObject& b)
{
    for (const QString& key : {QStringLiteral("channels"), QStringLiteral("programmes")}) {
        const QJsonArray x = a[key].toArray(), y = b[key].toArray();
        for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i)
            if (x[i] != y[i])
                return QStringLiteral("%1[%2]: %3 / %4")
                    .arg(key)
                    .arg(i)
                    .arg(QString::fromUtf8(QJsonDocument(QJsonArray{x[i]}).toJson(QJsonDocument::Compact)),
                         QString::fromUtf8(QJsonDocument(QJsonArray{y[i]}).toJson(QJsonDocument::Compact)));
    }
    return QString();
}

struct Load
{
    Epg::tepg_load_options options;
    tepg_from_file_report report{200};
    tepg_src_table table;
    QString error;
    bool ok = false;

    bool text(const QByteArray& xml)
    {
        QBuffer buffer;
        buffer.setData(xml);
        buffer.open(QIODevice::ReadOnly);
        ok = txmltv_reader::load(&buffer, options, report, table, &error);
        return ok;
    }
    bool file(const QString& name)
    {
        ok = txmltv_reader::load_file(name, options, report, table, &error);
        return ok;
    }
    bool warned(const QString& part) const
    {
        return std::any_of(report.warnings().cbegin(), report.warnings().cend(),
                           [&](const QString& w) { return w.contains(part); });
    }
};

}  // namespace XmltvTest

// Skips the test without the validator, or fails it when the package list installs it.
#define XMLTV_REQUIRE_VALIDATOR()                                                           \
    do {                                                                                    \
        bool required_ = false;                                                             \
        const QString missing_ = XmltvTest::validator_missing(&required_);                  \
        if (!missing_.isEmpty() && required_)                                               \
            QFAIL(qPrintable(missing_));                                                    \
        if (!missing_.isEmpty())                                                            \
            QSKIP(qPrintable(missing_));                                                    \
    } while (false)
