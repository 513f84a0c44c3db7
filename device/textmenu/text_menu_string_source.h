#pragma once

#include <QMutex>
#include <QString>

#include <map>
#include <memory>

class IoParam;

// The texts a text-menu board kind prints: menu titles, item labels, option and model words.
// One object per board kind, holding no data; the tables belong to the board kinds.
class TextMenuStringSource
{
public:
    virtual ~TextMenuStringSource() = default;
    // The text with that index exactly as the board prints it.
    virtual QString label(unsigned int index) const = 0;
    // The label of the item that holds the device parameter with that id.
    virtual QString paramName(int id) const;
    // The parameter's value as the menu prints it.
    virtual QString valueText(int id, const IoParam& param) const;
};

// The string sources of the board kinds by hardware type, so that the device core can
// recognise boards whose kinds live above it. Filled at start-up before the first search and
// only read afterwards; it owns the sources.
class TextMenuStringSourceRegistry
{
public:
    static TextMenuStringSourceRegistry& instance();

    // Takes the source; false (the source deleted) when the type already has one.
    bool registerSource(int hardwareType, TextMenuStringSource* source);
    // None when the type has no source.
    const TextMenuStringSource* source(int hardwareType) const;
    // Forgets every source (tests).
    void clear();

private:
    mutable QMutex m_mutex;
    std::map<int, std::unique_ptr<TextMenuStringSource>> m_sources;
};
