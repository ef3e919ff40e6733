#ifndef MOSSFERN_COMMON_LOCAL_BLOCK_H
#define MOSSFERN_COMMON_LOCAL_BLOCK_H

#include <windows.h>

#include <cstddef>

// A movable local-memory block, held locked: the form in which a Susie
// plug-in hands a picture over. When the scope ends the block is unlocked
// and freed. Not copyable; a move hands the block on.
class LocalBlock {
public:
    LocalBlock() = default;
    // Takes `handle` over (none holds nothing) and locks it. A block that
    // cannot be locked is still owned, and freed.
    explicit LocalBlock(HLOCAL handle) : handle_(handle), data_(handle != nullptr ? LocalLock(handle) : nullptr) {}
    ~LocalBlock() { Free(); }
    LocalBlock(const LocalBlock&) = delete;
    LocalBlock& operator=(const LocalBlock&) = delete;
    LocalBlock(LocalBlock&& other) noexcept : handle_(other.handle_), data_(other.data_) { other.Forget(); }
    LocalBlock& operator=(LocalBlock&& other) noexcept
    {
        if (this != &other) {
            Free();
            handle_ = other.handle_;
            data_ = other.data_;
            other.Forget();
        }
        return *this;
    }

    // Set when the block is held and locked.
    explicit operator bool() const { return data_ != nullptr; }
    void* Data() const { return data_; }
    HLOCAL Handle() const { return handle_; }
    // The block's LocalSize: what the memory really holds, which may be less
    // than a header in it promises.
    std::size_t Size() const { return handle_ != nullptr ? LocalSize(handle_) : 0; }

    // Unlocks the block and gives it up unfreed, the way a plug-in hands it
    // to its host: the handle is the caller's now.
    HLOCAL Release()
    {
        if (data_ != nullptr)
            LocalUnlock(handle_);
        const HLOCAL handle = handle_;
        Forget();
        return handle;
    }

private:
    void Free()
    {
        if (handle_ != nullptr)
            LocalFree(Release());
    }
    void Forget()
    {
        handle_ = nullptr;
        data_ = nullptr;
    }

    HLOCAL handle_ = nullptr;
    void* data_ = nullptr;
};

#endif
