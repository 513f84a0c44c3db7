#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One item line of a board's terminal menu: "k) Label   [value]".
struct TextMenuEntry
{
    char key = 0;  // '0'..'9' or 'a'..'z'; 0 in an empty entry
    QString label;
    QString value;

    // A settable item: key, label and value all present.
    bool isValid() const { return key != 0 && !label.isEmpty() && !value.isEmpty(); }
    bool operator==(const TextMenuEntry& other) const = default;
};

using TextMenuEntries = QList<TextMenuEntry>;

// What a board sent, one byte per character; a zero byte ends the text.
QString textMenuText(const QByteArray& bytes);

// Cuts the menu titled `title` (exact case, first occurrence) out of the screen up to the ">"
// that follows it and parses its item lines. False, with `entries` untouched, when the title
// or the prompt is missing.
bool parseTextMenuScreen(const QString& screen, const QString& title, TextMenuEntries* entries);

// Lookups take the first match in screen order; labels compare without regard to case.
char textMenuKeyOfLabel(const TextMenuEntries& entries, const QString& label);
QString textMenuValueOfKey(const TextMenuEntries& entries, char key);
QString textMenuLabelOfKey(const TextMenuEntries& entries, char key);
TextMenuEntry textMenuEntryOfLabel(const TextMenuEntries& entries, const QString& label);

// Throw the bad-reply DetailedException (BAD_REPLY). The dump's detail is "<message>:\n" and
// every label followed by "\n".
[[noreturn]] void throwBadMenuReply(const QString& screen);
[[noreturn]] void textMenuDump(const QString& message, const TextMenuEntries& entries);
[[noreturn]] void throwMissingMenuItem(const QString& label, const TextMenuEntries& entries);
