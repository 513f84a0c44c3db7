/*
 * Tests date and time arithmetic on a pair of day number and milliseconds within the day. Fixed
 * cases cover the limits of calendar dates, the five-byte UTC form, BCD times, intervals and text
 * output, while random days are checked against Python's datetime. Day 0 stands for "no date"
 * throughout, and day 1 is 1 January of year 0. Many checks fill their outputs with other values
 * first, so that a refused call is seen to write its result.
 */
#include <QtTest>

#include <cstring>

#include "core/dvb_time.h"
#include "support/pyrun.h"
#include "support/test_seed.h"

namespace {

// Builds a time from calendar parts. Only the date goes through a checked conversion, which gives
// day 0 for an impossible date; hours, minutes and seconds are just multiplied out, so 23:59:59
// becomes 86399000 ms.
dvb_time at(unsigned d, unsigned m, unsigned y, unsigned h, unsigned mi, unsigned s, unsigned ms = 0)
{
    return {dvbtime_date_to_day(d, m, y), ((h * 60 + mi) * 60 + s) * 1000 + ms};
}

// The text is copied into the QByteArray before buf goes out of scope. A null pointer and an empty
// string both come back equal to QByteArray(), so this helper cannot tell them apart.
QByteArray fmt(const dvb_time& t, int flags)
{
    char buf[DVBTIME_TEXT_SIZE];
    return dvbtime_format(&t, buf, flags);
}

}  // namespace

class TestDvbTime : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void day_numbers()
    {
        // 17 November 1858 is day 0 of the Modified Julian Date, a Wednesday, hence weekday 3 with
        // Monday as 1. The day before it has no MJD and gives the marker value instead of wrapping
        // below zero.
        QCOMPARE(dvbtime_date_to_day(17, 11, 1858), DVBTIME_MJD_EPOCH);
        QCOMPARE(dvbtime_day_to_mjd(DVBTIME_MJD_EPOCH), 0u);
        QCOMPARE(dvbtime_day_to_mjd(DVBTIME_MJD_EPOCH - 1), DVBTIME_NO_MJD);
        QCOMPARE(dvbtime_weekday(DVBTIME_MJD_EPOCH), 3u);
        QCOMPARE(dvbtime_weekday(0), 0u);
        QCOMPARE(dvbtime_date_to_day(1, 1, 0), 1u);
        // Year 0 counts as a leap year of 366 days, so year 1 starts at day 367 and day 366 is 31
        // December of year 0.
        QCOMPARE(dvbtime_date_to_day(1, 1, 1), 367u);
        unsigned d, m, y, doy;
        dvbtime_day_to_date(0, &d, &m, &y, &doy);
        QVERIFY(d == 0 && m == 0 && y == 0 && doy == 0);
        dvbtime_day_to_date(366, &d, &m, &y, &doy);
        QVERIFY(d == 31 && m == 12 && y == 0 && doy == 366);
    }

    void date_validity_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("valid");
        QTest::newRow("day 0") << 0 << 5 << 2020 << false;
        QTest::newRow("29 Feb 2000") << 29 << 2 << 2000 << true;
        QTest::newRow("29 Feb 1900") << 29 << 2 << 1900 << false;
        QTest::newRow("29 Feb 2024") << 29 << 2 << 2024 << true;
        QTest::newRow("31 Apr") << 31 << 4 << 2024 << false;
        QTest::newRow("month 13") << 1 << 13 << 2024 << false;
        QTest::newRow("month 0") << 1 << 0 << 2024 << false;
        QTest::newRow("31 Dec") << 31 << 12 << 2023 << true;
    }
    // The three functions must agree on what a real date is: day of year and day number both start
    // at 1, which leaves 0 free to mean an invalid date.
    void date_validity()
    {
        QFETCH(int, day);
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(bool, valid);
        QCOMPARE(dvbtime_date_valid(day, month, year), valid);
        QCOMPARE(dvbtime_day_of_year(day, month, year) != 0, valid);
        QCOMPARE(dvbtime_date_to_day(day, month, year) != 0, valid);
    }

    void month_day_bounds()
    {
        // Starting from 9 shows that a day outside the year writes zeros rather than leaving the
        // outputs alone. Day 366 exists in 2024 but not in 2023, and day 60 of 2024 is 31 + 29,
        // the leap day.
        unsigned d = 9, m = 9;
        dvbtime_month_day(2023, 366, &d, &m);
        QVERIFY(d == 0 && m == 0);
        dvbtime_month_day(2024, 366, &d, &m);
        QVERIFY(d == 31 && m == 12);
        dvbtime_month_day(2024, 0, &d, &m);
        QVERIFY(d == 0 && m == 0);
        dvbtime_month_day(2024, 60, &d, &m);
        QVERIFY(d == 29 && m == 2);
    }

    // The UTC_time example of EN 300 468 Annex C: 93/10/13 12:45:00 is C0 79 12 45 00.
    void utc_time_annex_c()
    {
        const uint8_t bytes[5] = {0xC0, 0x79, 0x12, 0x45, 0x00};
        dvb_time t{};
        QCOMPARE(dvbtime_from_utc5(bytes, &t), 1);
        // The first two bytes are the MJD, high byte first: 0xC079 is 49273, and added to the
        // epoch's day number 678942 it gives 728215. The time is 12 h 45 min, or 45900 s.
        QCOMPARE(t.day, 728215u);
        QCOMPARE(t.ms, 45900000u);
        dvb_time_fields f{};
        QCOMPARE(dvbtime_to_fields(&t, &f), 1);
        QVERIFY(f.year == 1993 && f.month == 10 && f.day == 13 && f.hour == 12 && f.minute == 45);
        QCOMPARE(f.mjd, 0xC079u);
        uint8_t back[5] = {};
        QCOMPARE(dvbtime_to_utc5(&t, back), 1);
        QCOMPARE(std::memcmp(back, bytes, 5), 0);
        // The encoder is already known to return 1 here, so this demands 1 from
        // dvbtime_from_fields() too; the next line shows that the day survives the trip through
        // the fields.
        QCOMPARE(dvbtime_to_utc5(&t, back), dvbtime_from_fields(&f, &t));
        QCOMPARE(t.day, 728215u);
    }

    void utc_time_limits()
    {
        uint8_t out[5];
        dvb_time before{DVBTIME_MJD_EPOCH - 1, 0};
        QCOMPARE(dvbtime_to_utc5(&before, out), 0);
        // The MJD field has 16 bits, so 65535 days after the epoch is the last date that can be
        // encoded and one day more is refused.
        dvb_time last{DVBTIME_MJD_EPOCH + 65535, 0};
        QCOMPARE(dvbtime_to_utc5(&last, out), 1);
        dvb_time after{DVBTIME_MJD_EPOCH + 65536, 0};
        QCOMPARE(dvbtime_to_utc5(&after, out), 0);
        // The date part alone would be the legal MJD 65535, but 0xFF is not a pair of decimal
        // digits.
        const uint8_t undefined[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        dvb_time t{};
        QCOMPARE(dvbtime_from_utc5(undefined, &t), 0);
        // 0x60 is well-formed BCD, yet 60 is out of range for minutes, so correct digits alone are
        // not enough.
        const uint8_t bad_minutes[5] = {0xC0, 0x79, 0x12, 0x60, 0x00};
        QCOMPARE(dvbtime_from_utc5(bad_minutes, &t), 0);
        // Milliseconds below the second are dropped.
        dvb_time odd{DVBTIME_MJD_EPOCH, 999};
        QCOMPARE(dvbtime_to_utc5(&odd, out), 1);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(out), 5).toHex(), QByteArray("0000000000"));
    }

    void bcd_times()
    {
        bool ok = false;
        // Hours may use both digits up to 99, so the largest value is 99 * 3600 + 59 * 60 + 59 =
        // 359999 seconds. One second more needs 100 hours and is refused.
        const uint8_t big[3] = {0x99, 0x59, 0x59};
        QCOMPARE(bcd_time_to_secs(big, &ok), 359999u);
        QVERIFY(ok);
        // The digit A is not decimal. The result 0 is also a real time, midnight, so callers must
        // look at ok to tell the two apart.
        const uint8_t bad[3] = {0x1A, 0x00, 0x00};
        QCOMPARE(bcd_time_to_secs(bad, &ok), 0u);
        QVERIFY(!ok);
        uint8_t out[3];
        QCOMPARE(secs_to_bcd_time(359999, out), 1);
        QVERIFY(out[0] == 0x99 && out[1] == 0x59 && out[2] == 0x59);
        QCOMPARE(secs_to_bcd_time(360000, out), 0);
        QCOMPARE(bcd_digit_pair(0x42, &ok), 42);
    }

    // Day numbers, MJD, weekday and day of year of random dates, against Python's datetime.
    void calendar_matches_python()
    {
        // All days go to a single Python process as one block of input, which avoids starting the
        // interpreter for each of the 4000 dates. Answers come back in input order, so line i
        // belongs to days[i].
        QRandomGenerator g = TestSupport::seededGenerator();
        QByteArray input;
        QList<uint32_t> days;
        for (int i = 0; i < 4000; ++i) {
            // Python's dates start at year 1 (day 367).
            const uint32_t day = 367 + g.bounded(3652059u - 367u);
            // Python's ordinal 1 is 1 January of year 1, here day 367, hence the shift by 366 in
            // the script. The upper bound keeps the ordinal below Python's last date in year 9999.
            days << day;
            input += QByteArray::number(day) + '\n';
        }
        bool ok = false;
        const QByteArray out = TestSupport::runPython(
            QStringLiteral(
                "import sys, datetime\n"
                "base = datetime.date(1858, 11, 17).toordinal()\n"
                "for line in sys.stdin.read().split():\n"
                "    d = datetime.date.fromordinal(int(line) - 366)\n"
                "    mjd = d.toordinal() - base\n"
                "    print(d.day, d.month, d.year, d.isoweekday(), d.timetuple().tm_yday,\n"
                "          mjd if mjd >= 0 else 4294967295)\n"),
            input, &ok);
        QVERIFY(ok);
        const QList<QByteArray> lines = out.trimmed().split('\n');
        // A short answer must stop here, since the loop below indexes lines by the position in
        // days.
        QCOMPARE(lines.size(), days.size());
        for (int i = 0; i < days.size(); ++i) {
            const QList<QByteArray> f = lines[i].split(' ');
            dvb_time_fields got{};
            dvb_time t{days[i], 0};
            QVERIFY(dvbtime_to_fields(&t, &got));
            // Fields are joined in the order and with the single spaces of Python's print. For
            // days before the MJD epoch both sides must show 4294967295.
            const QByteArray mine = QByteArray::number(got.day) + ' ' +
                                    QByteArray::number(got.month) + ' ' +
                                    QByteArray::number(got.year) + ' ' +
                                    QByteArray::number(got.weekday) + ' ' +
                                    QByteArray::number(got.day_of_year) + ' ' +
                                    QByteArray::number(got.mjd);
            QCOMPARE(mine, lines[i]);
            QCOMPARE(dvbtime_date_to_day(got.day, got.month, got.year), days[i]);
            QCOMPARE(dvbtime_day_of_year(got.day, got.month, got.year), unsigned(got.day_of_year));
        }
    }

    void add_interval_data()
    {
        QTest::addColumn<uint32_t>("day");
        QTest::addColumn<uint32_t>("ms");
        QTest::addColumn<uint32_t>("negative");
        QTest::addColumn<uint32_t>("ivDays");
        QTest::addColumn<uint32_t>("ivMs");
        QTest::addColumn<int>("result");
        QTest::addColumn<uint32_t>("wantDay");
        QTest::addColumn<uint32_t>("wantMs");
        // Far above day 1, so that only the rows starting at day 1 or 2 can meet the lower limit.
        const uint32_t D = 700000;
        QTest::newRow("23:00 + 25 h") << D << 82800000u << 0u << 0u << 90000000u << 1 << D + 2 << 0u;
        // 01:00 less 25 hours is midnight of the day before.
        QTest::newRow("01:00 - 25 h") << D << 3600000u << 1u << 0u << 90000000u << 1 << D - 1 << 0u;
        // 1000 - 2000 ms is negative, so one day is borrowed: 86400000 - 1000 = 86399000 on the
        // previous day.
        QTest::newRow("borrow") << D << 1000u << 1u << 0u << 2000u << 1 << D - 1 << 86399000u;
        QTest::newRow("before day 1") << 1u << 0u << 1u << 0u << 1000u << 0 << 1u << 0u;
        QTest::newRow("to day 1 exactly") << 2u << 0u << 1u << 1u << 0u << 1 << 1u << 0u;
        // A result below day 1 returns 0 and leaves the time at day 1, 0 ms, not at its starting
        // value of day 2.
        QTest::newRow("to day 0") << 2u << 0u << 1u << 2u << 0u << 0 << 1u << 0u;
        // A start time with more than a day of milliseconds is accepted and carried: 86400005 ms
        // is one day and 5 ms, plus the interval's day makes D + 2.
        QTest::newRow("ms above a day") << D << 86400000u + 5u << 0u << 1u << 0u << 1 << D + 2 << 5u;
    }
    void add_interval()
    {
        QFETCH(uint32_t, day);
        QFETCH(uint32_t, ms);
        QFETCH(uint32_t, negative);
        QFETCH(uint32_t, ivDays);
        QFETCH(uint32_t, ivMs);
        QFETCH(int, result);
        QFETCH(uint32_t, wantDay);
        QFETCH(uint32_t, wantMs);
        dvb_time t{day, ms};
        dvb_interval iv{negative, ivDays, ivMs};
        QCOMPARE(dvbtime_add_interval(&t, &iv), result);
        QCOMPARE(t.day, wantDay);
        QCOMPARE(t.ms, wantMs);
    }

    void add_seconds()
    {
        dvb_time first{1, 0};
        dvb_time out{};
        // The output began as day 0, so finding day 1 in it proves that the failing call wrote the
        // earliest time.
        QCOMPARE(dvbtime_add_seconds(&first, &out, -1), 0);
        QVERIFY(out.day == 1 && out.ms == 0);
        const dvb_time t = at(31, 12, 2023, 23, 59, 59);
        QCOMPARE(dvbtime_add_seconds(&t, &out, 1), 1);
        QCOMPARE(fmt(out, 0), QByteArray("01.01.2024 00:00:00"));
        // Input and output are the same object here, so the function must cope with that. 86401
        // seconds is one day and one second.
        QCOMPARE(dvbtime_add_seconds(&out, &out, -86401), 1);
        QCOMPARE(fmt(out, 0), QByteArray("30.12.2023 23:59:59"));
    }

    void diff()
    {
        const dvb_time a = at(1, 1, 2024, 0, 0, 1);
        const dvb_time b = at(31, 12, 2023, 23, 59, 59);
        dvb_interval iv{};
        // The times lie on different days but only 2 s apart, so the day difference must be folded
        // into the milliseconds: 86400000 + 1000 - 86399000 = 2000. The interval holds a magnitude
        // and a separate sign, and equal times are not negative.
        QCOMPARE(dvbtime_diff(&a, &b, &iv), 1);
        QVERIFY(!iv.negative && iv.days == 0 && iv.ms == 2000);
        QCOMPARE(dvbtime_diff(&b, &a, &iv), 1);
        QVERIFY(iv.negative && iv.days == 0 && iv.ms == 2000);
        QCOMPARE(dvbtime_diff(&a, &a, &iv), 1);
        QVERIFY(!iv.negative && iv.days == 0 && iv.ms == 0);
        const dvb_time none{0, 0};
        QCOMPARE(dvbtime_diff(&a, &none, &iv), 0);
        QCOMPARE(dvbtime_compare(&a, &b), 1);
        // A null time sorts before a real one, and two nulls are equal.
        QCOMPARE(dvbtime_compare(nullptr, &b), -1);
        QCOMPARE(dvbtime_compare(nullptr, nullptr), 0);
    }

    void format_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QByteArray>("text");
        // Bit 0 of the flags adds the weekday in parentheses and bit 1 adds three digits of
        // milliseconds, so 3 shows both. The time is 12 hours plus 5 ms.
        QTest::newRow("0") << 0 << QByteArray("17.11.1858 12:00:00");
        QTest::newRow("1") << 1 << QByteArray("17.11.1858 (3) 12:00:00");
        QTest::newRow("2") << 2 << QByteArray("17.11.1858 12:00:00:005");
        QTest::newRow("3") << 3 << QByteArray("17.11.1858 (3) 12:00:00:005");
    }
    void format()
    {
        QFETCH(int, flags);
        QFETCH(QByteArray, text);
        const dvb_time noon{DVBTIME_MJD_EPOCH, 43200005};
        QCOMPARE(fmt(noon, flags), text);
    }

    void format_edges()
    {
        char buf[DVBTIME_TEXT_SIZE];
        QCOMPARE(QByteArray(dvbtime_format_date(0, buf)), QByteArray("00.00.0000"));
        QCOMPARE(QByteArray(dvbtime_format_date(DVBTIME_MJD_EPOCH, buf)), QByteArray("17.11.1858"));
        // The day is ordinary; the milliseconds alone make the time invalid. Formatting refuses
        // such a value, whereas dvbtime_add_interval() carries it into the next day.
        const dvb_time invalid{5, DVBTIME_DAY_MS};
        QCOMPARE(fmt(invalid, 3), QByteArray());
        QVERIFY(dvbtime_format(&invalid, nullptr, 0) == nullptr);
        QCOMPARE(QByteArray(dvbtime_format_fields(nullptr, buf, 0)), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestDvbTime)
#include "test_dvb_time.moc"
