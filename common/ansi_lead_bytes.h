#ifndef MOSSFERN_COMMON_ANSI_LEAD_BYTES_H
#define MOSSFERN_COMMON_ANSI_LEAD_BYTES_H

#include <windows.h>

#include "common/lead_byte_table.h"

// The lead bytes of `code_page`, as IsDBCSLeadByteEx reports them.
LeadByteTable LeadBytesOfCodePage(UINT code_page);

// The lead bytes of the process's ANSI code page, read from the system on
// the first call; every ANSI text the saver searches is in that code page.
const LeadByteTable& AnsiLeadBytes();

#endif
