#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QTextStream;

// A minimal XML element tree, written in one pass with a fixed layout: a UTF-8 declaration, one
// element per line, CR LF line ends, blanks for indentation, attributes in the order added.
// Elements are values; children are copies owned by their parent.
class txml_element
{
public:
    void clear();
    void add_attribute(const QString& attribute, const QString& value);
    void add_child(const txml_element& element);

    void write(QTextStream& stream, int indent, int step) const;
    void write_document(QTextStream& stream, int step) const;

    // Characters outside XML 1.0 (control characters but TAB, LF and CR, lone surrogates,
    // U+FFFE and U+FFFF) become blanks: no parser reads a file that holds them.
    static QString escape_text(const QString& text);
    static QString escape_attribute(const QString& text);

    QString name;
    QString text;
    QList<txml_element> children;
    QList<QPair<QString, QString>> attributes;
};
