#pragma once

// Characters of the bytes 0xA0..0xFF of the ISO/IEC 8859 parts DVB text may select; 0 marks an
// unassigned byte.
extern const char16_t dvb_cp_table_8859_5[96];
extern const char16_t dvb_cp_table_8859_6[96];
extern const char16_t dvb_cp_table_8859_7[96];
extern const char16_t dvb_cp_table_8859_8[96];
extern const char16_t dvb_cp_table_8859_9[96];
extern const char16_t dvb_cp_table_8859_10[96];
extern const char16_t dvb_cp_table_8859_13[96];
extern const char16_t dvb_cp_table_8859_14[96];
extern const char16_t dvb_cp_table_8859_15[96];
