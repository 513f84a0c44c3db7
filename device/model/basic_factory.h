#pragma once

#include <QList>
#include <QMutexLocker>
#include <QRecursiveMutex>

#include <map>

// A registry of creators by key. It owns the creators; the first registered (or the one
// registered with makeDefault) is the default creator.
template <class Key, class Creator>
class BasicFactory
{
public:
    BasicFactory() = default;
    BasicFactory(const BasicFactory&) = delete;
    BasicFactory& operator=(const BasicFactory&) = delete;
    virtual ~BasicFactory() { deleteCreatorsUnlocked(); }

    // False for a missing creator; for a key already registered the given creator is deleted
    // and the first registration stays.
    bool registerCreator(const Key& key, Creator* creator, bool makeDefault)
    {
        if (!creator)
            return false;
        if (m_creators.count(key)) {
            delete creator;
            return false;
        }
        m_creators.emplace(key, creator);
        if (makeDefault || !m_default)
            m_default = creator;
        return true;
    }

    QList<Key> ids() const
    {
        QList<Key> keys;
        for (const auto& entry : m_creators)
            keys.append(entry.first);
        return keys;
    }

    void deleteCreators() { deleteCreatorsUnlocked(); }

    Creator* defaultCreator() const { return m_default; }
    Creator* findCreator(const Key& key) const
    {
        const auto it = m_creators.find(key);
        return it == m_creators.end() ? nullptr : it->second;
    }

protected:
    void deleteCreatorsUnlocked()
    {
        for (auto& entry : m_creators)
            delete entry.second;
        m_creators.clear();
        m_default = nullptr;
    }

    Creator* m_default = nullptr;
    std::map<Key, Creator*> m_creators;
};

// The same under a recursive mutex that every public operation holds.
template <class Key, class Creator>
class BasicLockedFactory : public BasicFactory<Key, Creator>
{
    using Base = BasicFactory<Key, Creator>;

public:
    bool registerCreator(const Key& key, Creator* creator, bool makeDefault)
    {
        QMutexLocker locker(&m_mutex);
        return Base::registerCreator(key, creator, makeDefault);
    }
    QList<Key> ids() const
    {
        QMutexLocker locker(&m_mutex);
        return Base::ids();
    }
    void deleteCreators()
    {
        QMutexLocker locker(&m_mutex);
        Base::deleteCreators();
    }
    Creator* defaultCreator() const
    {
        QMutexLocker locker(&m_mutex);
        return Base::defaultCreator();
    }
    Creator* findCreator(const Key& key) const
    {
        QMutexLocker locker(&m_mutex);
        return Base::findCreator(key);
    }

protected:
    mutable QRecursiveMutex m_mutex;
};
