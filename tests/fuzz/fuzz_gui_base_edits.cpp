// Address, MAC and length checks of the line edits on arbitrary text. Besides sanitizer
// findings it checks that an accepted address or MAC prints and parses back to the same value,
// and that the length fix-up leaves a prefix that fits and never splits a character.
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "gui_base/tline_edit.h"
#include "gui_base/validator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int max_length = int(int8_t(data[0]));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    bool ok = false;
    const quint32 address = tip_edit::parse_address(text, &ok);
    if (!ok && address != 0)
        abort();
    if (ok) {
        const QString printed = QStringLiteral("%1.%2.%3.%4")
                                    .arg(address >> 24)
                                    .arg((address >> 16) & 0xFF)
                                    .arg((address >> 8) & 0xFF)
                                    .arg(address & 0xFF);
        bool again = false;
        if (tip_edit::parse_address(printed, &again) != address || !again)
            abort();
    }

    const quint64 mac = tmac_edit::parse_mac(text, &ok);
    if ((!ok && mac != 0) || mac > Q_UINT64_C(0xFFFFFFFFFFFF))
        abort();
    if (ok) {
        bool again = false;
        if (tmac_edit::parse_mac(tmac_edit::mac_text(mac), &again) != mac || !again)
            abort();
        if (tmac_edit::mac_text(mac).compare(text, Qt::CaseInsensitive) != 0)
            abort();
    }

    for (bool bytes : {false, true}) {
        StringLengthValidator validator(max_length, bytes, nullptr);
        QString fixed = text;
        validator.fixup(fixed);
        if (!text.startsWith(fixed))
            abort();
        if (!fixed.isEmpty()) {
            int pos = 0;
            if (validator.validate(fixed, pos) != QValidator::Acceptable)
                abort();
            // The cut never leaves half of a surrogate pair behind.
            if (fixed.size() < text.size() && fixed.back().isHighSurrogate() && text.at(fixed.size()).isLowSurrogate())
                abort();
        }
    }

    UIntValidator range;
    QString input = text;
    int pos = int(input.size());
    range.validate(input, pos);
    if (pos < 0 || pos > input.size())
        abort();
    return 0;
}
