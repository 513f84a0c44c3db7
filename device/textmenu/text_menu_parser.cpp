/*
 * Turns the text of a terminal menu into key, label and value entries and looks entries up in the
 * result. parseTextMenuScreen cuts one titled menu out of the screen, drops the lines that do not
 * look like items and hands the rest to parseItemLine. The lookups scan the list from its start,
 * and the throwing helpers all end in one bad-reply exception that carries the offending text.
 */
#include "device/textmenu/text_menu_parser.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"

namespace {

bool isKeyChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z');
}

// The piece must hold at least the key and its bracket, which the caller checks. For "a) Rate
// [9600]" the blanks before the value start at index 7, so the label is cut from 2 to 7 and
// trimmed to "Rate", and the value is "9600".
TextMenuEntry parseItemLine(const QString& piece)
{
    // A value stands at the end in brackets, after a run of two or more blanks; the brackets
    // need not match and the value runs to the last closing one. A bare line feed is part of
    // the piece: the dot runs over it and only the very end of the piece ends the value (`$`
    // would also match before a final line feed).
    static const QRegularExpression valuePattern(
        QStringLiteral("\\s{2,}[\\[\\(](.+)[\\]\\)]\\z"),
        QRegularExpression::DotMatchesEverythingOption);
    TextMenuEntry entry;
    entry.key = char(piece.at(0).unicode());
    const QRegularExpressionMatch m = valuePattern.match(piece);
    if (m.hasMatch() && m.capturedStart() >= 2) {
        entry.label = piece.mid(2, m.capturedStart() - 2).trimmed();
        entry.value = m.captured(1).trimmed();
        return entry;
    }
    entry.label = piece.mid(2).trimmed();
    // A mark after a single blank does not match the value pattern and is cut here: "b) QPSK [X]"
    // gives the label "QPSK", which then compares equal to the plain option word.
    const int mark = entry.label.indexOf(QLatin1String("[X]"), 0, Qt::CaseInsensitive);
    if (mark >= 0)
        entry.label = entry.label.left(mark).trimmed();
    return entry;
}

}  // namespace

QString textMenuText(const QByteArray& bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    return QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
}

bool parseTextMenuScreen(const QString& screen, const QString& title, TextMenuEntries* entries)
{
    const qsizetype start = screen.indexOf(title, 0, Qt::CaseSensitive);
    if (start < 0)
        return false;
    // The search starts at the title, so a ">" left over from an earlier screen does not end the
    // menu before it begins.
    const qsizetype prompt = screen.indexOf(QLatin1Char('>'), start);
    if (prompt < 0)
        return false;
    const QStringList pieces = screen.mid(start, prompt - start)
                                   .split(QLatin1String("\r\n"), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return false;
    TextMenuEntries parsed;
    // Piece 0 starts with the title itself, so items are looked for from piece 1.
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString& piece = pieces.at(i);
        if (piece.size() < 2 || !isKeyChar(piece.at(0)) || piece.at(1) != QLatin1Char(')'))
            continue;
        parsed.append(parseItemLine(piece));
    }
    // Assigned only after both markers were found, so a failed parse leaves the caller's list
    // alone. A menu without item lines still succeeds, with an empty list.
    if (entries)
        *entries = parsed;
    return true;
}

char textMenuKeyOfLabel(const TextMenuEntries& entries, const QString& label)
{
    for (const TextMenuEntry& e : entries)
        if (e.label.compare(label, Qt::CaseInsensitive) == 0)
            return e.key;
    return 0;
}

QString textMenuValueOfKey(const TextMenuEntries& entries, char key)
{
    for (const TextMenuEntry& e : entries)
        if (e.key == key)
            return e.value;
    return {};
}

QString textMenuLabelOfKey(const TextMenuEntries& entries, char key)
{
    for (const TextMenuEntry& e : entries)
        if (e.key == key)
            return e.label;
    return {};
}

TextMenuEntry textMenuEntryOfLabel(const TextMenuEntries& entries, const QString& label)
{
    for (const TextMenuEntry& e : entries)
        if (e.label.compare(label, Qt::CaseInsensitive) == 0)
            return e;
    return {};
}

void throwBadMenuReply(const QString& screen)
{
    throw DetailedException(deviceErrorText(hek_err::BAD_REPLY), hek_err::BAD_REPLY, screen);
}

void textMenuDump(const QString& message, const TextMenuEntries& entries)
{
    QString labels;
    for (const TextMenuEntry& e : entries)
        labels += e.label + QLatin1Char('\n');
    // The two-argument form fills both places in one pass, so a "%1" inside the message or a label
    // stays plain text.
    throwBadMenuReply(QStringLiteral("%1:\n%2").arg(message, labels));
}

void throwMissingMenuItem(const QString& label, const TextMenuEntries& entries)
{
    textMenuDump(QCoreApplication::translate("TextMenu",
                                             "Пункт \"%1\" отсутствует в следующем меню")
                     .arg(label),
                 entries);
}
