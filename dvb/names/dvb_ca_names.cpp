/*
 * Maps a CA_system_id to a system name through a list of inclusive id ranges. The constant rows
 * hold the source texts; dvb_ca_names_init translates them into a static list, which dvb_ca_names
 * exposes and dvb_ca_system_name searches. Until init has run the list is empty and every id gets
 * the "unknown" text.
 */
#include "dvb/names/dvb_ca_names.h"

#include <QCoreApplication>

namespace {

// Both ends belong to the range, so a single id has first equal to last. The name is the
// untranslated text, which also serves as the key for the translation lookup.
struct ca_row
{
    uint16_t first;
    uint16_t last;
    const char* name;
};

// QT_TRANSLATE_NOOP only marks the text for the translation tools and leaves it as it is; the
// translation happens in dvb_ca_system_name. The wording equals that of the gap rows, so an id in
// a gap and a lookup before init read the same in every language.
const char kUnknown[] = QT_TRANSLATE_NOOP("tca_system", "Unknown CA system");

// In id order, with "Unknown CA system" for the unallocated ranges, so that every id has a row.
const ca_row kRows[] = {
    {0x0000, 0x0000, "Unknown CA system"},
    {0x0001, 0x0001, "IPDC SPP Open Security Framework Generic Roaming"},
    {0x0002, 0x0002, "18Crypt"},
    {0x0003, 0x0003, "DVB Content Protection & Copy Management"},
    {0x0004, 0x0004, "OMA DRM Content Format – MPEG-2 TS Profile: MDCF"},
    {0x0005, 0x0005, "OMA BCAST 1.0 (U)SIM Smartcard Profile-3GPP GBA_U"},
    {0x0006, 0x0006, "OMA BCAST 1.0 (U)SIM Smartcard Profile-3GPP GBA_ME"},
    {0x0007, 0x00FF, "Unknown CA system"},
    {0x0100, 0x01FF, "Canal Plus"},
    {0x0200, 0x02FF, "CCETT"},
    {0x0300, 0x03FF, "Kabel Deutschland"},
    {0x0400, 0x04FF, "Eurodec"},
    {0x0500, 0x05FF, "France Telecom"},
    {0x0600, 0x06FF, "Irdeto"},
    {0x0700, 0x07FF, "Jerrold/GI/Motorola"},
    {0x0800, 0x08FF, "Matra Communication"},
    {0x0900, 0x09FF, "News Datacom"},
    {0x0A00, 0x0AFF, "Nokia"},
    {0x0B00, 0x0BFF, "Norwegian Telekom"},
    {0x0C00, 0x0CFF, "NTL"},
    {0x0D00, 0x0DFF, "CrytoWorks (Irdeto)"},
    {0x0E00, 0x0EFF, "Scientific Atlanta"},
    {0x0F00, 0x0FFF, "Sony"},
    {0x1000, 0x10FF, "Tandberg Television"},
    {0x1100, 0x11FF, "Thomson"},
    {0x1200, 0x12FF, "TV/Com"},
    {0x1300, 0x13FF, "HPT - Croatian Post and Telecommunications"},
    {0x1400, 0x14FF, "HRT - Croatian Radio and Television"},
    {0x1500, 0x15FF, "IBM"},
    {0x1600, 0x16FF, "Nera"},
    {0x1700, 0x17FF, "BetaTechnik"},
    {0x1800, 0x18FF, "Kudelski SA"},
    {0x1900, 0x19FF, "Titan Information Systems"},
    {0x1A00, 0x1FFF, "Unknown CA system"},
    {0x2000, 0x20FF, "Telefonica Servicios Audiovisuales"},
    {0x2100, 0x21FF, "STENTOR (France Telecom, CNES and DGA)"},
    {0x2200, 0x22FF, "Scopus Network Technologies"},
    {0x2300, 0x23FF, "BARCO AS"},
    {0x2400, 0x24FF, "StarGuide Digital Networks"},
    {0x2500, 0x25FF, "Mentor Data System, Inc."},
    {0x2600, 0x26FF, "European Broadcasting Union"},
    {0x2700, 0x270F, "PolyCipher (NGNA, LLC)"},
    {0x2710, 0x4346, "Unknown CA system"},
    {0x4347, 0x4347, "Crypton"},
    {0x4348, 0x46FF, "Unknown CA system"},
    {0x4700, 0x47FF, "General Instrument (Motorola)"},
    {0x4800, 0x48FF, "Telemann"},
    {0x4900, 0x49FF, "CrytoWorks (China) (Irdeto)"},
    {0x4A00, 0x4A0F, "Unknown CA system"},
    {0x4A10, 0x4A1F, "Easycas"},
    {0x4A20, 0x4A2F, "AlphaCrypt"},
    {0x4A30, 0x4A3F, "DVN Holdings"},
    {0x4A40, 0x4A4F, "Shanghai Advanced Digital Technology Co. Ltd. (ADT)"},
    {0x4A50, 0x4A5F, "Shenzhen Kingsky Company (China) Ltd."},
    {0x4A60, 0x4A6F, "@Sky"},
    {0x4A70, 0x4A7F, "Dreamcrypt"},
    {0x4A80, 0x4A8F, "THALESCrypt"},
    {0x4A90, 0x4A9F, "Runcom Technologies"},
    {0x4AA0, 0x4AAF, "SIDSA"},
    {0x4AB0, 0x4ABF, "Beijing Compunicate Technology Inc."},
    {0x4AC0, 0x4ACF, "Latens Systems Ltd"},
    {0x4AD0, 0x4AD1, "XCrypt Inc."},
    {0x4AD2, 0x4AD3, "Beijing Digital Video Technology Co., Ltd."},
    {0x4AD4, 0x4AD5, "Widevine Technologies, Inc."},
    {0x4AD6, 0x4AD7, "SK Telecom Co., Ltd."},
    {0x4AD8, 0x4AD9, "Enigma Systems"},
    {0x4ADA, 0x4ADA, "Wyplay SAS"},
    {0x4ADB, 0x4ADB, "Jinan Taixin Electronics, Co., Ltd."},
    {0x4ADC, 0x4ADC, "LogiWays"},
    {0x4ADD, 0x4ADD, "ATSC System Renewability Message (SRM)"},
    {0x4ADE, 0x4ADE, "CerberCrypt"},
    {0x4ADF, 0x4ADF, "Caston Co., Ltd."},
    {0x4AE0, 0x4AE1, "Digi Raum Electronics Co. Ltd."},
    {0x4AE2, 0x4AE3, "Microsoft Corp."},
    {0x4AE4, 0x4AE4, "Coretrust, Inc."},
    {0x4AE5, 0x4AE5, "IK SATPROF"},
    {0x4AE6, 0x4AE6, "SypherMedia International"},
    {0x4AE7, 0x4AE7, "Guangzhou Ewider Technology Corporation Limited"},
    {0x4AE8, 0x4AE8, "FG Crypt"},
    {0x4AE9, 0x4AE9, "Dreamer-i Co., Ltd."},
    {0x4AEA, 0x4AEA, "Cryptoguard AB"},
    {0x4AEB, 0x4AEB, "Abel DRM Systems AS"},
    {0x4AEC, 0x4AEC, "FTS DVL SRL"},
    {0x4AED, 0x4AED, "Unitend Technologies, Inc."},
    {0x4AEE, 0x4AEE, "Deltacom Electronics OOD"},
    {0x4AEF, 0x4AEF, "NetUP Inc."},
    {0x4AF0, 0x4AF0, "Beijing Alliance Broadcast Vision Technology Co., Ltd."},
    {0x4AF1, 0x4AF1, "China DTV Media Inc.,Ltd"},
    {0x4AF2, 0x4AF2, "Unknown CA system"},
    {0x4AF3, 0x4AF3, "Baustem Information Technologies, Ltd."},
    {0x4AF4, 0x4AF4, "Marlin Developer Community, LLC"},
    {0x4AF5, 0x4AF5, "SecureMedia"},
    {0x4AF6, 0x4AF6, "Tongfang CAS"},
    {0x4AF7, 0x4AF7, "MSA"},
    {0x4AF8, 0x4AF8, "Griffin CAS"},
    {0x4AF9, 0x4AFA, "Beijing Topreal Technologies Co., Ltd"},
    {0x4AFB, 0x4AFF, "Unknown CA system"},
    {0x4B00, 0x4B02, "Tongfang CAS"},
    {0x4B03, 0x4B03, "DuoCrypt"},
    {0x4B04, 0x4B04, "Great Wall CAS"},
    {0x4B05, 0x5346, "Unknown CA system"},
    {0x5347, 0x5347, "GkWare e.K."},
    {0x5348, 0x5600, "Unknown CA system"},
    {0x5601, 0x5601, "Verimatrix, Inc. #1"},
    {0x5602, 0x5602, "Verimatrix, Inc. #2"},
    {0x5603, 0x5603, "Verimatrix, Inc. #3"},
    {0x5604, 0x5604, "Verimatrix, Inc. #4"},
    {0x5605, 0xFFFF, "Unknown CA system"},
};

// A function-local static is constructed at the first call, so it does not depend on the order in
// which other files' globals are initialised. It starts empty, and dvb_ca_names_init is the only
// code here that fills it.
QList<txdvb_attrs::tca_system>& table()
{
    static QList<txdvb_attrs::tca_system> list;
    return list;
}

}  // namespace

// The names are stored already translated, so the translator must be installed before this call,
// and a change of interface language shows only after another call. Clearing first keeps a
// repeated call from appending the rows twice.
void dvb_ca_names_init()
{
    QList<txdvb_attrs::tca_system>& list = table();
    list.clear();
    list.reserve(int(sizeof kRows / sizeof kRows[0]));
    // The rows are copied in order, gap rows included. When a range is split or added in kRows,
    // its neighbours must be adjusted so that the ranges still meet without overlap. translate
    // reads the source text as UTF-8, which the dash in the 0x0004 row needs.
    for (const ca_row& r : kRows)
        list.append({r.first, r.last, QCoreApplication::translate("tca_system", r.name)});
}

// Returns the live list, not a copy. References and iterators to its records become invalid when
// dvb_ca_names_init runs again.
const QList<txdvb_attrs::tca_system>& dvb_ca_names()
{
    return table();
}

QString dvb_ca_system_name(uint16_t ca_system_id)
{
    for (const txdvb_attrs::tca_system& r : table())
        if (r.first <= ca_system_id && ca_system_id <= r.last)
            return r.name;
    // The rows cover 0x0000 to 0xFFFF without a hole, so a filled table always answers inside the
    // loop and this line serves the empty one.
    return QCoreApplication::translate("tca_system", kUnknown);
}
