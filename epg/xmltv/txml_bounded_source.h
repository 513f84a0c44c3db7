#pragma once

#include <QIODevice>
#include <QList>
#include <QPair>

// Hands a document to the XML reader without what no element text of it can use: a comment
// loses its content, and a run of character data or CDATA is cut after `keep` code units. The
// XML reader holds every text and comment whole, so one hostile text would otherwise cost the
// memory of its whole length, twice over. Markup passes unchanged. Documents in UTF-8, single-byte
// codings and UTF-16 are filtered; any other coding passes as it is.
class txml_bounded_source : public QIODevice
{
public:
    txml_bounded_source(QIODevice* source, qsizetype keep);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

    // The line of the source that a line of the filtered document comes from: the content of a
    // comment or the cut end of a text may have held line breaks.
    qint64 source_line(qint64 line) const;

protected:
    qint64 readData(char* data, qint64 max_size) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    enum class state { text, after_lt, markup, quoted, comment, cdata, instruction, subset };
    enum class coding { unknown, bytes, utf16le, utf16be, as_is };

    void detect();
    void filter(const char* data, qsizetype size);
    void filter_units(const uchar* data, qsizetype size, qsizetype width);
    void put(char16_t unit);
    // Single-byte codings: a run of bytes that passes unchanged in the current state, put at once.
    qsizetype pass_run(const uchar* data, qsizetype size);
    void unit(char16_t u);
    void content(char16_t u, bool cdata);
    void dropped(char16_t u);

    QIODevice* m_source;
    qsizetype m_keep;
    coding m_coding = coding::unknown;
    state m_state = state::text;
    QByteArray m_raw;  // source bytes not yet filtered (the coding's first bytes, half a unit)
    QByteArray m_out;  // filtered bytes, read up to m_out_pos
    qsizetype m_out_pos = 0;
    char* m_put = nullptr;  // where filter() writes in m_out, sized for the most it may put
    bool m_source_done = false;
    qsizetype m_run = 0;  // units of the current text or CDATA passed on
    int m_tail = 0;  // units passed on past the cut to end a character or a reference; -1 dropping
    bool m_in_reference = false;
    bool m_in_subset = false;  // inside the document type's declarations, where nothing is text
    bool m_after_high_surrogate = false;
    char16_t m_quote = 0;
    QString m_head;  // what followed '<', until it tells a comment or CDATA from other markup
    int m_dashes = 0;  // '-' (comment) or ']' (CDATA) units held back, '?' (instruction) seen
    qint64 m_lines = 1;  // lines of the filtered document so far
    qint64 m_dropped_lines = 0;
    QList<QPair<qint64, qint64>> m_drops;  // from this filtered line on, this many more lines
};
