#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

// Records by descriptor tag: added before the first look-up, then read without a lock. The
// built-in list runs once, whichever thread asks first (scanner and download workers make
// descriptors too); an addition after that is refused.
template <class Record>
class txdvb_tag_registry
{
public:
    explicit txdvb_tag_registry(void (*builtin)()) : m_builtin(builtin) {}

    bool add(uint8_t tag, const Record& record)
    {
        std::lock_guard<std::mutex> guard(m_pending_lock);
        if (m_built.load())
            return false;
        return m_pending.emplace(tag, record).second;
    }

    const Record* find(uint8_t tag)
    {
        build();
        const auto it = m_map.find(tag);
        return it == m_map.end() ? nullptr : &it->second;
    }

    void build()
    {
        std::call_once(m_once, [this] {
            m_builtin();
            std::lock_guard<std::mutex> guard(m_pending_lock);
            m_built.store(true);
            m_map = m_pending;
        });
    }

private:
    void (*m_builtin)();
    std::once_flag m_once;
    std::atomic<bool> m_built{false};
    std::mutex m_pending_lock;
    std::map<uint8_t, Record> m_pending;
    std::map<uint8_t, Record> m_map;
};
