#pragma once

#include <QMap>
#include <QSharedPointer>
#include <QString>

#include "device/params/io_params.h"

class TextMenuStringSource;
struct tree_node;

// The modulator settings of one transmission standard, or none. Shared by pointer and left
// alone once shared.
namespace Modulation {

class ModulationParams;
using ModulationParamsPtr = QSharedPointer<ModulationParams>;

class ModulationParams : public IoParams
{
public:
    enum Id { ConstellationId = 900, FecId = 901, SymbRateId = 925, FrameSizeId = 926,
              RolloffId = 927, PilotsId = 928, BandwidthId = 930, GuardIntervalId = 931,
              IfftId = 932 };
    static constexpr char kTypeId[] = "mod-params";

    const char* typeId() const override { return kTypeId; }
    tree_node* toNode() const override;
    // Caption -> value text, as the text-menu boards print them.
    virtual QMap<QString, QString> menuValues(const TextMenuStringSource& strings) const;

    int modulation() const { return m_modulation; }
    bool operator!=(const ModulationParams& other) const;
    bool operator==(const ModulationParams& other) const { return !(*this != other); }

    // A default set; a modulation without a class of its own gives the empty set.
    static ModulationParamsPtr create(int modulation);
    // Fills the keyed values from the node's "values"; any node but "mod-params" is ignored.
    void fromNode(const tree_node* node);
    static ModulationParamsPtr createFromNode(const tree_node* node);
    static ModulationParamsPtr fromMenuValues(const QMap<QString, QString>& values,
                                              const TextMenuStringSource& strings);

protected:
    explicit ModulationParams(int modulation) : m_modulation(modulation) {}

private:
    const int m_modulation;
};

class NoModulationParams : public ModulationParams
{
public:
    NoModulationParams();
    // Never valid: an empty text and id -1.
    bool isValid(QString* error = nullptr, int* id = nullptr) const override;
};

class DvbTModulationParams : public ModulationParams
{
public:
    DvbTModulationParams();
    QMap<QString, QString> menuValues(const TextMenuStringSource& strings) const override;
};

class DvbSModulationParams : public ModulationParams
{
public:
    DvbSModulationParams();
    QMap<QString, QString> menuValues(const TextMenuStringSource& strings) const override;
};

class DvbS2ModulationParams : public ModulationParams
{
public:
    DvbS2ModulationParams();
    QMap<QString, QString> menuValues(const TextMenuStringSource& strings) const override;
};

}  // namespace Modulation
