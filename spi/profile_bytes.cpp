/*
 * Saves an lcms2 profile to a malloc'd block, zeroes its creation time so that the bytes do not
 * show when it was made, and hands the block to the ColourProfile.
 */
#include "spi/profile_bytes.h"

#include <cstdlib>
#include <cstring>

namespace {

// Where an ICC header keeps the date and time it was made.
const std::size_t kCreationTimeAt = 24;
const std::size_t kCreationTimeSize = 12;

}  // namespace

bool SaveProfileBytes(cmsHPROFILE made, ColourProfile* profile)
{
    profile->Clear();
    cmsUInt32Number size = 0;
    // Without a buffer this call only reports the size needed.
    if (!cmsSaveProfileToMem(made, nullptr, &size) || size == 0)
        return false;
    unsigned char* bytes = static_cast<unsigned char*>(std::malloc(size));
    if (bytes == nullptr)
        return false;
    if (!cmsSaveProfileToMem(made, bytes, &size)) {
        std::free(bytes);
        return false;
    }
    // Clears bytes 24 to 35; a block under 36 bytes is left alone.
    if (size >= kCreationTimeAt + kCreationTimeSize)
        std::memset(bytes + kCreationTimeAt, 0, kCreationTimeSize);
    profile->Adopt(bytes, size);
    return !profile->Empty();
}
