#ifndef MOSSFERN_COMMON_COM_PTR_H
#define MOSSFERN_COMMON_COM_PTR_H

// A COM interface pointer that is released when its scope ends, such as the
// shell's allocator from SHGetMalloc. Not copyable.
template <typename Interface>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr()
    {
        if (object_ != nullptr)
            object_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    Interface* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // Where a getter such as SHGetMalloc writes the pointer; only on an
    // empty ComPtr.
    Interface** Out() { return &object_; }

private:
    Interface* object_ = nullptr;
};

#endif
