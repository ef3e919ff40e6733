/*
 * Sets lead-byte flags for an inclusive range.
 */
#include "common/lead_byte_table.h"

void LeadByteTable::MarkLeadBytes(unsigned char first, unsigned char last)
{
    // The int counter ends the loop even when last is 255.
    for (int byte = first; byte <= last; ++byte)
        lead_[byte] = true;
}
