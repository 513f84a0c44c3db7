/*
 * Turns the numeric codes of DVB and MPEG tables into fixed English texts and icon names. Every
 * function keeps only the low byte of its argument, tries a constant table or a few special
 * values, and then falls back by range to a reserved, user-defined or unknown text. Stream and
 * service types index their arrays directly, while descriptor tags are searched for because their
 * numbers have gaps. The functions keep no state and need no set-up.
 */
#include "dvb/names/dvb_names.h"

#include <iterator>


namespace {

// The position is the stream type, 0x00 to 0x19, so entries must not be reordered or left out.
// Growing the array also moves the point where dvb_stream_type_name begins its range tests.
const char* const kStreamTypes[0x1A] = {
    "ITU-T or ISO/IEC Reserved",
    "ISO/IEC 11172 Video",
    "ITU-T Rec. H.262 or ISO/IEC 13818-2 Video or ISO/IEC 11172-2 constrained parameter video",
    "ISO/IEC 11172 Audio",
    "ISO/IEC 13818-3 Audio",
    "ITU-T Rec. H.222.0 or ISO/IEC 13818-1",
    "ITU-T Rec. H.222.0 or ISO/IEC 13818-1 PES packets containing private data",
    "ISO/IEC 13522 MHEG",
    "ITU-T Rec. H.222.0 or ISO/IEC 13818-1 DSM CC",
    "ITU-T Rec. H.222.1",
    "ISO/IEC 13818-6 type A",
    "ISO/IEC 13818-6 type B",
    "ISO/IEC 13818-6 type C",
    "ISO/IEC 13818-6 type D",
    "ITU-T Rec. H.222.0 or ISO/IEC 13818-1 auxiliary",
    "ISO/IEC 13818-7 Audio with ADTS transport syntax",
    "ISO/IEC 14496-2 Visual",
    "ISO/IEC 14496-3 Audio with the LATM transport syntax",
    "ISO/IEC 14496-1 SL-packetized stream or FlexMux stream carried in PES packets",
    "ISO/IEC 14496-1 SL-packetized stream or FlexMux stream carried in ISO/IEC14496_sections",
    "ISO/IEC 13818-6 Synchronized Download Protocol",
    "Metadata carried in PES packets using the Metadata Access Unit Wrapper",
    "Metadata carried in metadata_sections",
    "Metadata carried in ISO/IEC 13818-6 (DSM-CC) Data Carousel",
    "Metadata carried in ISO/IEC 13818-6 (DSM-CC) Object Carousel",
    "Metadata carried in ISO/IEC 13818-6 Synchronized Download Protocol",
};

// Types 0x01..0x10 of the earlier editions, where 0x07..0x10 are analogue, data and
// interactive services.
const char* const kServiceTypes[0x11] = {
    nullptr,
    "Digital TV",
    "Digital radio",
    "Teletext",
    "NVOD reference",
    "NVOD time-shifted",
    "Mosaic",
    "PAL coded signal",
    "SECAM coded signal",
    "D/D2-MAC",
    "FM Radio",
    "NTSC coded signal",
    "Data broadcast",
    "Reserved for CIU",
    "RCS Map",
    "RCS FLS",
    "DVB MHP",
};

// Pairs the tag with its text, since the known tags are too scattered to serve as array positions.
struct tag_name
{
    unsigned tag;
    const char* name;
};

// Tags missing here, such as 0x13 to 0x1A, 0x28 to 0x3F and 0x79 to 0x7F, are reported as
// "Unknown". 0x83 lies in the range otherwise called user defined and has its own name only
// through its row.
const tag_name kTags[] = {
    {0x00, "reserved"},
    {0x01, "reserved"},
    {0x02, "video stream"},
    {0x03, "audio stream"},
    {0x04, "hierarchy"},
    {0x05, "registration"},
    {0x06, "data stream alignment"},
    {0x07, "target background grid"},
    {0x08, "video window"},
    {0x09, "CA"},
    {0x0A, "ISO 639 language"},
    {0x0B, "system clock"},
    {0x0C, "multiplex buffer utilization"},
    {0x0D, "copyright"},
    {0x0E, "maximum bitrate"},
    {0x0F, "private data indicator"},
    {0x10, "smoothing buffer"},
    {0x11, "STD"},
    {0x12, "IBP"},
    {0x1B, "MPEG 4 video"},
    {0x1C, "MPEG 4 audio"},
    {0x1D, "IOD"},
    {0x1E, "SL"},
    {0x1F, "FMC"},
    {0x20, "external ES ID"},
    {0x21, "mux code"},
    {0x22, "fmx buffer size"},
    {0x23, "multiplex buffer"},
    {0x24, "content labeling"},
    {0x25, "metadata pointer"},
    {0x26, "metadata"},
    {0x27, "metadata STD"},
    {0x40, "network name"},
    {0x41, "service list"},
    {0x42, "stuffing"},
    {0x43, "satellite delivery system"},
    {0x44, "cable delivery system"},
    {0x45, "VBI data"},
    {0x46, "VBI teletext"},
    {0x47, "bouquet name"},
    {0x48, "service"},
    {0x49, "country availability"},
    {0x4A, "linkage"},
    {0x4B, "NVOD reference"},
    {0x4C, "time shifted service"},
    {0x4D, "short event"},
    {0x4E, "extended event"},
    {0x4F, "time_shifted_event"},
    {0x50, "component"},
    {0x51, "mosaic"},
    {0x52, "stream identifier"},
    {0x53, "CA identifier"},
    {0x54, "content"},
    {0x55, "parental rating"},
    {0x56, "teletext"},
    {0x57, "telephone"},
    {0x58, "local time offset"},
    {0x59, "subtitling"},
    {0x5A, "terrestrial delivery system"},
    {0x5B, "multilingual network name"},
    {0x5C, "multilingual bouquet name"},
    {0x5D, "multilingual service name"},
    {0x5E, "multilingual component"},
    {0x5F, "private data specifier"},
    {0x60, "service move"},
    {0x61, "short smoothing buffer"},
    {0x62, "frequency list"},
    {0x63, "partial transport stream"},
    {0x64, "data broadcast"},
    {0x65, "scrambling"},
    {0x66, "data broadcast id"},
    {0x67, "transport stream"},
    {0x68, "DSNG"},
    {0x69, "PDC"},
    {0x6A, "AC-3"},
    {0x6B, "ancillary data"},
    {0x6C, "cell list"},
    {0x6D, "cell frequency link"},
    {0x6E, "announcement support"},
    {0x6F, "application signalling"},
    {0x70, "adaptation field data"},
    {0x71, "service identifier"},
    {0x72, "service availability"},
    {0x73, "default authority"},
    {0x74, "related content"},
    {0x75, "TVA id"},
    {0x76, "content identifier"},
    {0x77, "time slice fec identifier"},
    {0x78, "ECM repetition rate"},
    {0x83, "Logical Channel Number"},
};

const char kUserDefined[] = "User defined type";

}  // namespace

// The special value 0x1B must be tested before the reserved range that surrounds it. 0x1A is just
// past the array's end and gets the reserved text, as do 0x1C to 0x7F; from 0x80 on the type is
// user defined. A value of 0x11B is masked to 0x1B.
QString dvb_stream_type_name(unsigned stream_type)
{
    const unsigned t = stream_type & 0xFF;
    if (t < std::size(kStreamTypes))
        return QString::fromLatin1(kStreamTypes[t]);
    if (t == 0x1B)
        return QStringLiteral("MPEG 4 stream");
    if (t < 0x80)
        return QStringLiteral("0x1A-0x7F ITU-T Rec. H.222.0 or ISO/IEC 13818-1 Reserved");
    return QString::fromLatin1(kUserDefined);
}

// Groups common types under one short word and leaves the rest to dvb_stream_type_name, so types
// outside the groups, such as 0x11, still return the long text.
QString dvb_stream_type_short_name(unsigned stream_type)
{
    const unsigned t = stream_type & 0xFF;
    switch (t) {
    case 0x00:
        return QStringLiteral("Reserved type");
    case 0x01:
    case 0x02:
        return QStringLiteral("Video");
    case 0x03:
    case 0x04:
    case 0x0F:
        return QStringLiteral("Audio");
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
        // The four types are consecutive and map to the letters A to D: 0x0C gives an offset of 2
        // and so "ISO/IEC 13818-6 C".
        return QStringLiteral("ISO/IEC 13818-6 %1").arg(QChar(u'A' + (t - 0x0A)));
    default:
        break;
    }
    // Shortens the long reserved text for this range. 0x1B is left out because it has a name of
    // its own, which the call below supplies.
    if (t == 0x1A || (t >= 0x1C && t < 0x80))
        return QStringLiteral("Reserved type");
    return dvb_stream_type_name(t);
}

// Position 0 of the array is null, so the lower bound keeps type 0 away from it. Type 0, 0x11 to
// 0x7F and 0xFF end as "Unknown type".
QString dvb_service_type_name(unsigned service_type)
{
    const unsigned t = service_type & 0xFF;
    if (t >= 1 && t < std::size(kServiceTypes))
        return QString::fromLatin1(kServiceTypes[t]);
    if (t >= 0x80 && t <= 0xFE)
        return QString::fromLatin1(kUserDefined);
    return QStringLiteral("Unknown type");
}

// The table is searched before the ranges are tested, so a listed tag keeps its name: 0x83 gives
// "Logical Channel Number" while 0x84 gives the user-defined text.
QString dvb_descriptor_tag_name(unsigned tag)
{
    const unsigned t = tag & 0xFF;
    for (const tag_name& n : kTags)
        if (n.tag == t)
            return QString::fromLatin1(n.name);
    // Must come before the 0x80 test, which would otherwise claim 0xFF as user defined.
    if (t == 0xFF)
        return QStringLiteral("forbidden");
    if (t >= 0x80)
        return QString::fromLatin1(kUserDefined);
    return QStringLiteral("Unknown");
}

// Only types 1 and 2 have icons of their own. The type -1 that service_name_strings reports
// without a service descriptor becomes 0xFF after masking and gets the unknown icon. The suffix is
// added to any of the three names, so type 2 scrambled gives "radio_service_scrambled", and an
// icon must exist under each of the six results.
QString dvb_service_type_icon_name(unsigned service_type, bool scrambled)
{
    const unsigned t = service_type & 0xFF;
    QString name = t == 1   ? QStringLiteral("tv_service")
                   : t == 2 ? QStringLiteral("radio_service")
                            : QStringLiteral("unknown_service");
    if (scrambled)
        name += QStringLiteral("_scrambled");
    return name;
}
