/*
 * Builds the row text, icons and tooltips for the 256 one-byte DVB service, stream and descriptor
 * types, and wraps them in two combo boxes and a list widget. A filler composes its strings anew
 * on each request and caches nothing. Each widget's public constructor creates a filler and
 * delegates to a private constructor, which passes it to the base class, takes ownership and then
 * selects the starting value. Since the row number is the type value, selecting and reading need
 * no lookup table.
 */
#include "dvb/widgets/attrs/dvb_type_lists.h"

#include "core/xdvb_io_params.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/names/dvb_names.h"
#include "dvb/widgets/dvb_service_icons.h"
#include "dvb/widgets/tcolor_delg.h"

namespace {

// The bound also makes the later casts to uint8_t lossless: row 255 passes, while 256, which would
// wrap to 0, is refused.
bool inside(int row, int column)
{
    return column == 0 && row >= 0 && row < 256;
}

}  // namespace

bool txservice_type_filler::has_icon(int column) const
{
    return column == 0;
}

QIcon txservice_type_filler::icon(int row, int column) const
{
    if (!inside(row, column))
        return QIcon();
    return dvb_service_type_icon(unsigned(row), false);
}

QString txservice_type_filler::text(int row, int column) const
{
    if (!inside(row, column))
        return QString();
    // The two-argument arg() replaces both markers in one pass, so a "%1" that happened to occur
    // in the formatted number would not be replaced again.
    return QStringLiteral("%1 %2").arg(xdvb_format_service_type(uint8_t(row)),
                                       dvb_service_type_name(unsigned(row)));
}

bool txstream_type_filler::has_icon(int column) const
{
    return column == 0;
}

QString txstream_type_filler::text(int row, int column) const
{
    if (!inside(row, column))
        return QString();
    return QStringLiteral("%1 %2").arg(xdvb_format_stream_type(uint8_t(row)),
                                       dvb_stream_type_name(unsigned(row)));
}

txdesc_type_filler::txdesc_type_filler(int context_, bool rich_text_, bool bold_registered_,
                                       bool coloured_, QObject* parent)
    : txlist_filler(parent), context(context_), rich_text(rich_text_),
      bold_registered(bold_registered_), coloured(coloured_)
{
}

bool txdesc_type_filler::has_tooltip(int row, int column) const
{
    // The range test comes first, so the registry is not asked about a row that the cast would
    // turn into another tag.
    return inside(row, column) && txdvb_desc_has_description(uint8_t(row));
}

QString txdesc_type_filler::text(int row, int column) const
{
    if (!inside(row, column))
        return QString();
    return tcolor_delg::descriptor_title(uint8_t(row), context, rich_text, bold_registered, coloured);
}

QString txdesc_type_filler::tooltip(int row, int column) const
{
    // has_tooltip() covers the bounds as well, so the row can be cast below without another check.
    if (!has_tooltip(row, column))
        return QString();
    // The title carries the same styling as the row itself; <nobr> keeps it on one line while the
    // description after it may wrap.
    return QStringLiteral("<nobr>%1</nobr>%2").arg(text(row, column),
                                                   txdvb_desc_description(uint8_t(row)));
}

// The base class needs the filler at construction, before this object can act as a parent, so it
// is created without one.
txservice_type_combobox::txservice_type_combobox(int service_type, QWidget* parent)
    : txservice_type_combobox(new txservice_type_filler(), service_type, parent)
{
}

txservice_type_combobox::txservice_type_combobox(txlist_filler* filler, int service_type,
                                                 QWidget* parent)
    : txcombobox_ex(filler, tr("тип сервиса"), parent)
{
    // As a child object the filler is now deleted together with the combo box.
    filler->setParent(this);
    set_service_type(service_type);
}

void txservice_type_combobox::set_service_type(int value)
{
    // Value 0 is a real row here and gets selected; -1 or 256 takes the other branch.
    if (value >= 0 && value < 256)
        set_current_index(value);
    else
        reset_index_silently();
}

int txservice_type_combobox::service_type(bool* ok, QString* error) const
{
    return current_index_checked(ok, error);
}

txstream_type_combobox::txstream_type_combobox(int stream_type, QWidget* parent)
    : txstream_type_combobox(new txstream_type_filler(), stream_type, parent)
{
}

txstream_type_combobox::txstream_type_combobox(txlist_filler* filler, int stream_type,
                                               QWidget* parent)
    : txcombobox_ex(filler, tr("тип потока"), parent)
{
    filler->setParent(this);
    set_stream_type(stream_type);
}

void txstream_type_combobox::set_stream_type(int value)
{
    if (value >= 0 && value < 256)
        set_current_index(value);
    else
        reset_index_silently();
}

int txstream_type_combobox::stream_type(bool* ok, QString* error) const
{
    return current_index_checked(ok, error);
}

// Both style flags are masked before they are stored: with rich_text false, a true bold_registered
// reaches the filler as false.
txdesc_type_widget::txdesc_type_widget(int tag, int context, bool rich_text,
                                       bool bold_registered, bool coloured, QWidget* parent)
    : txdesc_type_widget(new txdesc_type_filler(context, rich_text, rich_text && bold_registered,
                                                rich_text && coloured),
                         tag, parent)
{
}

// The same filler goes to the base class and to m_filler, which keeps the concrete type so that
// filler() can expose the context and flags without a cast.
txdesc_type_widget::txdesc_type_widget(txdesc_type_filler* filler, int tag, QWidget* parent)
    : txlistwidget_ex(filler, tr("тип дескриптора"), parent), m_filler(filler)
{
    filler->setParent(this);
    if (tag >= 0 && tag < 256)
        select_row(tag);
    else
        clear_current();
}

int txdesc_type_widget::desc_type(bool* ok, QString* error) const
{
    return selected_row(ok, error);
}
