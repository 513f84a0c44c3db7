// DVB text from scanned sections and files: every selector, table and odd length.
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "dvb/text/dvb_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool created = (dvb_cp_create_all(), true);
    (void)created;
    if (size > 4096)
        return 0;
    int id = -1;
    const QString text = dvb_text_decode(data, int(size), &id);
    if (id < 0 || (size == 0 && !text.isEmpty()))
        abort();
    // what we decoded goes out again (the automatic choice never fails) and into a limit, never
    // running over it
    QByteArray out;
    int used = -1, pos = 0;
    char32_t ch = 0;
    if (!dvb_text_encode(text, dvb_cp_id_auto, &used, &pos, &ch, &out))
        abort();
    const int max = size ? int(data[0]) : 0;
    int status = -1;
    const QString rest = dvb_text_encode_limited(max, id, text, &out, &status);
    if (status == dvb_text_fits && out.size() > max && !text.isEmpty())
        abort();
    if (status != dvb_text_fits && rest != text)
        abort();
    return 0;
}
