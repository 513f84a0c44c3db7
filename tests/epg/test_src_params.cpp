// The EPG page's memory of its source files: patterns, the ten-entry limit, and the node form
// with its repairs.
#include <QtTest>

#include "core/tree_text.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/text/dvb_text.h"
#include "epg/settings/tepg_src_params.h"
#include "support/tree_support.h"

using Epg::tepg_file_link;
using Epg::tepg_src_params;
using TestSupport::parseTree;
using TestSupport::treeLine;
using TestSupport::TreePtr;

namespace {

QByteArray node_line(const tepg_src_params& p)
{
    return treeLine(TreePtr(p.toNode()).get());
}

}  // namespace

class TestEpgSrcParams : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        dvb_cp_create_all();
        tiso_639::rebuild(QString());
    }

    void patterns_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("windows path") << "C:/epg/tv_20240101.xml" << "tv_DDDDDDDD.xml";
        QTest::newRow("other folder") << "D:/other/tv_20241231.xml" << "tv_DDDDDDDD.xml";
        QTest::newRow("upper case") << "/x/TV_1.xml" << "TV_D.xml";
        QTest::newRow("no folder") << "a9b.xmltv" << "aDb.xmltv";
    }

    void patterns()
    {
        QFETCH(QString, path);
        QFETCH(QString, pattern);
        QCOMPARE(tepg_file_link::filePattern(path), pattern);
    }

    void a_newer_file_finds_the_entry()
    {
        tepg_src_params p;
        Epg::tepg_load_options o;
        o.title_limit = 100;
        p.setLoadOptions(QStringLiteral("C:/epg/tv_20240101.xml"), o);
        p.entryFor(QStringLiteral("C:/epg/tv_20240101.xml")).programme_links.insert(5, QStringLiteral("ch"));
        QCOMPARE(p.last_file, QStringLiteral("C:/epg/tv_20240101.xml"));
        QVERIFY(p.contains(QStringLiteral("D:/other/tv_20241231.xml")));
        Epg::tepg_load_options back;
        p.loadOptionsFor(QStringLiteral("D:/other/tv_20241231.xml"), &back);
        QCOMPARE(back.title_limit, 100u);
        QCOMPARE(p.entryFor(QStringLiteral("D:/other/tv_20241231.xml")).programme_links.value(5), QStringLiteral("ch"));
        QVERIFY(!p.contains(QStringLiteral("/x/TV_D.xml")));
        QVERIFY(p.contains(QStringLiteral("/x/tv_D.xml")) == false);
        p.loadOptionsFor(QStringLiteral("/x/other.xml"), &back);
        QCOMPARE(back.title_limit, 250u);
        QCOMPARE(int(p.entries().size()), 1);
        QVERIFY(!p.contains(QString()));
    }

    void case_makes_two_entries()
    {
        tepg_src_params p;
        p.entryFor(QStringLiteral("TV_1.xml"));
        p.entryFor(QStringLiteral("tv_2.xml"));
        QCOMPARE(int(p.entries().size()), 2);
    }

    void eleven_files_leave_ten()
    {
        tepg_src_params p;
        for (int i = 0; i < 11; ++i)
            p.setLoadOptions(QStringLiteral("/epg/file_%1.xml").arg(QChar(u'a' + i)), Epg::tepg_load_options());
        QCOMPARE(int(p.entries().size()), 10);
        QVERIFY(!p.contains(QStringLiteral("/epg/file_a.xml")));
        QVERIFY(p.contains(QStringLiteral("/epg/file_k.xml")));
    }

    void node_form()
    {
        tepg_src_params p;
        QVERIFY(!TreePtr(p.toNode()));
        p.last_file = QStringLiteral("/epg/tv.xml");
        QCOMPARE(node_line(p), QByteArray("epg_params_v2={ last_file='/epg/tv.xml' }"));

        tepg_file_link& e = p.entryFor(QStringLiteral("/epg/tv_1.xml"));
        e.programme_links.insert(7, QStringLiteral("B"));
        e.programme_links.insert(3, QStringLiteral("A"));
        e.programme_links.insert(9, QString());
        Epg::tepg_link extra;
        extra.programme_name = QStringLiteral("X");
        e.extra_links.append(extra);
        QCOMPARE(node_line(p),
                 QByteArray("epg_params_v2={ last_file='/epg/tv.xml' file_link={ file='tv_D.xml' load_opt={ lang_flags=0 "
                            "flags=3 def_lang=rus tms=250 sms=250 ams=4000 } prgs_links={ link={ pn=3 id=A } "
                            "link={ pn=7 id=B } } num_links={ link={ un=X } } } }"));
        tepg_src_params back;
        back.fromNode(TreePtr(p.toNode()).get());
        QCOMPARE(node_line(back), node_line(p));
    }

    void reading_repairs_data()
    {
        QTest::addColumn<QByteArray>("node");
        QTest::addColumn<QByteArray>("kept");  // the node written back
        QTest::newRow("duplicate pattern keeps the first")
            << QByteArray("x={ file_link={ file=a1.xml load_opt={ tms=100 } } file_link={ file=a2.xml } }")
            << QByteArray("epg_params_v2={ file_link={ file='aD.xml' load_opt={ lang_flags=0 flags=3 def_lang=rus "
                          "tms=100 sms=250 ams=4000 } } }");
        QTest::newRow("pn 0 and empty id add nothing, later pn 5 wins")
            << QByteArray("x={ file_link={ file=a.xml prgs_links={ link={ pn=0 id=z } link={ pn=4 id= } "
                          "link={ pn=5 id=first } link={ pn=5 id=second } link={ pn=70000 id=big } } } }")
            << QByteArray("epg_params_v2={ file_link={ file='a.xml' load_opt={ lang_flags=0 flags=3 def_lang=rus "
                          "tms=250 sms=250 ams=4000 } prgs_links={ link={ pn=5 id=second } } } }");
        QTest::newRow("placeholder and empty patterns are dropped")
            << QByteArray("x={ last_file=b file_link={ file='<no EPG file>' } file_link={ } unknown=1 }")
            << QByteArray("epg_params_v2={ last_file=b }");
    }

    void reading_repairs()
    {
        QFETCH(QByteArray, node);
        QFETCH(QByteArray, kept);
        TreePtr tree = parseTree(node);
        QVERIFY(tree);
        tepg_src_params p;
        p.fromNode(tree.get());
        QCOMPARE(node_line(p), kept);
    }

    void no_file_entry_is_written_not_read()
    {
        tepg_src_params p;
        p.entryFor(QString()).programme_links.insert(1, QStringLiteral("A"));
        QVERIFY2(node_line(p).contains("file='<no EPG file>'"), node_line(p).constData());
        tepg_src_params back;
        back.fromNode(TreePtr(p.toNode()).get());
        QVERIFY(back.entries().empty());
    }

    void more_than_ten_read_write_ten()
    {
        QByteArray node("x={");
        for (int i = 0; i < 12; ++i)
            node += " file_link={ file=f" + QByteArray(1, char('a' + i)) + ".xml }";
        node += " }";
        tepg_src_params p;
        p.fromNode(parseTree(node).get());
        QCOMPARE(int(p.entries().size()), 12);
        QCOMPARE(node_line(p).count("file_link="), 10);
    }
};

QTEST_MAIN(TestEpgSrcParams)
#include "test_src_params.moc"
