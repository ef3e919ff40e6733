#ifndef MOSSFERN_COMMON_SCOPED_HANDLE_H
#define MOSSFERN_COMMON_SCOPED_HANDLE_H

// One Win32 handle that closes itself when its scope ends. `Traits` names
// the handle type, the value that means none (not every kind uses nullptr:
// a failed FindFirstFileA or CreateFileA gives INVALID_HANDLE_VALUE) and
// the call that closes it. Not copyable; a move hands the handle on.
template <typename Traits>
class ScopedHandle {
public:
    using Handle = typename Traits::Handle;

    ScopedHandle() = default;
    explicit ScopedHandle(Handle handle) : handle_(handle) {}
    ~ScopedHandle() { Reset(); }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.Release()) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != Traits::None(); }

    // Closes what is held, then holds `handle`.
    void Reset(Handle handle = Traits::None())
    {
        if (handle_ != Traits::None())
            Traits::Close(handle_);
        handle_ = handle;
    }

    // Gives the handle up without closing it: it is the caller's now.
    Handle Release()
    {
        const Handle handle = handle_;
        handle_ = Traits::None();
        return handle;
    }

private:
    Handle handle_ = Traits::None();
};

#endif
