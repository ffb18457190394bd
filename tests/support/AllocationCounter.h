#pragma once

#include <cstddef>

// Counts heap allocations made on the calling thread while a scope is open. Linking
// AllocationCounter.cpp replaces the global allocation functions (or, under AddressSanitizer or
// ThreadSanitizer, installs the sanitizer's allocation hooks), so allocations inside a loaded
// plug-in module count too.
namespace alloc
{
class Scope
{
public:
    Scope() noexcept;
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    /// Allocations on this thread since the scope opened.
    std::size_t count() const noexcept;

private:
    std::size_t start;
    bool wasCounting;
};
} // namespace alloc
