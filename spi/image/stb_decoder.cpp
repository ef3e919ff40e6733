#include "spi/image/stb_decoder.h"

#include "plugins/susie_result.h"
#include "spi/image/stb_image_setup.h"

#include <cstring>

namespace {

// The file's bytes as stb_image reads them through its callbacks, so that the
// decoder can be caught asking for bytes past the end: stb_image would
// otherwise make up zeros for them and call a cut-off file a success.
struct ByteSource {
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
    // stb_image refills its own small buffer through the callback, always at
    // one address, the one of the very first call; a short read there is the
    // normal approach to the end. Any other read is for bytes the picture
    // needs.
    const char* refill_buffer;
    int ran_out;
};

int ReadSource(void* user, char* out, int count)
{
    ByteSource* source = static_cast<ByteSource*>(user);
    if (count <= 0)
        return 0;
    if (source->refill_buffer == nullptr)
        source->refill_buffer = out;
    const std::size_t left = source->size - source->at;
    const std::size_t wanted = static_cast<std::size_t>(count);
    const std::size_t given = wanted < left ? wanted : left;
    std::memcpy(out, source->data + source->at, given);
    source->at += given;
    if (given < wanted) {
        // Whatever the decoder does with a short read, it sees zeros, never
        // stale memory.
        std::memset(out + given, 0, wanted - given);
        if (given == 0 || out != source->refill_buffer)
            source->ran_out = 1;
    }
    return static_cast<int>(given);
}

void SkipSource(void* user, int count)
{
    ByteSource* source = static_cast<ByteSource*>(user);
    const std::size_t left = source->size - source->at;
    if (count < 0) {
        const std::size_t back = static_cast<std::size_t>(-static_cast<long long>(count));
        source->at -= back < source->at ? back : source->at;
    } else if (static_cast<std::size_t>(count) > left) {
        source->at = source->size;
        source->ran_out = 1;
    } else {
        source->at += static_cast<std::size_t>(count);
    }
}

int AtEndOfSource(void* user)
{
    const ByteSource* source = static_cast<const ByteSource*>(user);
    return source->at >= source->size;
}

int FailureResult()
{
    const char* reason = stbi_failure_reason();
    return reason != nullptr && std::strcmp(reason, "outofmem") == 0 ? SusieOutOfMemory : SusieBrokenData;
}

}  // namespace

int ReadStbHeader(const unsigned char* data, std::size_t size, StoredHeader* header)
{
    int width = 0;
    int height = 0;
    int components = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &components)) {
        // stb_image refuses sides beyond its own limit before we see them.
        const char* reason = stbi_failure_reason();
        return reason != nullptr && std::strcmp(reason, "too large") == 0 ? SusieOutOfMemory : SusieBrokenData;
    }
    *header = {width, height, components == 2 || components == 4 ? 32 : 24};
    return SusieSuccess;
}

int DecodeWithStb(const unsigned char* data, std::size_t size, const ProgressHook*, ColourProfile*,
                  StoredPicture* picture)
{
    ByteSource source{data, size, 0, nullptr, 0};
    const stbi_io_callbacks callbacks{ReadSource, SkipSource, AtEndOfSource};
    int width = 0;
    int height = 0;
    int channels = 0;
    // The pixels come in the file's own channels, which the DIB writer takes
    // in any count.
    unsigned char* pixels = stbi_load_from_callbacks(&callbacks, &source, &width, &height, &channels, 0);
    if (pixels == nullptr)
        return FailureResult();
    if (source.ran_out) {
        stbi_image_free(pixels);
        return SusieBrokenData;
    }
    *picture = {pixels, width, height, channels};
    return SusieSuccess;
}
