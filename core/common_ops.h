#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <cstddef>
#include <cstdint>

struct dvb_time;

// Files.

// Moves an existing file to path + ".bak" before it is rewritten; an earlier ".bak" is kept as
// ".bak2" until the move is done and then removed. True when the file does not exist. False,
// with the reason in *error, when something could not be moved: the file is then still where it
// was, and so is its earlier backup, as far as the file system let us put it back.
bool backup_existing_file(const QString& path, QString* error = nullptr);
// The last component; empty for an empty path or one ending in a separator.
QString file_name_of_path(const QString& path);

// Text and numbers.

// The string as NUL-terminated UTF-8 in buf; none when buf is missing, size is 0, the text does
// not fit with its NUL, or the string is empty.
char* qstring_to_utf8_buf(const QString& text, char* buf, size_t size);
// The text without its blanks read as a decimal int; -1 when it is no number.
int parse_int_without_spaces(const QString& text);
// Groups of three digits ("1 000 000"); an empty text for negative values.
QString group_digits_int(int value);
// A blank before every third digit from the right; a negative value keeps its sign in front.
QString group_digits_qint64(qint64 value);
// "Введите число в диапазоне от %1 до %2", both decimal.
QString number_range_prompt_text(qint64 minimum, qint64 maximum);
// "%1 msec" below a second, else "%1.%2 sec"; a negative span counts as 0.
QString format_elapsed_ms(const QTime& start, const QTime& end);
QString format_elapsed_ms(qint64 ms);
// Days, hours, minutes and seconds from the largest unit that is not zero; "-" before a
// negative span.
QString format_duration_dhms(qint64 seconds);
// For rich-text labels: blanks, tabs and line ends as &nbsp;, and &, <, > escaped.
QString html_escape_nbsp(const QString& text);
// The start of each descriptor (tag, length, body) of a loop. False, with an empty list, when a
// descriptor runs past the end; missing bytes are an empty loop.
bool split_descriptor_loop(const uint8_t* bytes, int length, QList<const uint8_t*>& descriptors);

// Date and time.

// The date and time fields as they stand (no zone conversion); false for an invalid date-time
// and for years outside 1..65535, which the DVB fields cannot hold.
bool dvbtime_from_qdatetime(const QDateTime& from, dvb_time* out);
// The time as a UTC date-time; false for no time, an invalid one, or a date Qt cannot hold.
bool dvbtime_to_qdatetime(const dvb_time& from, QDateTime* out);
