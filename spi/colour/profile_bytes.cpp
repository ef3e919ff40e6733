/*
 * Saves an lcms2 profile in two passes, one to learn its size and one into the buffer Fill
 * provides.
 */
#include "spi/colour/profile_bytes.h"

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
    if (!cmsSaveProfileToMem(made, nullptr, &size) || size == 0)
        return false;
    return profile->Fill(size, [&](unsigned char* bytes) {
        cmsUInt32Number written = size;
        if (!cmsSaveProfileToMem(made, bytes, &written) || written != size)
            return false;
        // Clears bytes 24 to 35; in a block under 36 bytes the memset would run past the end.
        if (size >= kCreationTimeAt + kCreationTimeSize)
            std::memset(bytes + kCreationTimeAt, 0, kCreationTimeSize);
        return true;
    });
}
