// The aligned blocks that libde265 and dav1d decode pictures into, zeroed as
// they are made. Neither decoder writes every pixel of a picture whose
// coded data is broken (a slice missing, a tile cut short), and libheif
// hands such a picture on as decoded: without this, what the block held
// before (another picture, freed memory) would show through, different on
// every run. The linker sends the libraries' calls here (--wrap); the real
// allocation is the C library's.
#include <cstddef>
#include <cstring>

#ifdef _WIN32
// The libraries call msvcrt's _aligned_malloc through its import pointer
// (__imp__aligned_malloc, the C name), so the pointer is what is wrapped:
// theirs points at ZeroedAlignedMalloc, which calls through the real one.
extern "C" void* (*__real__imp___aligned_malloc)(std::size_t size, std::size_t alignment);

namespace {

void* ZeroedAlignedMalloc(std::size_t size, std::size_t alignment)
{
    void* const block = __real__imp___aligned_malloc(size, alignment);
    if (block != nullptr)
        std::memset(block, 0, size);
    return block;
}

}  // namespace

extern "C" {
void* (*__wrap__imp___aligned_malloc)(std::size_t, std::size_t) = ZeroedAlignedMalloc;
}
#else
extern "C" int __real_posix_memalign(void** block, std::size_t alignment, std::size_t size);

extern "C" int __wrap_posix_memalign(void** block, std::size_t alignment, std::size_t size)
{
    const int result = __real_posix_memalign(block, alignment, size);
    if (result == 0 && *block != nullptr)
        std::memset(*block, 0, size);
    return result;
}
#endif
