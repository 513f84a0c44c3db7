#pragma once

#include <QCoreApplication>
#include <QString>

#include <cstdint>

#include "dvb/desc/txdvb_desc.h"

// One element: a packed ISO 639-2 code and the audio_type.
struct txdesc0A_element
{
    uint32_t code = 0x7A7878;  // "zxx"
    uint8_t audio_type = 0;
};

// The ISO 639 language descriptor (tag 0x0A): 4-byte elements of code and audio_type.
class txdesc0A : public txdvb_native_desc
{
    Q_DECLARE_TR_FUNCTIONS(txdesc0A)

public:
    txdesc0A();

    void set_defaults() override;
    bool has_details() const override { return true; }
    bool check(const uint8_t* data, int length, QString* error) const override;
};

// The name of a range of audio types, by its first value (translated / plain English).
QString txdesc0A_audio_type_name(int first, int last);
QString txdesc0A_audio_type_english_name(int audio_type);
QString txdesc0A_description();
