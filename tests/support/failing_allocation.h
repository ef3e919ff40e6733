#ifndef MOSSFERN_TESTS_SUPPORT_FAILING_ALLOCATION_H
#define MOSSFERN_TESTS_SUPPORT_FAILING_ALLOCATION_H

// Replaces the program's global operator new and delete, so that a test can
// let a given number of allocations succeed and have every later one fail,
// as when memory runs out. Include this in exactly one file of a test
// program: it defines the replacements.

#include <cstdlib>
#include <new>

namespace failing_allocation {

// Allocations left before they fail; -1 while no limit is set.
inline int allowed = -1;

inline void* Allocate(std::size_t size)
{
    if (allowed == 0) {
        return nullptr;
    }
    if (allowed > 0) {
        --allowed;
    }
    return std::malloc(size ? size : 1);
}

}  // namespace failing_allocation

// While one lives, `count` more allocations succeed and all others fail.
struct AllocationLimit {
    explicit AllocationLimit(int count) { failing_allocation::allowed = count; }
    ~AllocationLimit() { failing_allocation::allowed = -1; }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

void* operator new(std::size_t size)
{
    void* const block = failing_allocation::Allocate(size);
    if (!block) {
        throw std::bad_alloc();
    }
    return block;
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return failing_allocation::Allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return failing_allocation::Allocate(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

#endif
