/*
 * Checks the text formatters for DVB numbers and the settings they read. init() binds a fresh
 * m_params and m_lock before each test or data row, the free formatter functions then take base 16
 * or 10 from those bound settings, and cleanup() unbinds them. A test therefore changes a field of
 * m_params and sees the effect without passing the object along. Further tests cover the PID and
 * version helpers, the settings as a tree node, and which fields assignment and equality take in.
 */
#include <QtTest>

#include <QRecursiveMutex>
#include <QThread>

#include <memory>

#include "core/dvb_pid.h"
#include "core/xdvb_io_params.h"
#include "support/tree_support.h"

using TestSupport::parseTree;
using TestSupport::treeLine;
using TestSupport::TreePtr;

class TestXdvbIoParams : public QObject
{
    Q_OBJECT

    xdvb_io_params m_params;
    // Bound together with m_params. formatter_takes_the_bound_lock() holds it on the test thread
    // to make a formatter on another thread wait.
    QRecursiveMutex m_lock;

private Q_SLOTS:
    void init()
    {
        // The object lives through all tests, so a format switched by the previous row must go
        // back to its default first.
        m_params.reset();
        xdvb_io_params_bind(&m_params, &m_lock);
    }
    // The bound pointers lead into this test object, so they are dropped before it can go away.
    void cleanup() { xdvb_io_params_bind(nullptr, nullptr); }

    void formatters_data()
    {
        QTest::addColumn<QString>("field");  // which format is switched to 10, or "none"
        QTest::addColumn<QString>("function");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pid hex") << "none" << "pid" << 256LL << "0x0100";
        QTest::newRow("pn hex") << "none" << "prg_num" << 1LL << "0x0001";
        QTest::newRow("service type hex") << "none" << "service_type" << 1LL << "0x01";
        QTest::newRow("ca id hex") << "none" << "ca_id" << 2816LL << "0x0B00";
        // The same value is shown unsigned in hex and signed in decimal: -1 gives 0xFFFFFFFF or
        // -1.
        QTest::newRow("common u32 -1 hex") << "none" << "common_u32" << -1LL << "0xFFFFFFFF";
        QTest::newRow("common u32 -1 dec") << "common" << "common_u32" << -1LL << "-1";
        // The cast in formatters() keeps the low 16 bits: 0x12345 becomes 0x2345, which is 9029.
        QTest::newRow("common u16 cut") << "common" << "common_u16" << 0x12345LL << "9029";
        QTest::newRow("common u8 hex") << "none" << "common_u8" << 0xABLL << "0xAB";
        QTest::newRow("stream type dec") << "stream" << "stream_type" << 27LL << "27";
        QTest::newRow("desc tag hex") << "none" << "desc_tag" << 0x48LL << "0x48";
        QTest::newRow("desc tag dec") << "desc" << "desc_tag" << 0x48LL << "72";
        QTest::newRow("pid dec") << "pid" << "pid" << 8191LL << "8191";
        // The caption has no format field of its own here: switching "pn" turns 0x000A into 10.
        QTest::newRow("caption hex") << "none" << "caption" << 10LL << QString::fromUtf8("№ 0x000A");
        QTest::newRow("caption dec") << "pn" << "caption" << 10LL << QString::fromUtf8("№ 10");
    }
    void formatters()
    {
        QFETCH(QString, field);
        QFETCH(QString, function);
        QFETCH(qint64, value);
        QFETCH(QString, expected);
        // "none" matches no branch, so the formats stay as init() left them and the row expects
        // hex.
        if (field == "common")
            m_params.common_dvb_io_format = 10;
        else if (field == "stream")
            m_params.stream_type_io_format = 10;
        else if (field == "desc")
            m_params.desc_type_io_format = 10;
        else if (field == "pid")
            m_params.pid_io_format = 10;
        else if (field == "pn")
            m_params.prg_num_io_format = 10;
        // A function name that matches no branch leaves this empty, which equals none of the
        // expected texts, so a misspelt row fails.
        QString got;
        if (function == "pid")
            got = xdvb_format_pid(uint16_t(value));
        else if (function == "prg_num")
            got = xdvb_format_prg_num(uint16_t(value));
        else if (function == "service_type")
            got = xdvb_format_service_type(uint8_t(value));
        else if (function == "stream_type")
            got = xdvb_format_stream_type(uint8_t(value));
        else if (function == "desc_tag")
            got = xdvb_format_desc_tag(uint8_t(value));
        else if (function == "ca_id")
            got = xdvb_format_ca_id(uint16_t(value));
        else if (function == "common_u8")
            got = xdvb_format_common_u8(uint8_t(value));
        else if (function == "common_u16")
            got = xdvb_format_common_u16(uint16_t(value));
        else if (function == "common_u32")
            got = xdvb_format_common_u32(int32_t(value));
        else if (function == "caption")
            got = xdvb_prg_num_caption(uint16_t(value));
        QCOMPARE(got, expected);
    }

    void other_base_gives_question_mark_data()
    {
        QTest::addColumn<int>("base");
        QTest::newRow("2") << 2;
        QTest::newRow("8") << 8;
    }
    void other_base_gives_question_mark()
    {
        QFETCH(int, base);
        // The three formatter groups read separate fields, so each field is set; xdvb_format_u16()
        // gets the base as an argument instead.
        m_params.pid_io_format = base;
        m_params.common_dvb_io_format = base;
        m_params.service_type_io_format = base;
        QCOMPARE(xdvb_format_pid(1), QStringLiteral("?"));
        QCOMPARE(xdvb_format_common_u32(1), QStringLiteral("?"));
        QCOMPARE(xdvb_format_common_u8(1), QStringLiteral("?"));
        QCOMPARE(xdvb_format_service_type(1), QStringLiteral("?"));
        QCOMPARE(xdvb_format_u16(1, base), QStringLiteral("?"));
        // The getter gives the stored base unchanged, even when the formatters have no form for
        // it.
        QCOMPARE(xdvb_pid_format(), base);
    }

    void helpers()
    {
        // The assignable range is 32 to 8190, tested on both sides of each end.
        QCOMPARE(dvb_pid_is_assignable(31), false);
        QCOMPARE(dvb_pid_is_assignable(32), true);
        QCOMPARE(dvb_pid_is_assignable(8190), true);
        QCOMPARE(dvb_pid_is_assignable(8191), false);
        QCOMPARE(dvb_pid_is_assignable(0x10000 + 100), true);  // low 16 bits
        // A version runs from 0 to 31. A larger one reads as 0, and the next one after 31, or
        // after an invalid 200, is 0 too.
        QCOMPARE(dvb_version_valid(31), quint8(31));
        QCOMPARE(dvb_version_valid(32), quint8(0));
        QCOMPARE(dvb_version_next(30), quint8(31));
        QCOMPARE(dvb_version_next(31), quint8(0));
        QCOMPARE(dvb_version_next(200), quint8(0));
    }

    // The null PID is 8191; every PID below it is usable, none above.
    void pid_usable_data()
    {
        QTest::addColumn<uint>("pid");
        QTest::addColumn<bool>("usable");
        QTest::newRow("0") << 0u << true;
        QTest::newRow("8190") << 8190u << true;
        QTest::newRow("8191") << 8191u << false;
        // Cut to 13 bits, 8192 would be 0 and count as usable, so the whole number has to be
        // compared.
        QTest::newRow("8192") << 8192u << false;
        QTest::newRow("0xFFFF") << 0xFFFFu << false;
        // This is 4294967295. Compared as a signed number it would be -1, below 8191, and wrongly
        // pass.
        QTest::newRow("negative") << uint(-1) << false;
    }

    void pid_usable()
    {
        QFETCH(uint, pid);
        QFETCH(bool, usable);
        QCOMPARE(int(dvb_null_pid), 8191);
        QCOMPARE(int(dvb_highest_pid), 8190);
        QCOMPARE(dvb_pid_is_usable(pid), usable);
    }

    void default_node()
    {
        TreePtr n(m_params.to_node());
        QCOMPARE(treeLine(n.get()),
                 QByteArray("xdvb_io_params={ pid_io_format=16 prg_num_io_format=16 "
                            "service_type_io_format=16 stream_type_io_format=16 "
                            "desc_type_io_format=16 ca_id_format=16 common_dvb_io_format=16 "
                            "last_lang_code=0x0 last_country_code=0x0 "
                            "last_desc_type=0xFFFFFFFF }"));
        xdvb_io_params back;
        // Values unlike the defaults, so that reading the node has to overwrite them. The leaf
        // 0xFFFFFFFF comes back as -1.
        back.pid_io_format = 10;
        back.last_desc_type = 5;
        back.from_node(n.get());
        QVERIFY(back == xdvb_io_params());
        // Equality does not look at the last_ fields, so they are checked one by one.
        QCOMPARE(back.last_desc_type, -1);
        QCOMPARE(back.last_lang_code, 0);
    }

    void from_node_data()
    {
        QTest::addColumn<QByteArray>("node");
        QTest::addColumn<int>("pid");
        QTest::addColumn<int>("common");
        QTest::addColumn<int>("lang");
        QTest::addColumn<int>("desc");
        QTest::addColumn<int>("country");
        // Each row is read over the starting values set in from_node(): 16, 10, 7, 9 and 11. A
        // leaf missing from the node keeps its starting value, and base 2 is not taken over, so
        // pid is 16.
        QTest::newRow("binary base") << QByteArray("xdvb_io_params={ pid_io_format=2 }") << 16
                                     << 10 << 7 << 9 << 11;
        QTest::newRow("decimal") << QByteArray("xdvb_io_params={ pid_io_format=10 "
                                               "common_dvb_io_format=16 }")
                                 << 10 << 16 << 7 << 9 << 11;
        // 0x1000000 does not fit in 24 bits. The field becomes 0 and does not keep the earlier 7.
        QTest::newRow("lang too big")
            << QByteArray("xdvb_io_params={ last_lang_code=0x1000000 }") << 16 << 10 << 0 << 9
            << 11;
        QTest::newRow("lang hex") << QByteArray("xdvb_io_params={ last_lang_code=0x727573 }")
                                  << 16 << 10 << 0x727573 << 9 << 11;
        // 300 does not fit in a byte, and the field becomes -1, not the earlier 9.
        QTest::newRow("desc 300") << QByteArray("xdvb_io_params={ last_desc_type=300 }") << 16
                                  << 10 << 7 << -1 << 11;
        // The text has no 0x prefix and is still read as hex: 4A gives 74.
        QTest::newRow("desc hex text") << QByteArray("xdvb_io_params={ last_desc_type=4A }")
                                       << 16 << 10 << 7 << 0x4A << 11;
        QTest::newRow("country") << QByteArray("xdvb_io_params={ last_country_code=5591873 }")
                                 << 16 << 10 << 7 << 9 << 5591873;
        // Leaf names are matched with their case, so both leaves are ignored and 16 and 10 stay.
        QTest::newRow("case differs")
            << QByteArray("xdvb_io_params={ PID_IO_FORMAT=10 Common_dvb_io_format=16 }") << 16
            << 10 << 7 << 9 << 11;
        // A node with another name is ignored as a whole, even though its leaf name is known.
        QTest::newRow("other name") << QByteArray("xdvb_io={ pid_io_format=10 }") << 16 << 10
                                    << 7 << 9 << 11;
    }
    void from_node()
    {
        QFETCH(QByteArray, node);
        QFETCH(int, pid);
        QFETCH(int, common);
        QFETCH(int, lang);
        QFETCH(int, desc);
        QFETCH(int, country);
        xdvb_io_params p;
        // These differ from the defaults, so a kept field can be told from a reset one.
        p.common_dvb_io_format = 10;
        p.last_lang_code = 7;
        p.last_desc_type = 9;
        p.last_country_code = 11;
        TreePtr n = parseTree(node.constData());
        QVERIFY(n);
        p.from_node(n.get());
        QCOMPARE(p.pid_io_format, pid);
        QCOMPARE(p.common_dvb_io_format, common);
        QCOMPARE(p.last_lang_code, lang);
        QCOMPARE(p.last_desc_type, desc);
        QCOMPARE(p.last_country_code, country);
        // A null node must not reset anything: in the "decimal" row pid stays 10.
        p.from_node(nullptr);
        QCOMPARE(p.pid_io_format, pid);
    }

    void assignment_and_equality_cover_formats_only()
    {
        xdvb_io_params a;
        a.pid_io_format = 10;
        a.last_lang_code = 0x656E67;
        xdvb_io_params b;
        b.last_desc_type = 0x48;
        b = a;
        QCOMPARE(b.pid_io_format, 10);
        // Assignment leaves the last_ fields of the target alone: 0x656E67 is not copied, and b
        // keeps its own 0x48.
        QCOMPARE(b.last_lang_code, 0);
        QCOMPARE(b.last_desc_type, 0x48);
        QVERIFY(a == b);
        b.last_country_code = 1;
        QVERIFY(a == b);
        b.ca_id_format = 10;
        QVERIFY(a != b);
    }

    void formatter_takes_the_bound_lock()
    {
        // While another thread holds the settings lock, a formatter waits for it.
        m_lock.lock();
        // Written by the worker thread and read only after wait() has returned true, so it needs
        // no lock of its own.
        QString result;
        std::unique_ptr<QThread> t(QThread::create([&] { result = xdvb_format_pid(16); }));
        t->start();
        // Still running after 100 ms means the formatter is blocked on the lock.
        QVERIFY(!t->wait(100));
        // Changed before the unlock, so the waiting formatter must see base 10 and give "16". Had
        // it read the format before taking the lock, the result would be "0x0010".
        m_params.pid_io_format = 10;
        m_lock.unlock();
        QVERIFY(t->wait(5000));
        QCOMPARE(result, QStringLiteral("16"));
    }

    void unbound_uses_defaults()
    {
        // cleanup() unbinds again after this test, so unbinding twice in a row has to work.
        xdvb_io_params_bind(nullptr, nullptr);
        QVERIFY(xdvb_io_params_bound() != &m_params);
        QCOMPARE(xdvb_format_pid(256), QStringLiteral("0x0100"));
    }
};

QTEST_GUILESS_MAIN(TestXdvbIoParams)
#include "test_xdvb_io_params.moc"
