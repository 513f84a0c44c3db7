/*
 * Checks the conversions between DVB time fields and Qt date and time values, the editors built on
 * them, and the choice of a CA system. A five-byte time holds a 16-bit day number, the Modified
 * Julian Date, then hour, minute and second in BCD; it is tested by fixed rows, at its limits and
 * against Python. The CA editor pairs a number field with a list of id ranges, and the tests
 * follow a change from either one to the other. The CA names are loaded once before the tests, and
 * the lists are filled from them.
 */
#include <QtTest>

#include <QLineEdit>

#include "core/xdvb_io_params.h"
#include "dvb/widgets/attrs/dvb_time_edits.h"
#include "dvb/widgets/attrs/tca_system_edit.h"
#include "dvb/names/dvb_ca_names.h"
#include "gui_base/txhex_dec_edit.h"
#include "support/pyrun.h"

namespace {

QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// The pointer is good only while the array lives. With a temporary, as in
// set_utc5(bytes(hex(...))), that is until the end of the statement, so the callee has to read the
// bytes during the call.
const uint8_t* bytes(const QByteArray& a)
{
    return reinterpret_cast<const uint8_t*>(a.constData());
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

}  // namespace

class TestDvbTimeCaEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { dvb_ca_names_init(); }

    // In the first row 0xC079 is day 49273 counted from 17.11.1858, which gives 13.10.1993, and 12
    // 45 00 is the clock time in BCD. The bad rows give the same date as "unset", 01.01.2010, so
    // ok alone tells a failure from that real value.
    void utc5_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QDateTime>("time");
        QTest::newRow("Annex C") << hex("C079124500") << true << utc(1993, 10, 13, 12, 45, 0);
        QTest::newRow("unset") << hex("D79D000000") << true << utc(2010, 1, 1, 0, 0, 0);
        QTest::newRow("MJD 0") << hex("0000000000") << true << utc(1858, 11, 17, 0, 0, 0);
        QTest::newRow("last") << hex("FFFF235959") << true << utc(2038, 4, 22, 23, 59, 59);
        QTest::newRow("hour 24") << hex("C079244500") << false << utc(2010, 1, 1, 0, 0, 0);
        QTest::newRow("minute 5A") << hex("C079125A00") << false << utc(2010, 1, 1, 0, 0, 0);
        QTest::newRow("second 60") << hex("C079120060") << false << utc(2010, 1, 1, 0, 0, 0);
    }
    void utc5()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QDateTime, time);
        bool got = !ok;
        // The leading :: is needed because the fetched variable bytes hides the function of that
        // name.
        QCOMPARE(utc5_to_qdatetime(::bytes(bytes), &got), time);
        QCOMPARE(got, ok);
        // A rejected field has no round trip: the default date would not turn back into the bad
        // bytes.
        if (!ok)
            return;
        uint8_t back[5];
        QVERIFY(qdatetime_to_utc5(time, back));
        QCOMPARE(QByteArray(reinterpret_cast<char*>(back), 5).toHex(), bytes.toHex());
    }

    void utc5_limits()
    {
        bool ok = true;
        QCOMPARE(utc5_to_qdatetime(nullptr, &ok), utc(2010, 1, 1, 0, 0, 0));
        QVERIFY(!ok);
        uint8_t out[5] = {1, 2, 3, 4, 5};
        // 22.04.2038 is day 65535, the last that fits 16 bits, so the next day is refused. The
        // output is not left as it was: it receives the bytes of 01.01.2010.
        QVERIFY(!qdatetime_to_utc5(utc(2038, 4, 23, 0, 0, 0), out));
        QCOMPARE(QByteArray(reinterpret_cast<char*>(out), 5).toHex(), QByteArray("d79d000000"));
        // One second before day 0, the lower end of the range.
        QVERIFY(!qdatetime_to_utc5(utc(1858, 11, 16, 23, 59, 59), out));
        QVERIFY(!qdatetime_to_utc5(QDateTime(), out));
        QVERIFY(!qdatetime_to_utc5(utc(2000, 1, 1, 0, 0, 0), nullptr));
        // a local time is taken as the moment it is
        QVERIFY(qdatetime_to_utc5(utc(2000, 1, 1, 12, 0, 0).toOffsetFromUtc(3600), out));
        // The time passed in reads 13:00 at an offset of one hour, and 12:00 UTC is what gets
        // stored; 0xC958 is day 51544, 01.01.2000.
        QCOMPARE(QByteArray(reinterpret_cast<char*>(out), 5).toHex(), QByteArray("c958120000"));
    }

    // Python's datetime over a sweep of MJD values and clock times.
    void utc5_against_python()
    {
        bool ok = false;
        // The step of 997 gives 66 lines across the 16-bit range, and the clock time is derived
        // from the day number. Day 997 gives 13:37:19, so its line starts with 03e5133719. The
        // script's bcd reads the decimal digits as hexadecimal, turning 37 into 0x37.
        const QByteArray out = TestSupport::runPython(
            "from datetime import date, timedelta\n"
            "for mjd in range(0, 65536, 997):\n"
            "    d = date(1858, 11, 17) + timedelta(days=mjd)\n"
            "    h, m, s = mjd % 24, mjd % 60, (mjd * 7) % 60\n"
            "    bcd = lambda v: int(str(v), 16)\n"
            "    print('%04x%02x%02x%02x %s %02d:%02d:%02d' % (mjd, bcd(h), bcd(m), bcd(s),\n"
            "          d.isoformat(), h, m, s))\n",
            {}, &ok);
        QVERIFY(ok);
        int rows = 0;
        for (const QByteArray& line : out.trimmed().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            QCOMPARE(f.size(), 3);
            const QByteArray b = QByteArray::fromHex(f[0]);
            const QDateTime want(QDate::fromString(QString::fromLatin1(f[1]), Qt::ISODate),
                                 QTime::fromString(QString::fromLatin1(f[2]), "hh:mm:ss"), Qt::UTC);
            bool good = false;
            QCOMPARE(utc5_to_qdatetime(bytes(b), &good), want);
            QVERIFY(good);
            uint8_t back[5];
            QVERIFY(qdatetime_to_utc5(want, back));
            QCOMPARE(QByteArray(reinterpret_cast<char*>(back), 5), b);
            ++rows;
        }
        // Keeps the test from passing on little or no output.
        QVERIFY(rows > 60);
    }

    void bcd_fields()
    {
        int h = -1, m = -1, s = -1;
        // The low digit A is not a decimal digit, so 0x1A is no BCD hour. The fields start at -1,
        // and the sum of 0 shows that the failed parse reset them.
        const uint8_t bad[3] = {0x1A, 0x00, 0x00};
        QVERIFY(!bcd_hms_parse(bad, &h, &m, &s));
        QCOMPARE(h + m + s, 0);
        uint8_t out[3] = {9, 9, 9};
        QVERIFY(!bcd_hms_make(24, 0, 0, out));
        QCOMPARE(out[0] + out[1] + out[2], 0);
        QVERIFY(bcd_hms_make(23, 59, 58, out));
        QCOMPARE(QByteArray(reinterpret_cast<char*>(out), 3).toHex(), QByteArray("235958"));
        bool ok = false;
        // An hhmm value is an offset and goes up to 99 hours, unlike the clock time above, which
        // stops at 23. The digits are packed as they read: 99 and 59 give 0x9959.
        QCOMPARE(bcd_hhmm_make(99, 59, &ok), uint16_t(0x9959));
        QVERIFY(ok);
        QCOMPARE(bcd_hhmm_make(100, 0, &ok), uint16_t(0));
        QVERIFY(!ok);
        bcd_hhmm_make(1, 60, &ok);
        QVERIFY(!ok);
        QVERIFY(bcd_hhmm_parse(0x9959, &h, &m));
        QCOMPARE(h * 100 + m, 9959);
        QVERIFY(!bcd_hhmm_parse(0x0160, &h, &m));
        QVERIFY(!bcd_hhmm_parse(0xA000, &h, &m));
        QCOMPARE(time_offset_text(0x0130), u("01:30"));
        // An offset that cannot be parsed, here with minute 60, is shown as zero.
        QCOMPARE(time_offset_text(0x0160), u("00:00"));
        QCOMPARE(time_offset_text(0x9959), u("99:59"));
    }

    // The expected value is BCD and not a count of minutes: 1:30 is 0x0130. Blanks around the text
    // and a one-digit hour are accepted; a missing colon, a second colon, a sign or an empty hour
    // is not.
    void offset_edit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("1:30") << u("1:30") << true << 0x0130;
        QTest::newRow("01:30") << u("01:30") << true << 0x0130;
        QTest::newRow("blanks") << u("  2:05 ") << true << 0x0205;
        QTest::newRow("99:59") << u("99:59") << true << 0x9959;
        QTest::newRow("1:60") << u("1:60") << false << 0;
        QTest::newRow("1:30:00") << u("1:30:00") << false << 0;
        QTest::newRow("130") << u("130") << false << 0;
        QTest::newRow("empty") << QString() << false << 0;
        QTest::newRow("100:00") << u("100:00") << false << 0;
        QTest::newRow(":30") << u(":30") << false << 0;
        QTest::newRow("minus") << u("-1:30") << false << 0;
    }
    void offset_edit()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        ttime_offset_edit e;
        QCOMPARE(e.text(), u("00:00"));
        QVERIFY(e.alignment() & Qt::AlignRight);
        e.setText(text);
        bool got = !ok;
        QString error;
        QCOMPARE(int(e.offset(&got, &error)), value);
        QCOMPARE(got, ok);
        // The message quotes the entry with its blanks simplified, so the expected text has to do
        // the same.
        if (!ok)
            QCOMPARE(error, u("Недопустимое время %1.\nВведите время в формате чч:мм в диапазоне от "
                              "00:00 до 99:59.").arg(text.simplified()));
        e.set_offset(0x2345);
        QCOMPARE(e.text(), u("23:45"));
    }

    void datetime_edit()
    {
        tdvb_datetime_edit e;
        QCOMPARE(e.displayFormat(), u("dd.MM.yyyy hh:mm:ss"));
        QVERIFY(e.calendarPopup());
        QCOMPARE(e.dateTime(), utc(2010, 1, 1, 0, 0, 0));
        QCOMPARE(e.minimumDateTime(), utc(1858, 11, 17, 0, 0, 0));
        QCOMPARE(e.maximumDateTime(), utc(2038, 4, 22, 23, 59, 59));
        e.set_utc5(bytes(hex("C079124500")));
        QCOMPARE(e.dateTime(), utc(1993, 10, 13, 12, 45, 0));
        uint8_t out[5];
        QString error;
        QVERIFY(e.utc5(out, &error));
        QCOMPARE(QByteArray(reinterpret_cast<char*>(out), 5).toHex(), QByteArray("c079124500"));
        // Hour 24 is invalid, so the editor falls back to its default date instead of keeping
        // 1993. A null pointer below does the same.
        e.set_utc5(bytes(hex("C079244500")));
        QCOMPARE(e.dateTime(), utc(2010, 1, 1, 0, 0, 0));
        e.set_utc5(nullptr);
        QCOMPARE(e.dateTime(), utc(2010, 1, 1, 0, 0, 0));
        QVERIFY(!e.utc5(nullptr, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(tdvb_datetime_edit::range_error_text(),
                 u("Введите дату/время в диапазоне от 17.11.1858 00:00:00 до 22.04.2038 23:59:59"));
    }

    void ca_box()
    {
        txca_id_box box;
        box.fill(16);
        QCOMPARE(box.count(), 108);
        QCOMPARE(box.itemText(0), u("CA_ID = 0x0000; Unknown CA system"));
        QCOMPARE(box.itemText(8), u("CA_ID = [0x0100..0x01FF]; Canal Plus"));
        QVERIFY(QMetaType::fromName("txdvb_attrs::tca_system").isValid());
        box.fill(10);
        // The same entry 8 as above with its bounds in decimal: 0x0100 is 256 and 0x01FF is 511.
        QCOMPARE(box.itemText(8), u("CA_ID = [256..511]; Canal Plus"));
        box.select_value(0x4AF7);
        QCOMPARE(box.currentText(), u("CA_ID = 19191; MSA"));
        QCOMPARE(box.selected_first(), 0x4AF7);
        // One past the 16-bit ids: the selection is cleared, and selected_first() reports that as
        // -1.
        box.select_value(0x10000);
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(box.selected_first(), -1);
    }

    void ca_edit()
    {
        xdvb_io_params params;  // CA ids in hexadecimal
        QRecursiveMutex lock;
        xdvb_io_params_bind(&params, &lock);
        tca_system_edit empty(-1, u("CA_system_id"));
        tca_system_edit_impl* impl = empty.impl();
        QVERIFY(impl->edit()->text().isEmpty());
        QCOMPARE(impl->box()->currentIndex(), -1);
        // The window has to be exposed for the focus check and the simulated typing below.
        empty.show();
        QVERIFY(QTest::qWaitForWindowExposed(&empty));
        QString error;
        // Besides returning -1 with a message, a failed value() puts the focus in the number
        // field.
        QCOMPARE(empty.value(&error), -1);
        QVERIFY(error.startsWith(u("Недопустимый идентификатор системы кодирования")));
        QVERIFY(impl->edit()->hasFocus());

        // typing an id inside a range entry selects it; an uncovered one cannot exist (the table
        // covers every id), an invalid text clears the selection
        QTest::keyClicks(impl->edit(), "0x0B05");
        QCOMPARE(impl->box()->currentText(), u("CA_ID = [0x0B00..0x0BFF]; Norwegian Telekom"));
        QCOMPARE(empty.value(&error), 0x0B05);
        impl->edit()->clear();
        QTest::keyClicks(impl->edit(), "zz");
        QCOMPARE(impl->box()->currentIndex(), -1);

        // choosing an entry writes its first id, without a textEdited
        int edited = 0;
        // QLineEdit emits textEdited for typing but not for setText, so the count stays 0 when the
        // box fills in the field by program.
        connect(impl->edit(), &QLineEdit::textEdited, this, [&edited] { ++edited; });
        impl->box()->setCurrentIndex(8);
        QCOMPARE(impl->edit()->text(), u("0x0100"));
        QCOMPARE(edited, 0);

        // the base switch rewrites the items and keeps the entry
        impl->edit()->set_base(10);
        // The test tells the widget of the new base itself, after switching the field.
        impl->on_digit_format_changed(10);
        QCOMPARE(impl->box()->currentText(), u("CA_ID = [256..511]; Canal Plus"));

        // Made while params is still bound, so it starts in hexadecimal; the switch to 10 above
        // concerned the other editor alone.
        tca_system_edit set(0x4AF7, u("CA_system_id"));
        QCOMPARE(set.impl()->edit()->text(), u("0x4AF7"));
        QCOMPARE(set.impl()->box()->currentText(), u("CA_ID = 0x4AF7; MSA"));
        set.set_value(0x0D01);
        QCOMPARE(set.impl()->box()->currentText(), u("CA_ID = [0x0D00..0x0DFF]; CrytoWorks (Irdeto)"));
        // The box selects the range that starts at 0x0D00, yet the value stays the exact id that
        // was set.
        QCOMPARE(set.value(&error), 0x0D01);
        xdvb_io_params_bind(nullptr, nullptr);
    }
};

QTEST_MAIN(TestDvbTimeCaEdits)
#include "test_dvb_time_ca_edits.moc"
