#pragma once

// The item type (QTreeWidgetItem::type) of every row of the DVB trees. Code that serves several
// trees dispatches on them, so each tree's numbers are named here and nowhere else.

// SI rows (1013 is not used).
enum txdvb_item_type : int {
    txdvb_type_xdesc = 1001,
    txdvb_type_xdesc_detail = 1002,
    txdvb_type_sdt = 1003,
    txdvb_type_program = 1004,
    txdvb_type_nit_actual = 1005,
    txdvb_type_nit_other = 1006,
    txdvb_type_table10_parent = 1007,
    txdvb_type_nit_network_id = 1008,
    txdvb_type_nit_root_desc = 1009,
    txdvb_type_nit_root_transponders = 1010,
    txdvb_type_nit_transponder = 1011,
    txdvb_type_nit_transponder_org_nw_id = 1012,
    txdvb_type_nit_transponder_root_desc = 1014,
    txdvb_type_root_cat = 1015,
    txdvb_type_root_tot = 1016,
};

// Source-stream rows. The three PID-row classes share one type, on which the drag code relies;
// 1103, 1105, 1110, 1112, 1113 and 1115 to 1117 are not used.
enum txdvb_src_item_type : int {
    txdvb_type_src_root_input = 1101,
    txdvb_type_src_root_programs = 1102,
    txdvb_type_src_program = txdvb_type_program,
    txdvb_type_src_pn = 1104,
    txdvb_type_src_pmt = 1106,
    txdvb_type_src_pcr = 1107,
    txdvb_type_src_stream_parent = 1108,
    txdvb_type_src_stream = 1109,
    txdvb_type_src_root_tables = 1111,
    txdvb_type_src_root_pids = 1114,
    txdvb_type_src_stdpids_parent = 1118,
    txdvb_type_src_tablespids_parent = 1119,
    txdvb_type_src_tablepid_detail = 1120,
    txdvb_type_src_unmappids_parent = 1121,
    txdvb_type_src_pid = 1122,
    txdvb_type_src_void_pid = 1123,
};

// Multiplexer rows. Its programme, SDT, CAT, NIT and TOT rows are SI rows; the list-image
// entries of a drag take these types too, so a drop serves both alike.
enum txmuxer_item_type : int {
    txmuxer_type_root = 1200,
    txmuxer_type_root_programms = 1202,
    txmuxer_type_root_tables = 1203,
    txmuxer_type_root_expairs = 1204,
    txmuxer_type_stream_parent = 1210,
    txmuxer_type_stream = 1211,
    txmuxer_type_expair = 1215,
    txmuxer_type_pcr = 1216,
    txmuxer_type_pmt = 1217,
    txmuxer_type_pn = 1218,
    txmuxer_type_src = 1219,
    txmuxer_type_tables10_parent = 1220,
    txmuxer_type_tables14_parent = 1221,
    txmuxer_type_pat_boudrate = 1230,
    txmuxer_type_pmt_boudrate = 1231,
    txmuxer_type_sdt_boudrate = 1232,
    txmuxer_type_epg_boudrate = 1234,
    txmuxer_type_epg_boudrate_one_pid = 1235,
};

// Output-tree rows (1516 is not used), then the streamer's output rows, which share the
// numbering.
enum DvbTreeItemType : int {
    TablesRootType = 1501,
    ElementaryStreamsRootType = 1502,
    CatRootType = 1503,
    NitRootType = 1504,
    TotRootType = 1505,
    Tables14RootType = 1506,
    ProgrammeType = 1507,
    PnType = 1508,
    PmtType = 1509,
    SdtType = 1510,
    NitActualType = 1511,
    NitOtherType = 1512,
    PcrType = 1513,
    ElementaryStreamType = 1514,
    DescriptorType = 1515,
    NitNetworkIdType = 1517,
    NitDescRootType = 1518,
    NitTranspondersRootType = 1519,
    NitTransponderDescRootType = 1520,
    NitTransponderType = 1521,
    NitTransponderOrigNetIdType = 1522,
    StreamerOutputType = 1601,
    OutputStreamType = 1602,
    SrcType = 1603,
    ExpairType = 1604,
    ProgrammesRootType = 1605,
    ExpairsRootType = 1606,
    PatBaudrateType = 1680,
    PmtBaudrateType = 1681,
    SdtBaudrateType = 1682,
};

// The ranges each tree keeps its rows in. The output trees' range includes the numbers between
// the output tree's rows and the streamer's (1599 as well).
constexpr bool is_si_row(int type)
{
    return type >= txdvb_type_xdesc && type <= txdvb_type_root_tot;
}

constexpr bool is_source_row(int type)
{
    return type >= txdvb_type_src_root_input && type <= txdvb_type_src_void_pid;
}

constexpr bool is_muxer_row(int type)
{
    return type >= txmuxer_type_root && type <= txmuxer_type_epg_boudrate_one_pid;
}

// The rows that derive from txdvb_item: SI, source and multiplexer rows.
constexpr bool is_txdvb_row(int type)
{
    return is_si_row(type) || is_source_row(type) || is_muxer_row(type);
}

// The rows that derive from DvbTreeItem.
constexpr bool is_output_row(int type)
{
    return type >= 1500 && type <= 1698;
}
