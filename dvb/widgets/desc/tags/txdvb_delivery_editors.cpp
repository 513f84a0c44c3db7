/*
 * Builds the forms for the cable, satellite and terrestrial delivery descriptors and converts
 * between their fields and the fixed-size payload. decode() checks the descriptor with
 * payload_of() and spreads the payload over the widgets, or clears the form when the descriptor
 * does not fit. encode() reads the widgets one by one, stops at the first bad one through
 * refuse(), and otherwise returns a new descriptor made by make_with(). The cable and satellite
 * forms pack the bits here, while the terrestrial one goes through txdesc5A_params.
 */
#include "dvb/widgets/desc/tags/txdvb_delivery_editors.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>

#include "core/byte_order.h"
#include "core/dvb_tag.h"
#include "dvb/widgets/attrs/delivery_edits.h"
#include "dvb/attrs/dvb_bcd.h"
#include "dvb/desc/tags/txdesc43.h"
#include "dvb/desc/tags/txdesc44.h"
#include "gui_base/tcombobox.h"
#include "gui_base/txhex_dec_edit.h"

namespace {

// Rows of label | field spanning columns 1-2, or label | combo | number edit, then a stretch,
// a sunken line and the numbered notes.
class field_grid
{
public:
    // The layout is installed on the owner and the labels are its children, so they outlive this
    // helper, which a constructor keeps only on its stack.
    explicit field_grid(QWidget* owner) : m_owner(owner), m_grid(new QGridLayout(owner))
    {
        m_grid->setColumnStretch(1, 1);
    }

    // Leaves m_row alone, because the field that follows goes on the same row and then moves on.
    // Rich text is used only with a note number; a plain caption is shown as it stands.
    void label(const QString& text, int note = 0)
    {
        auto* l = new QLabel(note ? text + txuser_io::superscript_number(note) : text, m_owner);
        l->setTextFormat(note ? Qt::RichText : Qt::PlainText);
        m_grid->addWidget(l, m_row, 0);
    }
    void field(const QString& text, QWidget* w, int note = 0)
    {
        label(text, note);
        m_grid->addWidget(w, m_row++, 1, 1, 2);
    }
    void pair(const QString& text, txhex_dec_combobox* p)
    {
        label(text);
        m_grid->addWidget(p->combo(), m_row, 1);
        m_grid->addWidget(p->edit(), m_row++, 2);
    }
    // Call once after the last field and before the first note: the stretched row takes the spare
    // height and pushes the line and the notes to the bottom.
    void end_fields()
    {
        m_grid->setRowStretch(m_row++, 1);
        auto* line = new QFrame(m_owner);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        m_grid->addWidget(line, m_row++, 0, 1, 3);
    }
    void note(int n, const QString& text)
    {
        auto* l = new QLabel(QStringLiteral("%1 %2").arg(txuser_io::superscript_number(n), text),
                             m_owner);
        l->setTextFormat(Qt::RichText);
        m_grid->addWidget(l, m_row++, 0, 1, 3);
    }

private:
    QWidget* m_owner;
    QGridLayout* m_grid;
    int m_row = 0;
};

// Puts the focus on the offending widget, hands over the message and returns null, so an encoder
// can refuse in a single return statement. Both focus and error may be null.
txdvb_desc* refuse(QWidget* focus, const QString& text, QString* error, QString* out)
{
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    if (error)
        *error = text;
    (void)out;
    return nullptr;
}

// True only for a valid native descriptor of the wanted tag whose payload has exactly the delivery
// size, which lets the decoders read fixed offsets without further checks; *p is left untouched
// otherwise.
bool payload_of(const txdvb_desc* desc, uint8_t tag, const uint8_t** p)
{
    bool native = false;
    // tag() fills native, so it has to be evaluated before native is tested; the order of the ||
    // terms ensures that.
    if (!desc || desc->tag(&native) != tag || !native || !desc->is_valid() ||
        !desc->payload() || desc->length() != txdvb_delivery_desc_size)
        return false;
    *p = desc->payload();
    return true;
}

template <typename D>
txdvb_desc* make_with(const uint8_t* bytes)
{
    // Nothing here keeps the pointer, so the new descriptor passes to whoever called encode().
    auto* desc = new D;
    desc->set_payload(bytes, txdvb_delivery_desc_size, true, false);
    return desc;
}

}  // namespace

// Cable.

txdvb_desc44_editor_widget::txdvb_desc44_editor_widget(int output_flag, int context,
                                                       int input_count, QWidget* parent)
    : txdvb_desc_editor_widget(output_flag, context, input_count, parent),
      frequency(new tcable_frequency_edit(this, 2)), fec_outer(new tcable_fec_outer_edit(this)),
      modulation(new tcable_modulation_type_edit(this)), symbol_rate(new tsymbolrate_edit(this)),
      fec(new tfec_edit(this))
{
    field_grid g(this);
    g.field(tcable_frequency_edit::caption(), frequency, 1);
    g.pair(tcable_fec_outer_edit::caption(), fec_outer);
    g.pair(tcable_modulation_type_edit::caption(), modulation);
    g.field(tsymbolrate_edit::caption(), symbol_rate, 2);
    g.pair(tfec_edit::caption(), fec);
    g.end_fields();
    g.note(1, tr("Определяется с точностью до 4-x знаков после запятой (сотни герц), "
                 "например: %1")
                  .arg(decimal_comma_text(614.3468, 4)));
    g.note(2, tsymbolrate_edit::hint());
}

void txdvb_desc44_editor_widget::clear()
{
    frequency->set_text_silently(QString());
    symbol_rate->set_text_silently(QString());
    fec_outer->clear_value();
    modulation->clear_value();
    fec->clear_value();
}

void txdvb_desc44_editor_widget::decode(const txdvb_desc* desc)
{
    const uint8_t* p = nullptr;
    // A descriptor of another kind or size empties the form instead of leaving the previous values
    // in it.
    if (!payload_of(desc, dvb_tag::cable_delivery_system, &p)) {
        clear();
        return;
    }
    frequency->set_value(get_u32_be(p));
    // The outer code sits in the low four bits of bytes 4 and 5; the twelve above it are ignored.
    fec_outer->set_value_u8(get_u16_be(p + 4) & 0x0F);
    modulation->set_value_u8(p[6]);
    // Bytes 7 to 10 hold the symbol rate in the upper 28 bits and the inner code in the lower
    // four: 0x00687503 gives rate 0x68750 and code 3.
    const uint32_t rate_fec = get_u32_be(p + 7);
    symbol_rate->set_value(rate_fec >> 4);
    fec->set_value_u8(rate_fec & 0x0F);
}

// Fields are checked in the order they appear on the form, so the first bad one from the top gets
// the focus. The bytes are gathered in a local buffer, and a refusal simply drops what was filled
// so far.
txdvb_desc* txdvb_desc44_editor_widget::encode(QString* error, QString* warning)
{
    uint8_t b[txdvb_delivery_desc_size] = {};
    bool ok = false;
    QString text;
    const uint32_t f = frequency->value(&ok, &text);
    if (!ok)
        return refuse(frequency, text, error, warning);
    put_u32_be(b, f);
    const uint8_t outer = fec_outer->fec_outer(&ok, &text);
    if (!ok)
        return refuse(fec_outer->combo(), text, error, warning);
    // The twelve bits above the code are written as ones, so code 2 becomes 0xFFF2; decode() masks
    // them off again.
    put_u16_be(b + 4, uint16_t(outer | 0xFFF0));
    b[6] = modulation->modulation(&ok, &text);
    if (!ok)
        return refuse(modulation->combo(), text, error, warning);
    const uint32_t rate = symbol_rate->value(&ok, &text);
    if (!ok)
        return refuse(symbol_rate, text, error, warning);
    const uint8_t inner = fec->fec(&ok, &text);
    if (!ok)
        return refuse(fec->combo(), text, error, warning);
    // The reverse of decode(): rate 0x68750 and code 3 make 0x00687503. The rate has 28 bits here,
    // and higher ones would be shifted out.
    put_u32_be(b + 7, (rate << 4) | (inner & 0x0F));
    return make_with<txdesc44>(b);
}

// Satellite.

txdvb_desc43_editor_widget::txdvb_desc43_editor_widget(int output_flag, int context,
                                                       int input_count, QWidget* parent)
    : txdvb_desc_editor_widget(output_flag, context, input_count, parent),
      frequency(new tsputnik_frequency_edit(this, 2)),
      orbital_position(new tlongitude_edit(1, this, 2)), polarization(new tpolarization_box(this)),
      roll_off(new tdvbs2_roll_of_box(this)),
      modulation_system(new tsputnik_modulation_system_box(this)),
      modulation_type(new tsputnik_modulation_type_box(this)),
      symbol_rate(new tsymbolrate_edit(this)), fec(new tfec_edit(this))
{
    field_grid g(this);
    g.field(tsputnik_frequency_edit::caption(), frequency, 1);
    g.field(tr("Орбитальная позиция спутника"), orbital_position, 2);
    g.field(tpolarization_box::caption(), polarization);
    g.field(tdvbs2_roll_of_box::caption(), roll_off, 3);
    g.field(tsputnik_modulation_system_box::caption(), modulation_system);
    g.field(tsputnik_modulation_type_box::caption(), modulation_type);
    g.field(tsymbolrate_edit::caption(), symbol_rate, 4);
    g.pair(tfec_edit::caption(), fec);
    g.end_fields();
    g.note(1, tr("Определяется с точностью до 5 знаков после запятой (десятки килогерц), "
                 "например: %1")
                  .arg(decimal_comma_text(11.02344, 5)));
    g.note(2, tr("Определяется с точностью до 1 знака после запятой (десятые доли градуса), "
                 "например: %1")
                  .arg(decimal_comma_text(16.4, 1)));
    g.note(3, tr("Требуется только для DVB-S2"));
    g.note(4, tsymbolrate_edit::hint());
    // The form starts with system 0, where no roll-off is needed, so that box is reset and
    // disabled until the system changes.
    roll_off->reset_index_silently();
    roll_off->setEnabled(false);
    modulation_system->set_value(0);
    // Connected after the starting values are set, so the handler first runs on a later change.
    connect(modulation_system, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &txdvb_desc43_editor_widget::on_modulation_system_changed);
}

void txdvb_desc43_editor_widget::on_modulation_system_changed()
{
    uint8_t system = 0;
    // No error text is wanted here; a system that cannot be read is treated like one that is not
    // 1.
    if (modulation_system->modulation_system(&system, nullptr) && system == 1) {
        roll_off->setEnabled(true);
        return;
    }
    // The old choice is dropped so that it does not reappear when the system is switched back to
    // 1.
    roll_off->reset_index_silently();
    roll_off->setEnabled(false);
}

void txdvb_desc43_editor_widget::clear()
{
    frequency->set_text_silently(QString());
    symbol_rate->set_text_silently(QString());
    orbital_position->set_east(true);
    orbital_position->set_text_silently(QString());
    polarization->reset_index_silently();
    modulation_type->reset_index_silently();
    modulation_system->set_value(0);
    // Done here as well because currentIndexChanged is not emitted when the system was already 0.
    roll_off->reset_index_silently();
    roll_off->setEnabled(false);
    fec->clear_value();
}

void txdvb_desc43_editor_widget::decode(const txdvb_desc* desc)
{
    const uint8_t* p = nullptr;
    if (!payload_of(desc, dvb_tag::satellite_delivery_system, &p)) {
        clear();
        return;
    }
    // From the top bit down: east, two bits of polarization, two of roll-off, the S2 mark, two of
    // modulation type. 0xAE reads as east, polarization 1, roll-off 1, S2, type 2.
    const uint8_t flags = p[6];
    const bool s2 = flags & 0x04;
    frequency->set_value(get_u32_be(p));
    orbital_position->set_value(get_u16_be(p + 4));
    orbital_position->set_east(flags & 0x80);
    polarization->set_value((flags >> 5) & 3);
    modulation_system->set_value(s2 ? 1 : 0);
    // Set directly rather than left to the change handler, which does not run if the system index
    // stays the same.
    roll_off->setEnabled(s2);
    if (s2)
        roll_off->set_value((flags >> 3) & 3);
    else
        roll_off->reset_index_silently();
    modulation_type->set_value(flags & 3);
    const uint32_t rate_fec = get_u32_be(p + 7);
    symbol_rate->set_value(rate_fec >> 4);
    fec->set_value_u8(rate_fec & 0x0F);
}

txdvb_desc* txdvb_desc43_editor_widget::encode(QString* error, QString* warning)
{
    // Must start zeroed, since b[6] is put together with |= from several widgets.
    uint8_t b[txdvb_delivery_desc_size] = {};
    bool ok = false;
    QString text;
    const uint32_t f = frequency->value(&ok, &text);
    if (!ok)
        return refuse(frequency, text, error, warning);
    put_u32_be(b, f);
    uint16_t position = 0;
    bool east = true;
    if (!orbital_position->value(&position, &east, &text))
        return refuse(orbital_position, text, error, warning);
    put_u16_be(b + 4, position);
    if (east)
        b[6] |= 0x80;
    uint8_t v = 0;
    if (!polarization->polarization(&v, &text))
        return refuse(polarization, text, error, warning);
    // The value has to stay within 0..3: a 4 would land on bit 7, the east flag.
    b[6] |= uint8_t(v << 5);
    // Read before the roll-off, although it stands below it on the form, because it decides
    // whether a roll-off is required.
    if (!modulation_system->modulation_system(&v, &text))
        return refuse(modulation_system, text, error, warning);
    if (v == 1) {
        b[6] |= 0x04;
        if (!roll_off->roll_off(&v, &text))
            return refuse(roll_off, text, error, warning);
        b[6] |= uint8_t(v << 3);
    }
    if (!modulation_type->modulation_type(&v, &text))
        return refuse(modulation_type, text, error, warning);
    // East, polarization 1, S2, roll-off 1 and type 2 add up to 0x80 | 0x20 | 0x04 | 0x08 | 0x02 =
    // 0xAE, the byte taken apart in decode().
    b[6] |= v;
    const uint32_t rate = symbol_rate->value(&ok, &text);
    if (!ok)
        return refuse(symbol_rate, text, error, warning);
    const uint8_t inner = fec->fec(&ok, &text);
    if (!ok)
        return refuse(fec->combo(), text, error, warning);
    put_u32_be(b + 7, (rate << 4) | (inner & 0x0F));
    return make_with<txdesc43>(b);
}

// Terrestrial.

txdvb_desc5A_editor_widget::txdvb_desc5A_editor_widget(int output_flag, int context,
                                                       int input_count, QWidget* parent)
    : txdvb_desc_editor_widget(output_flag, context, input_count, parent),
      frequency(new tdvb_t_frequency_edit(this, 2)), bandwidth(new tbandwidth_edit(this)),
      priority(new BooleanBox(QStringLiteral("HP (high priority)"),
                              QStringLiteral("LP (low priority)"), this)),
      time_slicing(new BooleanBox(QStringLiteral("time slicing is not used"),
                                  QStringLiteral("use time slicing"), this)),
      mpe_fec(new BooleanBox(QStringLiteral("MPE-FEC is not used"), QStringLiteral("use MPE-FEC"),
                             this)),
      constellation(new tconstellation_edit(this)),
      hierarchy(new thierarchy_information_edit(this)),
      code_rate_hp(new tcoderate_fec_edit(true, this)),
      code_rate_lp(new tcoderate_fec_edit(false, this)),
      guard_interval(new tguard_interval_edit(this)),
      transmission_mode(new ttransmission_mode_edit(this)),
      other_frequency(new BooleanBox(QStringLiteral("other frequencies are in use"),
                                     QStringLiteral("no other frequency is in use"), this))
{
    field_grid g(this);
    g.field(tdvb_t_frequency_edit::caption(), frequency, 1);
    g.pair(tbandwidth_edit::caption(), bandwidth);
    g.field(txdesc5A::tr("Приоритет потоков"), priority);
    g.field(txdesc5A::tr("Чередование временных интервалов"), time_slicing);
    g.field(txdesc5A::tr("MPE-FEC"), mpe_fec);
    g.pair(tconstellation_edit::caption(), constellation);
    g.pair(thierarchy_information_edit::caption(), hierarchy);
    g.pair(tcoderate_fec_edit::caption(true), code_rate_hp);
    g.pair(tcoderate_fec_edit::caption(false), code_rate_lp);
    g.pair(tguard_interval_edit::caption(), guard_interval);
    g.pair(ttransmission_mode_edit::caption(), transmission_mode);
    g.field(tr("Использование других частот"), other_frequency);
    g.end_fields();
    g.note(1, tr("Определяется с точностью до 5 знаков после запятой (десятки герц), "
                 "например: %1")
                  .arg(decimal_comma_text(510.45922, 5)));
}

// Both decode() and clear() end here, so a new parameter needs a line here and a matching one in
// read_params().
void txdvb_desc5A_editor_widget::show_params(const txdesc5A_params& p)
{
    frequency->set_value(p.centre_frequency);
    bandwidth->set_value_u8(p.bandwidth);
    priority->setValue(p.priority);
    time_slicing->setValue(p.time_slicing);
    mpe_fec->setValue(p.mpe_fec);
    constellation->set_value_u8(p.constellation);
    hierarchy->set_value_u8(p.hierarchy);
    code_rate_hp->set_value_u8(p.code_rate_hp);
    code_rate_lp->set_value_u8(p.code_rate_lp);
    guard_interval->set_value_u8(p.guard_interval);
    transmission_mode->set_value_u8(p.transmission_mode);
    other_frequency->setValue(p.other_frequency);
}

// Reads the form from top to bottom and stops at the first field without a usable value. *out is
// written only when all of them are good, so a failure leaves the caller's parameters as they
// were; a null out just checks the form.
bool txdvb_desc5A_editor_widget::read_params(txdesc5A_params* out, QString* error)
{
    txdesc5A_params p;
    bool ok = false;
    QString text;
    // Turns the null descriptor returned by refuse() into the false this method returns.
    auto fail = [&](QWidget* focus, const QString& message) {
        refuse(focus, message, error, nullptr);
        return false;
    };
    p.centre_frequency = frequency->value(&ok, &text);
    if (!ok)
        return fail(frequency, text);
    p.bandwidth = bandwidth->bandwidth(&ok, &text);
    if (!ok)
        return fail(bandwidth->combo(), text);
    // The boolean boxes report only success or failure, so their messages are written here.
    p.priority = priority->value(&ok);
    if (!ok)
        return fail(priority, tr("Выберите приоритет потоков"));
    p.time_slicing = time_slicing->value(&ok);
    if (!ok)
        return fail(time_slicing, tr("Выберите чередование временных интервалов"));
    p.mpe_fec = mpe_fec->value(&ok);
    if (!ok)
        return fail(mpe_fec, tr("Выберите режим MPE-FEC"));
    p.constellation = constellation->constellation(&ok, &text);
    if (!ok)
        return fail(constellation->combo(), text);
    p.hierarchy = hierarchy->hierarchy(&ok, &text);
    if (!ok)
        return fail(hierarchy->combo(), text);
    p.code_rate_hp = code_rate_hp->code_rate(&ok, &text);
    if (!ok)
        return fail(code_rate_hp->combo(), text);
    p.code_rate_lp = code_rate_lp->code_rate(&ok, &text);
    if (!ok)
        return fail(code_rate_lp->combo(), text);
    p.guard_interval = guard_interval->guard_interval(&ok, &text);
    if (!ok)
        return fail(guard_interval->combo(), text);
    p.transmission_mode = transmission_mode->transmission_mode(&ok, &text);
    if (!ok)
        return fail(transmission_mode->combo(), text);
    p.other_frequency = other_frequency->value(&ok);
    if (!ok)
        return fail(other_frequency, tr("Выберите режим использования других частот"));
    if (out)
        *out = p;
    return true;
}

void txdvb_desc5A_editor_widget::clear()
{
    // What a cleared form shows is decided by the defaults of txdesc5A_params.
    show_params(txdesc5A_params());
}

void txdvb_desc5A_editor_widget::decode(const txdvb_desc* desc)
{
    const uint8_t* p = nullptr;
    if (!payload_of(desc, dvb_tag::terrestrial_delivery_system, &p)) {
        clear();
        return;
    }
    txdesc5A_params params;
    params.parse(p);
    show_params(params);
}

txdvb_desc* txdvb_desc5A_editor_widget::encode(QString* error, QString*)
{
    txdesc5A_params p;
    if (!read_params(&p, error))
        return nullptr;
    // Not zeroed here, so p.encode() has to fill every byte.
    uint8_t b[txdvb_delivery_desc_size];
    p.encode(b);
    return make_with<txdesc5A>(b);
}
