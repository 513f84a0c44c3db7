#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include "device/params/io_param.h"

struct tree_node;

// A named set of typed parameters, each under a numeric id and a text key (its node name).
// A subclass fixes the type key and registers its parameters in its constructor; its copy
// constructor uses the protected IoParams(const IoParams&), which copies nothing, and
// registers copies made with the new*/copy* operations.
class IoParams
{
public:
    IoParams() = default;
    virtual ~IoParams();
    IoParams& operator=(const IoParams&) = delete;

    virtual const char* typeId() const = 0;
    virtual QString typeIdString() const;
    // The first invalid parameter (by id) gives the message with its key and its id.
    virtual bool isValid(QString* error = nullptr, int* id = nullptr) const;
    // A new node named by typeId holding one leaf per parameter; the caller owns it.
    virtual tree_node* toNode() const;

    // The set owns the parameter from here on; an id already present, a missing key or object
    // leaves the first registration and the parameter is deleted.
    bool addParam(int id, const char* key, IoParam* param);

    bool contains(int id) const { return m_params.contains(id); }
    IoParam* param(int id);
    const IoParam* constParam(int id) const;
    // Empty when the id is not registered.
    QByteArray paramKey(int id) const;
    QList<int> ids() const { return m_params.keys(); }
    int count() const { return int(m_params.size()); }
    static QString unknownParameterText();

    static constexpr char values_node[] = "values";

    // Appends one leaf per parameter (key = text form) to node, or to a new values_node when
    // none is given; returns that node.
    tree_node* writeValues(tree_node* node = nullptr) const;
    // Children named by a key set that parameter; others are ignored; a value that does not
    // parse leaves its parameter at the type's default; parameters without a child keep theirs.
    void readValues(const tree_node* node);
    // readValues when the node's name is exactly typeId; any other node is ignored.
    void fromNode(const tree_node* node);

    bool equals(const IoParams& other) const;
    bool operator==(const IoParams& other) const { return equals(other); }
    bool operator!=(const IoParams& other) const { return !equals(other); }

    // New parameters with the value of the one under id, for the caller to own; an absent id
    // (or one of another value type) gives the type's default.
    IpAddr* newIpAddr(int id) const;
    NetPort* newNetPort(int id) const;
    MacAddr* newMacAddr(int id) const;
    LinkMode* newLinkMode(int id) const;
    IoParamT<bool, false>* copyBoolParam(int id) const;
    IoParamT<bool, true>* copyBoolParamDefTrue(int id) const;

protected:
    // For subclass copy constructors: empty tables.
    IoParams(const IoParams&) {}

private:
    QMap<int, IoParam*> m_params;  // ordered by id, so texts and checks are repeatable
    QMap<int, QByteArray> m_keys;
};

// A copy of the parameter under id when `from` holds one of class P, else a default one, for a
// set's constructor to register.
template <class P>
P* copyOrDefault(const IoParams* from, int id)
{
    const auto* p = from ? dynamic_cast<const P*>(from->constParam(id)) : nullptr;
    return p ? new P(*p) : new P;
}

// The parameter under id of a set that registered it as a P.
template <class P>
const P& paramOf(const IoParams& set, int id)
{
    return *static_cast<const P*>(set.constParam(id));
}

template <class P>
P& paramOf(IoParams& set, int id)
{
    return *static_cast<P*>(set.param(id));
}
