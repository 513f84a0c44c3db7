/*
 * Keeps a set of parameters in two maps sharing the same ids, one for the objects and one for
 * their keys, and moves the values to and from tree nodes as text. addParam fills both maps
 * together, and writing, reading and error messages rely on that. Writing turns each parameter
 * into a leaf through toString; reading finds the key that equals a child's name and hands its
 * value to fromString. The new and copy methods build separate objects, so that two sets never own
 * the same one.
 */
#include "device/params/io_params.h"

#include <QCoreApplication>

#include "core/tree_text.h"
#include "core/tree_values.h"

namespace {

// The value of a boolean parameter of either default.
bool boolValue(const IoParam* p, bool fallback)
{
    // The default is part of the type, so the two boolean classes are unrelated and each needs its
    // own cast. A null p fails both and gives the fallback.
    if (const auto* f = dynamic_cast<const IoParamT<bool, false>*>(p))
        return f->value();
    if (const auto* t = dynamic_cast<const IoParamT<bool, true>*>(p))
        return t->value();
    return fallback;
}

}  // namespace

IoParams::~IoParams()
{
    qDeleteAll(m_params);
}

QString IoParams::typeIdString() const
{
    return QString::fromLatin1(typeId());
}

bool IoParams::isValid(QString* error, int* id) const
{
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it) {
        if (it.value()->isValid())
            continue;
        // Outputs are written only on failure; a caller can't rely on them after true.
        if (error)
            *error = QCoreApplication::translate("IoParamStr", "Неверное значение параметра \"%1\".")
                         .arg(QString::fromUtf8(m_keys.value(it.key())));
        if (id)
            *id = it.key();
        return false;
    }
    return true;
}

tree_node* IoParams::toNode() const
{
    tree_node* node = tree_node_new(typeId(), nullptr);
    if (!node)
        return nullptr;
    writeValues(node);
    return node;
}

bool IoParams::addParam(int id, const char* key, IoParam* param)
{
    if (!key || !*key || !param || m_params.contains(id)) {
        // A refused parameter is gone at once, so a caller that keeps the pointer must test the
        // result first.
        delete param;
        return false;
    }
    m_params.insert(id, param);
    m_keys.insert(id, QByteArray(key));
    return true;
}

IoParam* IoParams::param(int id)
{
    return m_params.value(id, nullptr);
}

const IoParam* IoParams::constParam(int id) const
{
    return m_params.value(id, nullptr);
}

QByteArray IoParams::paramKey(int id) const
{
    return m_keys.value(id);
}

QString IoParams::unknownParameterText()
{
    return IoParamStr::unknownParameter();
}

tree_node* IoParams::writeValues(tree_node* node) const
{
    if (!node) {
        node = tree_node_new(values_node, nullptr);
        if (!node)
            return nullptr;
    }
    // Starting from the last child puts the new leaves after those the node already has.
    tree_child_appender out{node, tree_node_last_child(node)};
    // Both tables hold the same ids (addParam fills them together), so they are walked side by
    // side instead of a key looked up for each parameter: a programme list writes a set for
    // every output stream.
    auto key = m_keys.cbegin();
    for (auto it = m_params.cbegin(); it != m_params.cend() && key != m_keys.cend(); ++it, ++key) {
        Q_ASSERT(key.key() == it.key());
        const QString text = it.value()->toString();
        // Most values are short and ASCII (numbers, addresses): copied without a UTF-8 buffer.
        char ascii[64];
        qsizetype n = 0;
        // Up to 63 characters are tried. A longer text leaves n at 0, and a NUL or non-ASCII
        // character stops the copy early; either way n differs from the size and the UTF-8 branch
        // runs. An empty text has n equal to its size and takes the short branch.
        if (text.size() < qsizetype(sizeof ascii)) {
            for (const QChar c : text) {
                if (c.unicode() == 0 || c.unicode() >= 0x80)
                    break;
                ascii[n++] = char(c.unicode());
            }
        }
        if (n == text.size()) {
            out.add_sized(key.value().constData(), size_t(key.value().size()), ascii, size_t(n));
        } else {
            out.add(key.value().constData(), text.toUtf8().constData());
        }
    }
    // A leaf that cannot be made is left out.
    return node;
}

void IoParams::readValues(const tree_node* node)
{
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        const char* name = tree_node_name(c);
        for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
            if (it.value() == name) {
                // Indexing would insert a null pointer for an id missing from m_params, so this
                // depends on both maps holding the same ids. When a child name repeats, the last
                // one wins.
                m_params[it.key()]->fromString(QString::fromUtf8(tree_node_value(c)));
                break;
            }
        }
    }
}

void IoParams::fromNode(const tree_node* node)
{
    if (tree_node_is(node, typeId()))
        readValues(node);
}

bool IoParams::equals(const IoParams& other) const
{
    // With equal counts, finding each id of this set in the other proves the ids are the same.
    // Keys are not compared.
    if (m_params.size() != other.m_params.size())
        return false;
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it) {
        const IoParam* o = other.m_params.value(it.key(), nullptr);
        if (!o || !it.value()->equals(*o))
            return false;
    }
    return true;
}

IpAddr* IoParams::newIpAddr(int id) const
{
    const auto* p = dynamic_cast<const IoParamT<uint, 0>*>(constParam(id));
    return new IpAddr(p ? p->value() : 0u);
}

NetPort* IoParams::newNetPort(int id) const
{
    const auto* p = dynamic_cast<const IoParamR<ushort, 0, 65535, 0>*>(constParam(id));
    return new NetPort(p ? p->value() : ushort(0));
}

MacAddr* IoParams::newMacAddr(int id) const
{
    const auto* p = dynamic_cast<const IoParamT<qulonglong, 0>*>(constParam(id));
    return new MacAddr(p ? p->value() : Q_UINT64_C(0));
}

LinkMode* IoParams::newLinkMode(int id) const
{
    // The cast is to the base class, so another int parameter with default 0, such as LinkState,
    // also supplies its value, unchecked.
    const auto* p = dynamic_cast<const IoParamT<int, 0>*>(constParam(id));
    return new LinkMode(p ? p->value() : 0);
}

IoParamT<bool, false>* IoParams::copyBoolParam(int id) const
{
    return new IoParamT<bool, false>(boolValue(constParam(id), false));
}

IoParamT<bool, true>* IoParams::copyBoolParamDefTrue(int id) const
{
    // Takes the value from a boolean of either default; the fallback true applies only when the id
    // is absent or holds another type.
    return new IoParamT<bool, true>(boolValue(constParam(id), true));
}
