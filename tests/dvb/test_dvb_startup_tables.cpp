#include <QtTest>

#include <QThread>

#include <atomic>
#include <memory>

#include "dvb/desc/txdvb_desc.h"
#include "dvb/desc/txdvb_desc_registry.h"

// The process-wide tables as a fresh process meets them: the first lookup is made here, by two
// threads at once, before any other DVB call.
class TestDvbStartupTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void first_descriptor_lookup_from_two_threads()
    {
        std::atomic<int> ready{0};
        bool registered[2] = {};
        uint8_t tags[2] = {};
        auto work = [&](int i) {
            ++ready;
            while (ready.load() < 2) {
            }
            registered[i] = txdvb_desc_is_registered(0x09);
            std::unique_ptr<txdvb_desc> d(txdvb_desc_create(0x48));
            tags[i] = d->tag();
        };
        std::unique_ptr<QThread> a(QThread::create(work, 0));
        std::unique_ptr<QThread> b(QThread::create(work, 1));
        a->start();
        b->start();
        QVERIFY(a->wait(10000));
        QVERIFY(b->wait(10000));
        QCOMPARE(registered[0], registered[1]);
        QCOMPARE(registered[0], txdvb_desc_is_registered(0x09));
        QCOMPARE(tags[0], uint8_t(0x48));
        QCOMPARE(tags[1], uint8_t(0x48));
    }
};

QTEST_MAIN(TestDvbStartupTables)
#include "test_dvb_startup_tables.moc"
