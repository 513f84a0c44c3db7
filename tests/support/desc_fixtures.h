#pragma once

// Registered descriptor classes for the tests of trees above dvb/: a service descriptor (0x48)
// and a CA descriptor (0x09) that answer what the output tree reads of them. Header only: it
// needs the dvb library, which those tests link.

#include <QSet>
#include <QString>

#include "dvb/desc/txdvb_desc.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/text/dvb_text.h"

namespace TestSupport {

class TestServiceDesc : public txdvb_native_desc
{
public:
    TestServiceDesc() { set_tag(0x48); }
    void set_defaults() override
    {
        const uint8_t d[3] = {1, 0, 0};
        set_payload(d, 3);
    }
};

class TestCaDesc : public txdvb_native_desc
{
public:
    TestCaDesc() { set_tag(0x09); }
    void set_defaults() override
    {
        const uint8_t d[4] = {0, 0, 0xFF, 0xFF};
        set_payload(d, 4);
    }
    bool ca_system_ids(QSet<uint16_t>& ids) const override
    {
        ids.clear();
        uint16_t system = 0;
        if (!parse_ca(&system, nullptr, nullptr))
            return false;
        ids.insert(system);
        return true;
    }
};

template <class D>
txdvb_desc_type testDescType()
{
    return {[] { return static_cast<txdvb_desc*>(new D); },
            [] { return QStringLiteral("test"); }};
}

// Before the registry's first use; the code pages as start-up makes them.
inline void registerTestDescriptors()
{
    dvb_cp_create_all();
    txdvb_desc_register(0x48, testDescType<TestServiceDesc>());
    txdvb_desc_register(0x09, testDescType<TestCaDesc>());
}

}  // namespace TestSupport
