/*
 * Checks the shared helpers for text, descriptor lists, UTF-8 buffers, DVB times, file backups and
 * the question asked before a file is overwritten. Most tests are table-driven: a _data function
 * lists inputs with expected results, and the function of the same name runs once for each row.
 * The file tests work in a temporary folder of their own and judge by the files left there. The
 * message box tests must arrange the answer before they call the helper, because a modal box keeps
 * the call from returning until it is closed.
 */
#include <QtTest>

#include "core/dvb_time.h"
#include "gui_base/common_ops.h"
#include "gui_base/app_window.h"
#include "gui_base/msgbox.h"
#include "support/box_script.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeZone>

#include <limits>

using TestSupport::BoxScript;

namespace {

// A failed check here returns from the helper only: the failure is recorded, but the calling test
// goes on.
void write_file(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The marker keeps a file that cannot be opened apart from an empty one.
QByteArray read_file(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Offsets from the start of the buffer can be written down in a data table, while the pointers
// themselves differ from run to run.
QList<int> offsets(const uint8_t* base, const QList<const uint8_t*>& list)
{
    QList<int> out;
    for (const uint8_t* p : list)
        out << int(p - base);
    return out;
}

}  // namespace

class TestCommonOps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The helpers are already called while the table is built, so one test body can compare
    // functions with quite different arguments.
    void textHelpers_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        QTest::newRow("group_digits_int 1000000") << group_digits_int(1000000) << "1 000 000";
        QTest::newRow("group_digits_int 5") << group_digits_int(5) << "5";
        QTest::newRow("group_digits_int 1000") << group_digits_int(1000) << "1 000";
        QTest::newRow("group_digits_int 1001") << group_digits_int(1001) << "1 001";
        QTest::newRow("group_digits_int 999999") << group_digits_int(999999) << "999 999";
        QTest::newRow("group_digits_int 1000000000") << group_digits_int(1000000000) << "1 000 000 000";
        QTest::newRow("group_digits_int max") << group_digits_int(std::numeric_limits<int>::max())
                                              << "2 147 483 647";
        // The int version answers a negative number with an empty text. The qint64 version below
        // keeps the sign.
        QTest::newRow("group_digits_int -1") << group_digits_int(-1) << "";
        QTest::newRow("group_digits_qint64 1234567") << group_digits_qint64(1234567) << "1 234 567";
        QTest::newRow("group_digits_qint64 -1234567") << group_digits_qint64(-1234567) << "-1 234 567";
        QTest::newRow("group_digits_qint64 -123") << group_digits_qint64(-123) << "-123";
        QTest::newRow("group_digits_qint64 0") << group_digits_qint64(0) << "0";
        // The smallest value has no positive counterpart in qint64, so simply negating it before
        // grouping would overflow.
        QTest::newRow("group_digits_qint64 min")
            << group_digits_qint64(std::numeric_limits<qint64>::min()) << "-9 223 372 036 854 775 808";
        // The largest unit that is not zero comes first and is not padded. The units after it are
        // always shown, with two digits each.
        QTest::newRow("format_duration_dhms 1d1h1m1s")
            << format_duration_dhms(86400 + 3600 + 61) << "1 сут. 01 ч. 01 мин. 01 сек.";
        QTest::newRow("format_duration_dhms 1h") << format_duration_dhms(3600) << "1 ч. 00 мин. 00 сек.";
        // One minus sign stands before the whole text and not before each unit: 61 seconds are 1
        // minute and 1 second.
        QTest::newRow("format_duration_dhms -61") << format_duration_dhms(-61) << "-1 мин. 01 сек.";
        QTest::newRow("format_duration_dhms 0") << format_duration_dhms(0) << "0 сек.";
        // 106751991167300 days leave 55808 seconds, which is 15 * 3600 + 30 * 60 + 8. As above,
        // the value cannot be negated in qint64.
        QTest::newRow("format_duration_dhms min")
            << format_duration_dhms(std::numeric_limits<qint64>::min())
            << "-106751991167300 сут. 15 ч. 30 мин. 08 сек.";
        const QTime noon(12, 0);
        // From 1000 ms on the text is in seconds with three decimals, so the 5 ms are padded to
        // 005.
        QTest::newRow("format_elapsed_ms 1005") << format_elapsed_ms(noon, noon.addMSecs(1005)) << "1.005 sec";
        QTest::newRow("format_elapsed_ms 999") << format_elapsed_ms(noon, noon.addMSecs(999)) << "999 msec";
        // An end before the start is shown as 0 and not as a negative time.
        QTest::newRow("format_elapsed_ms backwards") << format_elapsed_ms(noon, noon.addMSecs(-5)) << "0 msec";
        QTest::newRow("html_escape_nbsp markup") << html_escape_nbsp("<b>&x</b>") << "&lt;b&gt;&amp;x&lt;/b&gt;";
        // Each blank character is replaced on its own, so the pair \r\n gives two non-breaking
        // spaces.
        QTest::newRow("html_escape_nbsp blanks") << html_escape_nbsp("a b\tc\r\nd")
                                                 << "a&nbsp;b&nbsp;c&nbsp;&nbsp;d";
        QTest::newRow("number_range_prompt_text") << number_range_prompt_text(0, 1048576)
                                                  << "Введите число в диапазоне от 0 до 1048576";
        QTest::newRow("file_name_of_path plain") << file_name_of_path("a.txt") << "a.txt";
        QTest::newRow("file_name_of_path nested") << file_name_of_path("/home/u/a.txt") << "a.txt";
        // With nothing behind the last slash the name is empty. The folder's name is not used in
        // its place.
        QTest::newRow("file_name_of_path trailing") << file_name_of_path("/home/u/") << "";
        QTest::newRow("file_name_of_path empty") << file_name_of_path("") << "";
        QTest::newRow("parse_int_without_spaces")
            << QString::number(parse_int_without_spaces(" 1 234 567 ")) << "1234567";
        // Digits followed by a letter are refused as a whole and do not give 12. The result -1
        // stands for "no number".
        QTest::newRow("parse_int_without_spaces no number")
            << QString::number(parse_int_without_spaces("12a")) << "-1";
    }
    void textHelpers()
    {
        QFETCH(QString, got);
        QFETCH(QString, expected);
        QCOMPARE(got, expected);
    }

    void descriptorLoop_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<int>>("starts");
        // A descriptor is a tag byte, a length byte and as many body bytes as the length says. 0A
        // 01 FF is complete, but 0B has no length byte, and then the complete one is not reported
        // either.
        QTest::newRow("runs past the end") << QByteArray::fromHex("0A01FF0B") << false << QList<int>{};
        // The added 00 makes the second descriptor complete with an empty body. It starts at 3,
        // behind tag, length and one body byte.
        QTest::newRow("ends with an empty one") << QByteArray::fromHex("0A01FF0B00") << true << QList<int>{0, 3};
        QTest::newRow("lone tag") << QByteArray::fromHex("0A") << false << QList<int>{};
        // FF is the largest length a byte can hold: 2 + 255 = 257 bytes form one descriptor. The
        // next row lacks the last of them.
        QTest::newRow("long body") << QByteArray::fromHex("48FF") + QByteArray(255, 'x') << true << QList<int>{0};
        QTest::newRow("one short") << QByteArray::fromHex("48FF") + QByteArray(254, 'x') << false << QList<int>{};
        QTest::newRow("empty") << QByteArray() << true << QList<int>{};
    }
    void descriptorLoop()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QList<int>, starts);
        const auto* base = reinterpret_cast<const uint8_t*>(bytes.constData());
        QList<const uint8_t*> list{base};  // a stale entry the call must clear
        QCOMPARE(split_descriptor_loop(base, int(bytes.size()), list), ok);
        QCOMPARE(offsets(base, list), starts);
        // A null pointer counts as an empty loop whatever the size says, and the list is cleared
        // in this case too.
        QVERIFY(split_descriptor_loop(nullptr, 4, list));
        QVERIFY(list.isEmpty());
    }

    void utf8Buffer()
    {
        char buf[8];
        // The filler shows whether a refused call has touched the buffer.
        memset(buf, 'x', sizeof buf);
        const QString cyrillic = QStringLiteral("абв");
        QCOMPARE(qstring_to_utf8_buf(cyrillic, buf, 6), nullptr);  // 6 bytes and the NUL need 7
        QCOMPARE(buf[0], 'x');
        // Each of the three Cyrillic letters takes two bytes in UTF-8, so 7 is the smallest size
        // that fits.
        QCOMPARE(qstring_to_utf8_buf(cyrillic, buf, 7), buf);
        QCOMPARE(QByteArray(buf), cyrillic.toUtf8());
        QCOMPARE(qstring_to_utf8_buf(QString(), buf, 8), nullptr);
        QCOMPARE(qstring_to_utf8_buf(cyrillic, nullptr, 8), nullptr);
        QCOMPARE(qstring_to_utf8_buf(cyrillic, buf, 0), nullptr);
    }

    void dvbTimeFromQt_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<uint>("day");
        QTest::addColumn<uint>("ms");
        // The UTC_time example of EN 300 468: C0 79 12 45 00 is 1993-10-13 12:45:00.
        QTest::newRow("EN 300 468 example") << QDateTime(QDate(1993, 10, 13), QTime(12, 45), Qt::UTC)
                                            << true << 728215u << 45900000u;
        // The time zone is five hours ahead of UTC, yet day and time come out as written and are
        // not converted.
        QTest::newRow("fields as they stand")
            << QDateTime(QDate(1993, 10, 13), QTime(12, 45, 0, 5), QTimeZone(3600 * 5)) << true
            << 728215u << 45900005u;
        // Day 1 is 1 January of year 0, a leap year of 366 days, so year 1 starts at 1 + 366 =
        // 367.
        QTest::newRow("first day of year 1") << QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC) << true << 367u << 0u;
        QTest::newRow("last year the fields hold")
            << QDateTime(QDate(65535, 12, 31), QTime(23, 59, 59, 999), Qt::UTC) << true
            << dvbtime_date_to_day(31, 12, 65535) << 86399999u;
        QTest::newRow("year 65536") << QDateTime(QDate(65536, 1, 1), QTime(0, 0), Qt::UTC) << false << 0u << 0u;
        // QDate has no year 0: the day before 1 January of year 1 is 31 December of year -1.
        QTest::newRow("before year 1") << QDateTime(QDate(-1, 12, 31), QTime(0, 0), Qt::UTC) << false << 0u << 0u;
        QTest::newRow("invalid") << QDateTime() << false << 0u << 0u;
    }
    void dvbTimeFromQt()
    {
        QFETCH(QDateTime, from);
        QFETCH(bool, ok);
        QFETCH(uint, day);
        QFETCH(uint, ms);
        dvb_time t{7, 7};
        QCOMPARE(dvbtime_from_qdatetime(from, &t), ok);
        // What a refused conversion leaves in the output is not part of the check.
        if (ok) {
            QCOMPARE(t.day, day);
            QCOMPARE(t.ms, ms);
        }
    }

    void dvbTimeToQt_data()
    {
        QTest::addColumn<uint>("day");
        QTest::addColumn<uint>("ms");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QDateTime>("to");
        QTest::newRow("EN 300 468 example") << 728215u << 45900000u << true
                                            << QDateTime(QDate(1993, 10, 13), QTime(12, 45), Qt::UTC);
        // This date is day 0 of the Modified Julian Date. The example above is 728215 - 678942 =
        // 49273 days later, which is C079 in hex, the day count in its first two bytes.
        QTest::newRow("milliseconds") << 678942u << 43200005u << true
                                      << QDateTime(QDate(1858, 11, 17), QTime(12, 0, 0, 5), Qt::UTC);
        QTest::newRow("day 0") << 0u << 0u << false << QDateTime();
        // The last valid value is 86399999. A full day is refused and not carried over into the
        // next day.
        QTest::newRow("a whole day of ms") << 728215u << 86400000u << false << QDateTime();
        // Day 1 is a valid number, but it falls in year 0, which QDate cannot express.
        QTest::newRow("year 0, which Qt has not") << 1u << 0u << false << QDateTime();
    }
    void dvbTimeToQt()
    {
        QFETCH(uint, day);
        QFETCH(uint, ms);
        QFETCH(bool, ok);
        QFETCH(QDateTime, to);
        QDateTime out;
        QCOMPARE(dvbtime_to_qdatetime(dvb_time{day, ms}, &out), ok);
        // This is checked for the refused rows too: there the output must still equal an invalid
        // QDateTime.
        QCOMPARE(out, to);
        if (ok) {
            QCOMPARE(out.timeSpec(), Qt::UTC);
            // The way back must give the same two numbers, so nothing is lost or shifted by a time
            // zone.
            dvb_time back{};
            QVERIFY(dvbtime_from_qdatetime(out, &back));
            QCOMPARE(back.day, day);
            QCOMPARE(back.ms, ms);
        }
    }

    void backupRotation_data()
    {
        QTest::addColumn<QStringList>("present");
        // The outcome is the same for all three rows: the file becomes the .bak, and older backups
        // do not remain.
        QTest::newRow("file, backup and older backup") << QStringList{"a.txt", "a.txt.bak", "a.txt.bak2"};
        QTest::newRow("file and backup") << QStringList{"a.txt", "a.txt.bak"};
        QTest::newRow("file only") << QStringList{"a.txt"};
    }
    void backupRotation()
    {
        QFETCH(QStringList, present);
        QTemporaryDir dir;
        // Each file contains its own name, so the content of the remaining .bak tells which file
        // it was made from.
        for (const QString& name : present)
            write_file(dir.filePath(name), name.toUtf8());
        QString error;
        QVERIFY(backup_existing_file(dir.filePath("a.txt"), &error));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.txt.bak"});
        QCOMPARE(read_file(dir.filePath("a.txt.bak")), QByteArray("a.txt"));
        QVERIFY(error.isEmpty());
    }

    void backupOfNothing()
    {
        QTemporaryDir dir;
        // A missing file needs no backup and counts as success. The error argument can be left
        // out.
        QVERIFY(backup_existing_file(dir.filePath("a.txt")));
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    // A move that cannot be made is reported, and the file and its backup stay where they were.
    void backupFailureLeavesFilesInPlace()
    {
        QTemporaryDir dir;
        write_file(dir.filePath("a.txt"), "new");
        write_file(dir.filePath("a.txt.bak"), "old");
        // A folder with something in it stands where the .bak2 would go. It can be neither
        // replaced by a move nor removed like a file, so the rotation cannot go through.
        QVERIFY(QDir(dir.path()).mkpath("a.txt.bak2/inside"));
        QString error;
        QVERIFY(!backup_existing_file(dir.filePath("a.txt"), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(read_file(dir.filePath("a.txt")), QByteArray("new"));
        QCOMPARE(read_file(dir.filePath("a.txt.bak")), QByteArray("old"));
    }

    // A folder at the path is refused with a message and is not renamed, although a rename would
    // work on it.
    void backupOfAFolder()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("a.txt"));
        QString error;
        QVERIFY(!backup_existing_file(dir.filePath("a.txt"), &error));
        QCOMPARE(error, QStringLiteral("%1 не является именем файла")
                            .arg(QDir::toNativeSeparators(dir.filePath("a.txt"))));
        QVERIFY(QFileInfo(dir.filePath("a.txt")).isDir());
        QVERIFY(!QFileInfo::exists(dir.filePath("a.txt.bak")));
    }

    void confirmOutputFileName_data()
    {
        QTest::addColumn<QString>("kind");  // what stands at the path
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("box");  // the one box shown, "" for none; %1 = the path
        QTest::newRow("empty path") << "empty" << "" << false << "Введите имя файла";
        QTest::newRow("new file") << "none" << "" << true << "";
        QTest::newRow("existing file, yes") << "file" << "yes" << true << "Файл %1 уже существует. Перезаписать?";
        QTest::newRow("existing file, no") << "file" << "no" << false << "Файл %1 уже существует. Перезаписать?";
        QTest::newRow("folder") << "folder" << "" << false << "%1 не является именем файла";
    }
    void confirmOutputFileName()
    {
        QFETCH(QString, kind);
        QFETCH(QString, answer);
        QFETCH(bool, result);
        QFETCH(QString, box);
        QTemporaryDir dir;
        QString path = dir.filePath("out.spr");
        if (kind == "empty")
            path.clear();
        else if (kind == "file")
            write_file(path, "x");
        else if (kind == "folder")
            QVERIFY(QDir(dir.path()).mkdir("out.spr"));
        // A row without an answer passes an empty script, also where a box is expected. The check
        // of texts() below then proves which box was shown, or that none was.
        BoxScript boxes(answer.isEmpty() ? QStringList{} : QStringList{answer});
        QCOMPARE(confirm_output_file_name(path), result);
        QCOMPARE(boxes.texts(), box.isEmpty() ? QStringList{} : QStringList{box.arg(path)});
    }

    // The question defaults to No and carries the warning icon; the boxes open over the main
    // window once one is registered, and without a parent while none is.
    void confirmBoxesParentAndDefault()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.spr");
        write_file(path, "x");
        QWidget main;
        // The cast gives both entries of the list the same type, which a bare nullptr would not.
        for (QWidget* registered : {static_cast<QWidget*>(nullptr), &main}) {
            AppWindow::set(registered);
            // The start value is neither null nor the window, so a match below proves that the
            // timer has really seen a box.
            QWidget* parent = reinterpret_cast<QWidget*>(1);
            QString default_name;
            // The confirm call does not return while its box is open. The timer therefore has to
            // run before the call, and it does its work inside the box's own event loop.
            QTimer poll;
            poll.setInterval(5);
            connect(&poll, &QTimer::timeout, this, [&] {
                auto* box = qobject_cast<MsgBox*>(QApplication::activeModalWidget());
                if (!box)
                    return;
                // Stopped before the key press, so the box is not handled a second time.
                poll.stop();
                parent = box->parentWidget();
                for (auto* b : box->findChildren<QPushButton*>())
                    if (b->isDefault())
                        default_name = b->objectName();
                // Return presses the default button, so the false result below follows from No
                // being the default.
                QTest::keyClick(box, Qt::Key_Return);
            });
            poll.start();
            QVERIFY(!confirm_output_file_name(path));
            QCOMPARE(parent, registered);
            QCOMPARE(default_name, QStringLiteral("msgbox_no"));
        }
        // The registered window is a local of this test, so it is taken out before it is
        // destroyed.
        AppWindow::set(nullptr);
    }
};

QTEST_MAIN(TestCommonOps)
#include "test_common_ops.moc"
