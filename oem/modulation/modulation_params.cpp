/*
 * Holds the modulator settings of one transmission standard and converts them between a typed
 * parameter set, a settings node and the caption/value map of a text menu. The modulation code
 * picks the class in create(): 1 is DVB-T, 2 is DVB-S, 3 is DVB-S2, and other codes give the empty
 * set. Both readers first find the modulation, build a default set through create(), then
 * overwrite the values they find. menuFields() drives the menu conversion in both directions, so
 * its ids have to match the parameters which the constructors add.
 */
#include "oem/modulation/modulation_params.h"

#include <QStringList>

#include "core/tree_text.h"
#include "device/params/dvb_modulation.h"
#include "device/textmenu/text_menu_string_source.h"

namespace Modulation {

namespace {

// The string-source indices of the modulation items.
constexpr unsigned kEnabled = 0;
// These two are value texts of the pilots item; the indices below are item captions.
constexpr unsigned kDisabled = 1;
constexpr unsigned kSymbolrate = 27;
constexpr unsigned kStandard = 48;
constexpr unsigned kCoderate = 49;
constexpr unsigned kFramesize = 50;
constexpr unsigned kConstellation = 51;
constexpr unsigned kRolloff = 52;
constexpr unsigned kPilots = 53;
constexpr unsigned kBandwidth = 54;
constexpr unsigned kCarrierMode = 55;
constexpr unsigned kGuardInterval = 56;

using SymbRate = IoParamT<int, 0>;
using Pilots = IoParamT<bool, false>;

// Ties a menu caption to the parameter shown under it.
struct MenuField
{
    // String-source index, turned into the caption by TextMenuStringSource::label().
    unsigned label;
    // A ModulationParams::Id, used to look the parameter up in the set.
    int id;
};

// Per modulation, the items in the order the menus list them.
QList<MenuField> menuFields(int modulation)
{
    using P = ModulationParams;
    // The cases have to agree with create() and the constructors. An id listed here but not added
    // there is skipped in both directions, so the item would silently vanish from the menu map.
    switch (modulation) {
    case 1:
        return {{kConstellation, P::ConstellationId}, {kBandwidth, P::BandwidthId},
                {kCoderate, P::FecId}, {kGuardInterval, P::GuardIntervalId},
                {kCarrierMode, P::IfftId}};
    case 2:
        return {{kConstellation, P::ConstellationId}, {kSymbolrate, P::SymbRateId},
                {kCoderate, P::FecId}};
    case 3:
        return {{kConstellation, P::ConstellationId}, {kSymbolrate, P::SymbRateId},
                {kFramesize, P::FrameSizeId}, {kCoderate, P::FecId}, {kRolloff, P::RolloffId},
                {kPilots, P::PilotsId}};
    // Covers the empty set, modulation 0: callers loop over nothing.
    default:
        return {};
    }
}

// Builds the map for a standard that has a class: the standard's name first, then one entry per
// field. The result is a QMap, so it iterates by caption and not in menuFields() order.
QMap<QString, QString> fieldValues(const ModulationParams& set, const TextMenuStringSource& s)
{
    QMap<QString, QString> out;
    out.insert(s.label(kStandard), dvb::modulationName(set.modulation()));
    for (const MenuField& f : menuFields(set.modulation())) {
        const IoParam* p = set.constParam(f.id);
        if (!p)
            continue;
        // Pilots is a bool that menus show as the board's own Enabled/Disabled texts, so
        // toString() is bypassed. The cast relies on PilotsId being added as a Pilots parameter.
        if (f.id == ModulationParams::PilotsId)
            out.insert(s.label(f.label), s.label(static_cast<const Pilots*>(p)->value()
                                                     ? kEnabled : kDisabled));
        else
            out.insert(s.label(f.label), p->toString());
    }
    return out;
}

}  // namespace

tree_node* ModulationParams::toNode() const
{
    tree_node* node = tree_node_new(kTypeId, nullptr);
    if (!node)
        return nullptr;
    // The empty set is written with an empty name instead of asking modulationName() about code 0.
    // The byte array is a named local so that constData() stays valid during the call below.
    const QByteArray name = m_modulation == 0 ? QByteArray()
                                              : dvb::modulationName(m_modulation).toUtf8();
    tree_node* mod = tree_node_new_child(node, dvb::Modulation::keyName(), name.constData());
    tree_node* values = tree_node_new(values_node, nullptr);
    // Until tree_node_set_next() succeeds, `values` is not linked into the tree, so the failure
    // path has to free it separately from `node`.
    if (!mod || !values || tree_node_set_next(mod, values) != 0) {
        tree_free(values);
        tree_free(node);
        return nullptr;
    }
    // Filled only after linking, when `node` already owns the list and the caller can free
    // everything through it.
    writeValues(values);
    return node;
}

// The version the empty set uses: just the standard's caption with no text. Sets with fields
// override it with fieldValues().
QMap<QString, QString> ModulationParams::menuValues(const TextMenuStringSource& strings) const
{
    QMap<QString, QString> out;
    out.insert(strings.label(kStandard), QString());
    return out;
}

// The modulation is compared first because the classes share ids: each DVB-S id also exists in
// DVB-S2. equals() runs only for two sets of the same modulation.
bool ModulationParams::operator!=(const ModulationParams& other) const
{
    return m_modulation != other.m_modulation || !equals(other);
}

ModulationParamsPtr ModulationParams::create(int modulation)
{
    switch (modulation) {
    case 1:
        return ModulationParamsPtr(new DvbTModulationParams);
    case 2:
        return ModulationParamsPtr(new DvbSModulationParams);
    case 3:
        return ModulationParamsPtr(new DvbS2ModulationParams);
    default:
        return ModulationParamsPtr(new NoModulationParams);
    }
}

// Leaves the modulation alone, as it is fixed at construction. The caller must already have a set
// of the right class, which createFromNode() arranges.
void ModulationParams::fromNode(const tree_node* node)
{
    if (tree_node_is(node, kTypeId))
        readValues(tree_node_find_child(node, values_node));
}

ModulationParamsPtr ModulationParams::createFromNode(const tree_node* node)
{
    const tree_node* mod = tree_node_is(node, kTypeId)
                               ? tree_node_find_child(node, dvb::Modulation::keyName())
                               : nullptr;
    dvb::Modulation m;
    // A wrong node type, an absent modulation child, an unreadable name and an invalid value all
    // end in the empty set, so the result is never a null pointer.
    if (!mod || !m.fromString(QString::fromUtf8(tree_node_value(mod))) || !m.isValid())
        return ModulationParamsPtr(new NoModulationParams);
    ModulationParamsPtr set = create(m.value());
    set->fromNode(node);
    return set;
}

// The reverse of menuValues(). Items absent from the map keep the defaults from create(), so a
// partial menu still gives a full set.
ModulationParamsPtr ModulationParams::fromMenuValues(const QMap<QString, QString>& values,
                                                     const TextMenuStringSource& strings)
{
    const auto standard = values.constFind(strings.label(kStandard));
    if (standard == values.cend())
        return ModulationParamsPtr(new NoModulationParams);
    // Stays 0 when no name matches exactly, case included; create() then returns the empty set and
    // menuFields() an empty list, so the loop below does nothing.
    int modulation = 0;
    for (int m = 1; m <= 3; ++m) {
        if (dvb::modulationName(m) == *standard)
            modulation = m;
    }
    ModulationParamsPtr set = create(modulation);
    for (const MenuField& f : menuFields(modulation)) {
        const auto it = values.constFind(strings.label(f.label));
        IoParam* p = set->param(f.id);
        if (it == values.cend() || !p)
            continue;
        if (f.id == SymbRateId) {
            // The menu may print a unit after the number, so only the first word is parsed: "27500
            // kSym/s" gives 27500. An empty or non-numeric text leaves `ok` false and the default
            // in place.
            const QStringList words = it->split(QLatin1Char(' '), Qt::SkipEmptyParts);
            bool ok = false;
            const int rate = words.isEmpty() ? 0 : words.first().toInt(&ok);
            if (ok)
                static_cast<SymbRate*>(p)->setValue(rate);
        } else if (f.id == PilotsId) {
            // Only the exact Enabled label means true; other texts give false.
            if (*it == strings.label(kEnabled))
                static_cast<Pilots*>(p)->setValue(true);
            else
                static_cast<Pilots*>(p)->setValue(false);
        } else {
            p->fromString(*it);
        }
    }
    return set;
}

NoModulationParams::NoModulationParams() : ModulationParams(0) {}

// Both out pointers are optional. With no parameter to blame, the id is -1.
bool NoModulationParams::isValid(QString* error, int* id) const
{
    if (error)
        error->clear();
    if (id)
        *id = -1;
    return false;
}

DvbTModulationParams::DvbTModulationParams() : ModulationParams(1)
{
    addParam(ConstellationId, "constellation", new dvb::Constellation);
    addParam(BandwidthId, "bandwidth", new dvb::Bandwidth);
    addParam(FecId, "fec", new dvb::FecRate);
    addParam(GuardIntervalId, "guardInterval", new dvb::GuardInterval);
    addParam(IfftId, "ifft", new dvb::IfftMode);
}

QMap<QString, QString> DvbTModulationParams::menuValues(const TextMenuStringSource& s) const
{
    return fieldValues(*this, s);
}

// SymbRateId has to be a SymbRate, since fromMenuValues() casts to that type without a check.
DvbSModulationParams::DvbSModulationParams() : ModulationParams(2)
{
    addParam(ConstellationId, "constellation", new dvb::Constellation);
    addParam(SymbRateId, "symbRate", new SymbRate);
    addParam(FecId, "fec", new dvb::FecRate);
}

QMap<QString, QString> DvbSModulationParams::menuValues(const TextMenuStringSource& s) const
{
    return fieldValues(*this, s);
}

// The only set with frame size, roll-off and pilots. PilotsId has to stay a Pilots parameter for
// the unchecked casts in fieldValues() and fromMenuValues().
DvbS2ModulationParams::DvbS2ModulationParams() : ModulationParams(3)
{
    addParam(ConstellationId, "constellation", new dvb::Constellation);
    addParam(SymbRateId, "symbRate", new SymbRate);
    addParam(FrameSizeId, "frameSize", new dvb::FecFrameSize);
    addParam(FecId, "fec", new dvb::FecRate);
    addParam(RolloffId, "rolloff", new dvb::RollOffFactor);
    addParam(PilotsId, "pilots", new Pilots);
}

QMap<QString, QString> DvbS2ModulationParams::menuValues(const TextMenuStringSource& s) const
{
    return fieldValues(*this, s);
}

}  // namespace Modulation
