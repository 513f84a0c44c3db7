#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

#include "device/model/device_action.h"

struct tree_node;

// The multiplexer's base settings: output mode and bitrate, and which SI/PSI tables it inserts
// with which period. Its tree form is both the device payload (15, 16) and the stored copy.
class tmuxer_settings : public DeviceAction
{
public:
    static constexpr char kName[] = "muxer_base_settings";

    // The tables in the order of the page and of the tree form's periods.
    enum Table { PAT, PMT, SDT, TDT, TOT, CAT, NIT_ACTUAL, NIT_OTHER, TABLE_COUNT };

    struct TableInfo
    {
        const char* check_name;     // the check box's name
        const char* period_key;     // tree key of the period
        int min_ms;
        int max_ms;
        int default_ms;
        int step_ms;
        bool inserted_by_default;
        int flag_bit;               // bit of "tables_forbidden_flags"
    };
    static const TableInfo& table(int t);

    struct Mode
    {
        int value;
        int max_bitrate;
    };
    static constexpr int kModeCount = 4;
    static const Mode& mode(int index);
    // The mode of that value, or null.
    static const Mode* find_mode(int value);
    static QString mode_text(int index);

    explicit tmuxer_settings(int32_t type);

    const char* name() const override { return kName; }

    // The new-record values.
    void reset();

    // The chain of the tree form (caller owns).
    tree_node* toNode() const;
    // The chain as indented LF text without BOM, gzip-compressed; empty when that fails.
    QByteArray toPayload() const;
    // Reads a chain; unknown names are ignored, a later node of one name wins.
    void fromNodes(const tree_node* first);
    // "muxer_base_settings" with the chain as its children (caller owns).
    tree_node* settingsNode() const;

    // "tables_forbidden_flags": bits set for left-out PAT..TOT and inserted CAT, NITs.
    uint8_t forbidden_flags() const;
    void set_forbidden_flags(uint32_t flags);

    int bitrate = -1;               // bit/s
    int out_mode = 4;               // no combo entry
    std::array<int, TABLE_COUNT> period_ms{};
    std::array<bool, TABLE_COUNT> inserted{};
};
