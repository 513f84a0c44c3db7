// The modulator boards' label tables live twice: in oem/ and, written apart from it, in the
// simulator's board models. Every index of both sources agrees with the simulator's copy.

#include <QJsonObject>
#include <QtTest>

#include "oem/textmenu/modulator_strings.h"
#include "support/devsim.h"

class TestBoardLabels : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::DevSim::Options o;
        o.family = QStringLiteral("control");
        o.serial = 4321;
        o.hardwareType = 385;
        o.udpPort = -1;
        QVERIFY2(sim.start(o), qPrintable(sim.lastError()));
    }

    void tables_agree_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("DVB-S/S2/T") << 577;
        QTest::newRow("small DVB-S/S2") << 769;
    }
    void tables_agree()
    {
        QFETCH(int, type);
        const QJsonObject answer = sim.command({{"cmd", "labels"}, {"model", type}});
        QVERIFY2(answer.value("ok").toBool(), qPrintable(answer.value("error").toString()));
        const QJsonObject table = answer.value("labels").toObject();
        QVERIFY(table.size() >= 80);
        std::unique_ptr<TextMenuStringSource> source;
        if (type == 577)
            source = std::make_unique<ModulatorOem::ModulatorDvbSStrings>();
        else
            source = std::make_unique<ModulatorOem::ModulatorDvbSModStrings>();
        // Past the last index of either table as well.
        for (unsigned index = 0; index < 130; ++index) {
            const QString key = QString::number(index);
            const QString expected = table.contains(key) ? table.value(key).toString()
                                                         : QStringLiteral("unknown");
            QCOMPARE(source->label(index), expected);
        }
    }
};

QTEST_GUILESS_MAIN(TestBoardLabels)
#include "test_board_labels.moc"
