#ifndef MOSSFERN_TESTS_SUPPORT_SHIFT_JIS_LEAD_BYTES_H
#define MOSSFERN_TESTS_SUPPORT_SHIFT_JIS_LEAD_BYTES_H

#include "common/lead_byte_table.h"

// The lead bytes of Shift-JIS (code page 932): 0x81 to 0x9F and 0xE0 to
// 0xFC. The Wine tests check this table against the system's own for 932.
inline LeadByteTable ShiftJisLeadBytes()
{
    LeadByteTable table;
    table.MarkLeadBytes(0x81, 0x9F);
    table.MarkLeadBytes(0xE0, 0xFC);
    return table;
}

#endif
