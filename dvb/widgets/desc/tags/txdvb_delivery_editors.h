/*
 * Declares three forms that turn a cable, satellite or terrestrial delivery system descriptor into
 * editable fields and back. In each, tag() names the descriptor handled, decode() takes a
 * descriptor to show, and encode() returns a descriptor or reports through its error string. The
 * field pointers are public and declared in payload order. The terrestrial form can also exchange
 * its values as a plain parameter structure.
 */
#pragma once

#include "core/dvb_tag.h"
#include "dvb/desc/tags/txdesc5A.h"
#include "dvb/widgets/desc/txdvb_desc_editor_widget.h"

// Forward declarations are enough for the pointers below; code that calls into a field must
// include that field's own header.
class BooleanBox;
class QGridLayout;
class tbandwidth_edit;
class tcable_fec_outer_edit;
class tcable_frequency_edit;
class tcable_modulation_type_edit;
class tcoderate_fec_edit;
class tconstellation_edit;
class tdvb_t_frequency_edit;
class tdvbs2_roll_of_box;
class tfec_edit;
class tguard_interval_edit;
class thierarchy_information_edit;
class tlongitude_edit;
class tpolarization_box;
class tsputnik_frequency_edit;
class tsputnik_modulation_system_box;
class tsputnik_modulation_type_box;
class tsymbolrate_edit;
class ttransmission_mode_edit;
class txhex_dec_combobox;

// Structure editors of the three delivery system descriptors. Encoding reads the fields in
// payload order and stops at the first that fails, with the focus on it.

class txdvb_desc44_editor_widget : public txdvb_desc_editor_widget
{
    Q_OBJECT

public:
    txdvb_desc44_editor_widget(int output_flag, int context, int input_count,
                               QWidget* parent = nullptr);

    uint8_t tag() const override { return dvb_tag::cable_delivery_system; }
    void clear() override;
    txdvb_desc* encode(QString* error, QString* warning) override;
    void decode(const txdvb_desc* desc) override;

    // None of these pointers has an initial value here, so the constructor must set each one
    // before another method uses it.
    tcable_frequency_edit* frequency;
    tcable_fec_outer_edit* fec_outer;
    tcable_modulation_type_edit* modulation;
    tsymbolrate_edit* symbol_rate;
    // The inner code rate, as opposed to fec_outer above.
    tfec_edit* fec;
};

class txdvb_desc43_editor_widget : public txdvb_desc_editor_widget
{
    Q_OBJECT

public:
    txdvb_desc43_editor_widget(int output_flag, int context, int input_count,
                               QWidget* parent = nullptr);

    uint8_t tag() const override { return dvb_tag::satellite_delivery_system; }
    void clear() override;
    txdvb_desc* encode(QString* error, QString* warning) override;
    void decode(const txdvb_desc* desc) override;

    tsputnik_frequency_edit* frequency;
    // The west/east flag that follows the position in the payload has no member of its own.
    tlongitude_edit* orbital_position;
    tpolarization_box* polarization;
    tdvbs2_roll_of_box* roll_off;
    tsputnik_modulation_system_box* modulation_system;
    tsputnik_modulation_type_box* modulation_type;
    tsymbolrate_edit* symbol_rate;
    tfec_edit* fec;

public slots:
    // Roll-off only means something for DVB-S2.
    void on_modulation_system_changed();
};

class txdvb_desc5A_editor_widget : public txdvb_desc_editor_widget
{
    Q_OBJECT

public:
    txdvb_desc5A_editor_widget(int output_flag, int context, int input_count,
                               QWidget* parent = nullptr);

    uint8_t tag() const override { return dvb_tag::terrestrial_delivery_system; }
    void clear() override;
    txdvb_desc* encode(QString* error, QString* warning) override;
    void decode(const txdvb_desc* desc) override;

    // This pair works on a parameter structure, so no descriptor object is needed; read_params()
    // reports failure through its result and the error string.
    void show_params(const txdesc5A_params& params);
    bool read_params(txdesc5A_params* params, QString* error);

    tdvb_t_frequency_edit* frequency;
    tbandwidth_edit* bandwidth;
    BooleanBox* priority;
    BooleanBox* time_slicing;
    BooleanBox* mpe_fec;
    tconstellation_edit* constellation;
    thierarchy_information_edit* hierarchy;
    tcoderate_fec_edit* code_rate_hp;
    // The low priority rate matters only with hierarchical transmission; otherwise the high
    // priority one describes the whole stream.
    tcoderate_fec_edit* code_rate_lp;
    tguard_interval_edit* guard_interval;
    ttransmission_mode_edit* transmission_mode;
    BooleanBox* other_frequency;
};
