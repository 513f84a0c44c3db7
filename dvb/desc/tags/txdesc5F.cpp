/*
 * Handles the private data specifier descriptor and turns specifier values into names and
 * captions. The list of known values and the name lookup both read one table, so a new row appears
 * in both.
 */
#include "dvb/desc/tags/txdesc5F.h"

#include "core/byte_order.h"
#include "core/dvb_tag.h"
#include "core/xdvb_io_params.h"

namespace {


// A table row; the name points to a string literal, so nothing has to free it.
struct named_specifier
{
    uint32_t value;
    const char* name;
};

// Registered in ETSI TS 101 162.
const named_specifier kNamed[] = {
    {0x0016, "Casema/Ziggo"}, {0x0028, "EACEM"}, {0x0029, "Nordig"},
    {0x0040, "CI Plus LLP"},  {0x0600, "UPC1"},  {0x233A, "DTG"},
};

}  // namespace

txdesc5F::txdesc5F()
{
    set_tag(dvb_tag::private_data_specifier);
    txdesc5F::set_defaults();
}

void txdesc5F::set_defaults()
{
    // Zero has no row in the table, so a default descriptor gets a caption without a name.
    const uint8_t d[4] = {0, 0, 0, 0};
    set_payload(d, 4, true, false);
}

bool txdesc5F::check(const uint8_t*, int length, QString* error) const
{
    if (error)
        error->clear();
    // Only the length counts; the data pointer is not looked at.
    return length == 4;
}

const QList<uint32_t>& txdesc5F_known_specifiers()
{
    // Filled on the first call and kept, so a reference can be returned. The values follow the
    // table order unsorted, so the rows must stay ascending.
    static const QList<uint32_t> values = [] {
        QList<uint32_t> v;
        for (const named_specifier& n : kNamed)
            v << n.value;
        return v;
    }();
    return values;
}

QString txdesc5F_specifier_name(uint32_t value)
{
    for (const named_specifier& n : kNamed)
        if (n.value == value)
            return QString::fromLatin1(n.name);
    return {};
}

QString txdesc5F_caption(uint32_t value)
{
    const QString v = xdvb_format_common_u32(int32_t(value));
    const QString name = txdesc5F_specifier_name(value);
    const QString label = QStringLiteral("Private data specifier");
    if (name.isEmpty())
        return QStringLiteral("%1 - %2").arg(label, v);
    return QStringLiteral("%1 - %2 (%3)").arg(label, name, v);
}

QString txdesc5F_description()
{
    return txdesc5F::tr("Private Data Specifier descriptor");
}
