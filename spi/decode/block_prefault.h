#ifndef MOSSFERN_SPI_DECODE_BLOCK_PREFAULT_H
#define MOSSFERN_SPI_DECODE_BLOCK_PREFAULT_H

#include "common/win32_handles.h"
#include "spi/colour/picture_pixels.h"

#include <windows.h>

#include <atomic>
#include <cstddef>

// Faults the pages of a fresh DIB block in on a thread of its own while the
// picture decodes into the block. Under Wine the first touch of each page of
// a 12-megapixel DIB's 36 MB costs about 30 ms, nearly half of what the JPEG
// decode itself takes; on a second core that cost is paid beside the decode
// instead of inside it. The thread touches the block from its end down, the
// order in which a DIB's bottom-up rows are written, and the gate holds the
// decoder back from any byte whose page the thread has not passed yet, so
// that each page is written by the thread first and by the decoder after.
// Blocks too small to be worth a thread are left alone.
class BlockPrefault {
public:
    BlockPrefault(unsigned char* block, std::size_t size);
    // Stops the thread, if it still runs, and waits for it.
    ~BlockPrefault();
    BlockPrefault(const BlockPrefault&) = delete;
    BlockPrefault& operator=(const BlockPrefault&) = delete;

    // The gate for the decoder writing into the block.
    WriteGate Gate();

private:
    static DWORD WINAPI TouchPages(void* self);
    static void BeforeWrite(void* self, const unsigned char* lowest);

    unsigned char* block_;
    std::size_t pages_;
    // The pages from this index up have been touched; 0 once all have been
    // or when no thread runs.
    std::atomic<std::size_t> untouched_;
    std::atomic<bool> stop_;
    KernelHandle thread_;
};

#endif
