/*
 * Builds a lead-byte table by asking Windows about each of the 256 byte values, and keeps one such
 * table for the process.
 */
#include "common/ansi_lead_bytes.h"

LeadByteTable LeadBytesOfCodePage(UINT code_page)
{
    LeadByteTable table;
    for (int byte = 0; byte < 256; ++byte) {
        if (IsDBCSLeadByteEx(code_page, static_cast<BYTE>(byte)))
            table.MarkLeadBytes(static_cast<unsigned char>(byte), static_cast<unsigned char>(byte));
    }
    return table;
}

const LeadByteTable& AnsiLeadBytes()
{
    static const LeadByteTable table = LeadBytesOfCodePage(CP_ACP);
    return table;
}
