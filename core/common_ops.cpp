/*
 * Independent helpers for backing up files, turning numbers, times and text into display strings,
 * splitting descriptor loops and converting between Qt and DVB times. They share no state;
 * failures come back as a return value, and the file helpers also fill an optional error text. The
 * backup works purely by renaming, in an order that lets the earlier backup be restored. Signed
 * values go through an unsigned magnitude before they are split into digits or units, and the sign
 * is put in front at the end.
 */
#include "core/common_ops.h"

#include "core/dvb_time.h"
#include "core/number_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

// The absolute value as unsigned, so the most negative value has one too.
quint64 magnitude_of(qint64 v)
{
    // Unsigned subtraction wraps: -5 becomes 2^64 - 5, and 0 minus that is 5. Negating the most
    // negative qint64 directly would overflow.
    return v < 0 ? 0 - quint64(v) : quint64(v);
}

bool remove_if_there(const QString& path, QString* error)
{
    // exists() follows links and reports false for a link whose target is gone, so the link itself
    // is tested as well.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    if (QFile::remove(path))
        return true;
    if (error)
        *error = QCoreApplication::translate("QObject", "Не удалось удалить файл %1").arg(QDir::toNativeSeparators(path));
    return false;
}

// QFile::rename does not replace an existing target, so callers must clear the destination first.
bool move_file(const QString& from, const QString& to, QString* error)
{
    if (QFile::rename(from, to))
        return true;
    if (error)
        *error = QCoreApplication::translate("QObject", "Не удалось переименовать файл %1 в %2")
                     .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to));
    return false;
}

}  // namespace

bool backup_existing_file(const QString& path, QString* error)
{
    const QFileInfo info(path);
    // With nothing to move, an earlier backup stays untouched.
    if (!info.exists() && !info.isSymLink())
        return true;
    // Directories and other non-files are refused, while a link is accepted whatever it points to.
    if (!info.isFile() && !info.isSymLink()) {
        if (error)
            *error = QCoreApplication::translate("QObject", "%1 не является именем файла").arg(QDir::toNativeSeparators(path));
        return false;
    }
    const QString backup = path + QStringLiteral(".bak");
    const QString older = backup + QLatin1Char('2');
    const QFileInfo backup_info(backup);
    const bool had_backup = backup_info.exists() || backup_info.isSymLink();
    // The order matters: .bak2 is cleared, .bak moves to .bak2, and only then is the name .bak
    // free for the current file. A failure here leaves the current file in place.
    if (had_backup) {
        if (!remove_if_there(older, error) || !move_file(backup, older, error))
            return false;
    }
    if (!move_file(path, backup, error)) {
        // Put the earlier backup back where it was.
        if (had_backup)
            QFile::rename(older, backup);
        return false;
    }
    // The new backup is in place; an older one left behind costs nothing but space.
    if (had_backup)
        QFile::remove(older);
    return true;
}

QString file_name_of_path(const QString& path)
{
    if (path.isEmpty())
        return QString();
    // Qt paths use a slash, but native text may use the platform's separator. Empty parts are kept
    // so that "dir/" gives an empty name rather than "dir".
    for (const QChar sep : {QChar(u'/'), QDir::separator()}) {
        const QStringList parts = path.split(sep, Qt::KeepEmptyParts);
        if (parts.size() > 1)
            return parts.last();
    }
    return path;
}

char* qstring_to_utf8_buf(const QString& text, char* buf, size_t size)
{
    if (!buf || size == 0)
        return nullptr;
    const QByteArray utf8 = text.toUtf8();
    // The size is counted in bytes, not characters: two Cyrillic letters take 4 bytes and need a
    // buffer of 5. Nothing is written to buf unless everything fits.
    if (utf8_char_count(utf8.constData()) <= 0 || size_t(utf8.size()) + 1 > size)
        return nullptr;
    // QByteArray keeps a NUL after its data, so copying one byte more also terminates buf.
    memcpy(buf, utf8.constData(), size_t(utf8.size()) + 1);
    return buf;
}

int parse_int_without_spaces(const QString& text)
{
    QString digits = text;
    // "1 000" becomes "1000", which lets grouped output be read back. A number outside the range
    // of int fails the conversion and gives -1.
    digits.remove(QLatin1Char(' '));
    bool ok = false;
    const int v = digits.toInt(&ok, 10);
    return ok ? v : -1;
}

QString group_digits_int(int value)
{
    if (value < 0)
        return QString();
    // Lower groups are padded to three digits, so 1002003 gives "1 002 003" and not "1 2 3". Four
    // groups are enough, as the largest int has ten digits.
    const auto group = [](int v) { return QStringLiteral("%1").arg(v % 1000, 3, 10, QLatin1Char('0')); };
    if (value >= 1000000000)
        return QStringLiteral("%1 %2 %3 %4")
            .arg(QString::number(value / 1000000000), group(value / 1000000), group(value / 1000),
                 group(value));
    if (value >= 1000000)
        return QStringLiteral("%1 %2 %3")
            .arg(QString::number(value / 1000000), group(value / 1000), group(value));
    if (value >= 1000)
        return QStringLiteral("%1 %2").arg(QString::number(value / 1000), group(value));
    return QString::number(value);
}

QString group_digits_qint64(qint64 value)
{
    const QString digits = QString::number(magnitude_of(value));
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A blank goes in where the digits still to come form whole groups: for 1234567 that is at
        // i = 1 (6 left) and i = 4 (3 left). Testing i > 0 keeps 123456 from starting with a
        // blank.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(' ');
        out += digits[i];
    }
    return value < 0 ? QLatin1Char('-') + out : out;
}

QString number_range_prompt_text(qint64 minimum, qint64 maximum)
{
    return QCoreApplication::translate("QObject", "Введите число в диапазоне от %1 до %2")
        .arg(QString::number(minimum), QString::number(maximum));
}

QString format_elapsed_ms(const QTime& start, const QTime& end)
{
    // QTime carries no date, so an end earlier in the day than the start gives a negative span,
    // shown as 0 msec.
    return format_elapsed_ms(qint64(start.msecsTo(end)));
}

QString format_elapsed_ms(qint64 ms)
{
    ms = qMax<qint64>(0, ms);
    if (ms < 1000)
        return QStringLiteral("%1 msec").arg(ms);
    // The remainder is padded to three digits: 1005 ms reads "1.005 sec", not "1.5 sec".
    return QStringLiteral("%1.%2 sec").arg(ms / 1000).arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

QString format_duration_dhms(qint64 seconds)
{
    const quint64 total = magnitude_of(seconds);
    const quint64 days = total / 86400;
    // Each unit is the remainder of the next larger one: 90061 seconds give 1 day, then 3661 /
    // 3600 = 1 hour, 61 / 60 = 1 minute and 1 second. The largest unit shown is not padded; those
    // below it get two digits, even when zero.
    const int hours = int(total % 86400 / 3600);
    const int minutes = int(total % 3600 / 60);
    const int secs = int(total % 60);
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString text;
    if (days != 0)
        text = QCoreApplication::translate("QObject", "%1 сут. %2 ч. %3 мин. %4 сек.")
                   .arg(QString::number(days), two(hours), two(minutes), two(secs));
    else if (hours != 0)
        text = QCoreApplication::translate("QObject", "%1 ч. %2 мин. %3 сек.").arg(QString::number(hours), two(minutes), two(secs));
    else if (minutes != 0)
        text = QCoreApplication::translate("QObject", "%1 мин. %2 сек.").arg(QString::number(minutes), two(secs));
    else
        text = QCoreApplication::translate("QObject", "%1 сек.").arg(secs);
    return seconds < 0 ? QLatin1Char('-') + text : text;
}

QString html_escape_nbsp(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 4);
    for (const QChar c : text) {
        // Every blank character is replaced by itself, so a CR LF pair gives two entities and runs
        // of blanks keep their width.
        switch (c.unicode()) {
        case u'\t':
        case u'\n':
        case u'\r':
        case u' ': out += QStringLiteral("&nbsp;"); break;
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        default: out += c; break;
        }
    }
    return out;
}

// The list holds pointers into bytes, not copies, so the buffer must outlive it.
bool split_descriptor_loop(const uint8_t* bytes, int length, QList<const uint8_t*>& descriptors)
{
    descriptors.clear();
    if (!bytes)
        return true;
    if (length < 0)
        return false;
    int pos = 0;
    while (pos < length) {
        // The two header bytes must be there before the length byte is read; only then is the body
        // checked. For 5 bytes, a first descriptor with length 1 takes 3 and the next fits only
        // with length 0.
        if (length - pos < 2 || length - pos < 2 + bytes[pos + 1]) {
            descriptors.clear();
            return false;
        }
        descriptors.append(bytes + pos);
        pos += 2 + bytes[pos + 1];
    }
    return true;
}

bool dvbtime_from_qdatetime(const QDateTime& from, dvb_time* out)
{
    if (!out || !from.isValid())
        return false;
    const QDate date = from.date();
    const QTime time = from.time();
    // The year is narrowed to 16 bits below, so larger values have to be refused first.
    if (date.year() < 1 || date.year() > 65535)
        return false;
    dvb_time_fields f{};
    f.year = uint16_t(date.year());
    f.month = uint8_t(date.month());
    f.day = uint8_t(date.day());
    f.hour = uint8_t(time.hour());
    f.minute = uint8_t(time.minute());
    f.second = uint8_t(time.second());
    f.millisecond = uint16_t(time.msec());
    return dvbtime_from_fields(&f, out) == 1;
}

bool dvbtime_to_qdatetime(const dvb_time& from, QDateTime* out)
{
    dvb_time_fields f{};
    // A time of day outside one day is refused before the fields are computed. *out is written
    // only on success.
    if (!out || from.ms >= DVBTIME_DAY_MS || dvbtime_to_fields(&from, &f) != 1)
        return false;
    // Marked as UTC so that Qt takes the fields as they are and applies no local zone offset.
    const QDateTime result(QDate(f.year, f.month, f.day),
                           QTime(f.hour, f.minute, f.second, f.millisecond), Qt::UTC);
    if (!result.isValid())
        return false;
    *out = result;
    return true;
}
