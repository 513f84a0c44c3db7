#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include "core/tree_text.h"
#include "device/model/basic_factory.h"

// The node of a protocol parameter set: the protocol's key under protocol_key_node, then the
// values (the parameter set's values_node).
inline constexpr char protocol_params_node[] = "protocol_params";
inline constexpr char protocol_key_node[] = "proto";

// The creators of protocol parameter sets by protocol id, and the protocol ids each hardware
// type supports. Filled once at start-up before any worker runs and only read afterwards, so
// it has no lock. Creator: name() (the protocol's key text) and create() (a new default set).
template <class Params, class Creator>
class ProtocolParamsFactoryBase : public BasicFactory<int, Creator>
{
    using Base = BasicFactory<int, Creator>;

public:
    using Base::findCreator;

    void setSupportedProtocols(int hardware_type, const QList<int>& ids) { m_supported[hardware_type] = ids; }
    // Empty for a hardware type without a list.
    QList<int> supportedProtocols(int hardware_type) const { return m_supported.value(hardware_type); }

    // The first id, ascending, whose key is the default creator's; 0 without a default.
    int defaultProtocolId() const
    {
        if (!this->m_default)
            return 0;
        int id = 0;
        return findByKey(QString::fromLatin1(this->m_default->name()), &id, Qt::CaseSensitive) ? id : 0;
    }

    // The first registered id, ascending, whose key equals the text; stores it when found.
    bool findByKey(const QString& key, int* id, Qt::CaseSensitivity cs) const
    {
        for (const auto& [registered, creator] : this->m_creators) {
            if (key.compare(QLatin1String(creator->name()), cs) == 0) {
                if (id)
                    *id = registered;
                return true;
            }
        }
        return false;
    }

    int idByKey(const QString& key, int default_id, Qt::CaseSensitivity cs) const
    {
        int id = default_id;
        return findByKey(key, &id, cs) ? id : default_id;
    }

    // The first registered id, ascending, of that key (any case) that the type supports;
    // otherwise the default id and false.
    bool supportedIdByKey(const QString& key, int hardware_type, int* id, int default_id) const
    {
        if (findCreator(key, hardware_type, Qt::CaseInsensitive, id))
            return true;
        if (id)
            *id = default_id;
        return false;
    }

    // The creator of the first registered id, ascending, of that key that the type supports.
    Creator* findCreator(const QString& key, int hardware_type, Qt::CaseSensitivity cs,
                         int* found_id = nullptr) const
    {
        const auto list = m_supported.constFind(hardware_type);
        if (list == m_supported.cend())
            return nullptr;
        for (const auto& [registered, creator] : this->m_creators) {
            if (list->contains(registered) && key.compare(QLatin1String(creator->name()), cs) == 0) {
                if (found_id)
                    *found_id = registered;
                return creator;
            }
        }
        return nullptr;
    }

    int firstSupportedId(int hardware_type) const
    {
        const QList<int> list = m_supported.value(hardware_type);
        return list.isEmpty() ? 0 : list.first();
    }

    // A new set for the caller to own; none for an id without a creator.
    Params* create(int id) const
    {
        const Creator* c = Base::findCreator(id);
        return c ? c->create() : nullptr;
    }

    // A set read from a protocol_params_node for the hardware type; none for another node.
    // A protocol the node does not name (or names in another case, or the type does not
    // support) gives the type's first supported protocol with defaults; its values stay unread.
    Params* createFromNode(const tree_node* node, int hardware_type) const
    {
        if (!tree_node_is(node, protocol_params_node))
            return nullptr;
        if (const tree_node* proto = tree_node_find_child(node, protocol_key_node)) {
            const QString key = QString::fromUtf8(tree_node_value(proto));
            if (const Creator* c = findCreator(key, hardware_type, Qt::CaseSensitive)) {
                if (Params* set = c->create()) {
                    if (const tree_node* values = tree_node_find_child(node, Params::values_node))
                        set->readValues(values);
                    return set;
                }
            }
        }
        return create(firstSupportedId(hardware_type));
    }

    // The registered ids, ascending, that the type supports; {0} for a type without a list.
    QList<int> protocolIds(int hardware_type) const
    {
        const auto list = m_supported.constFind(hardware_type);
        if (list == m_supported.cend())
            return {0};
        QList<int> out;
        for (const auto& entry : this->m_creators) {
            if (list->contains(entry.first))
                out.append(entry.first);
        }
        return out;
    }

private:
    QMap<int, QList<int>> m_supported;
};
