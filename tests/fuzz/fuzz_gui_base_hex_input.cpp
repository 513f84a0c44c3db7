// The two-base number parser, the hex editor's cell parser and the descriptor-loop splitter on
// arbitrary input. Besides sanitizer findings it checks that every number read prints and reads
// back to itself, that a cell byte lies in 0..255 and survives its own text, and that the loop
// splitter only points at descriptors that lie whole inside the bytes.
#include <cstdint>
#include <cstdlib>

#include <QList>
#include <QString>

#include "gui_base/common_ops.h"
#include "gui_base/txhex_dec_edit.h"
#include "gui_base/txhex_edit_widget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int selector = data[0];
    const int base = (selector & 1) ? 16 : 10;
    const int digits = (selector >> 1) & 0x1F;  // 0..31: unpadded, padded and prefix-less forms
    static const int kFormats[4] = {2, 10, 16, 8};
    const int format = kFormats[(selector >> 6) & 3];
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    bool ok = false;
    const qint64 v = int64_from_text(text, base, &ok);
    if (!ok && v != 0)
        abort();
    if (ok) {
        const QString printed = int64_to_text(v, base, digits);
        bool again = false;
        if (int64_from_text(printed, base, &again) != v || !again)
            abort();
        if (base == 10 && printed != QString::number(v))
            abort();
    }

    const int byte = txhexedit_parse_byte(text, format);
    if (byte < -1 || byte > 255 || (format == 8 && byte != -1))
        abort();
    if (byte >= 0 && txhexedit_parse_byte(txhexedit_format_byte(quint8(byte), format), format) != byte)
        abort();

    QList<const uint8_t*> loop;
    const bool whole = split_descriptor_loop(data + 1, int(size - 1), loop);
    if (!whole && !loop.isEmpty())
        abort();
    const uint8_t* expected = data + 1;
    for (const uint8_t* p : loop) {
        if (p != expected || p + 2 > data + size || p + 2 + p[1] > data + size)
            abort();
        expected = p + 2 + p[1];
    }
    if (whole && !loop.isEmpty() && expected != data + size)
        abort();
    return 0;
}
