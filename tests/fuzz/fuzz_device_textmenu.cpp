// Text a board behind a control board prints, as the text-menu screen parser sees it, and
// bytes a master keeps in a port's user-data block, as the slave record readers see them.
// Input: one byte n, n bytes of menu title, then the screen bytes; the readers take all bytes
// after the first.
// Seeds: corpus/device_textmenu (made by hand: a menu, a choice list, a product screen).

#include "device/model/slave_record.h"
#include "device/textmenu/text_menu_parser.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray all(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype titleLength = qMin(qsizetype(quint8(all.at(0)) % 48), all.size() - 1);
    const QString title = QString::fromLatin1(all.mid(1, titleLength));
    const QString screen = textMenuText(all.mid(1 + titleLength));

    TextMenuEntries entries;
    if (parseTextMenuScreen(screen, title, &entries)) {
        for (const TextMenuEntry& e : entries) {
            if (textMenuKeyOfLabel(entries, e.label) == 0 && !entries.isEmpty())
                __builtin_trap();  // the entry's own label must be found
            (void)textMenuValueOfKey(entries, e.key);
            (void)textMenuEntryOfLabel(entries, e.value);
            if (e.key == 0)
                __builtin_trap();
        }
    }

    const QByteArray block = all.mid(1);
    SlaveRecord record;
    (void)decodePortUserData(1, block, record);
    (void)decodeSlaveRecords(block, 2, record);
    (void)decodeSlaveRecordsAlt(block, 3, record);
    return 0;
}
