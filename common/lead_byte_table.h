#ifndef MOSSFERN_COMMON_LEAD_BYTE_TABLE_H
#define MOSSFERN_COMMON_LEAD_BYTE_TABLE_H

// Which bytes of the ANSI code page start a double-byte character. The
// Win32 layer fills one from the system at start (AnsiLeadBytes); the
// portable core only reads it, so the native builds test a Shift-JIS table
// and a single-byte one of their own. A table made by the constructor has
// no lead byte: every byte is a character of its own, as in the single-byte
// code pages.
class LeadByteTable {
public:
    // Marks every byte in [first, last] as a lead byte.
    void MarkLeadBytes(unsigned char first, unsigned char last);

    bool IsLeadByte(char byte) const { return lead_[static_cast<unsigned char>(byte)]; }

private:
    bool lead_[256] = {};
};

#endif
