/*
 * Holds the default texts of a board kind and the process-wide registry of string sources by
 * hardware type. The registry owns its sources, and a mutex guards the map during registration,
 * lookup and clearing.
 */
#include "device/textmenu/text_menu_string_source.h"

#include <QMutexLocker>

#include "device/params/io_param.h"

QString TextMenuStringSource::paramName(int id) const
{
    return QStringLiteral("param_%1").arg(id);
}

QString TextMenuStringSource::valueText(int, const IoParam& param) const
{
    return param.toString();
}

TextMenuStringSourceRegistry& TextMenuStringSourceRegistry::instance()
{
    static TextMenuStringSourceRegistry registry;
    return registry;
}

bool TextMenuStringSourceRegistry::registerSource(int hardwareType, TextMenuStringSource* source)
{
    std::unique_ptr<TextMenuStringSource> owned(source);
    if (!owned)
        return false;
    QMutexLocker locker(&m_mutex);
    // An existing entry is not replaced; the rejected source is deleted with its unique pointer.
    return m_sources.emplace(hardwareType, std::move(owned)).second;
}

const TextMenuStringSource* TextMenuStringSourceRegistry::source(int hardwareType) const
{
    QMutexLocker locker(&m_mutex);
    const auto it = m_sources.find(hardwareType);
    // The pointer is used after the lock is released, so the registry must not be cleared while a
    // caller still holds one.
    return it == m_sources.end() ? nullptr : it->second.get();
}

void TextMenuStringSourceRegistry::clear()
{
    QMutexLocker locker(&m_mutex);
    m_sources.clear();
}
