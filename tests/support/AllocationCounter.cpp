/*
 * Counts heap allocations per thread by sitting underneath the global allocation functions. In a
 * plain build the C functions and operators new and delete are replaced here: each allocating C
 * function calls noteAllocation and then hands over to glibc, and the operators go through those C
 * functions. In a sanitizer build a hook calls noteAllocation instead. A Scope only switches
 * counting on and remembers where the thread's running total stood.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
// Constant initialisers matter: these are read inside malloc, where no thread-local constructor
// should have to run first.
thread_local bool counting = false;
thread_local std::size_t allocations = 0;

inline void noteAllocation() noexcept
{
    if (counting)
        ++allocations;
}
} // namespace

namespace alloc
{
// The total is never reset, so scopes can nest. If an outer scope opens at 5 and an inner one at
// 7, one more allocation gives 8: the inner counts 1, the outer 3. Scopes must close in reverse
// order, because each restores the flag it found.
Scope::Scope() noexcept : start(allocations), wasCounting(counting)
{
    counting = true;
}

Scope::~Scope()
{
    counting = wasCounting;
}

std::size_t Scope::count() const noexcept
{
    // Reads the calling thread's total, so it has meaning only on the thread that opened the
    // scope.
    return allocations - start;
}
} // namespace alloc

// Under AddressSanitizer or ThreadSanitizer the runtime owns malloc and operator new (and a
// replacement would break it); it reports every allocation to a hook instead.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BREVANTO_SANITIZER_ALLOCATES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BREVANTO_SANITIZER_ALLOCATES 1
#endif
#endif

#if defined(BREVANTO_SANITIZER_ALLOCATES)

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
namespace
{
void onMalloc(const volatile void*, std::size_t)
{
    noteAllocation();
}
void onFree(const volatile void*) {}
// The variable exists so that the hooks are registered during static initialisation.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
} // namespace

#else

extern "C"
{
    // glibc's own entry points: calling plain malloc from the replacement below would recurse
    // without end.
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);
    void* __libc_memalign(std::size_t, std::size_t);
    void __libc_free(void*);

    void* malloc(std::size_t size)
    {
        noteAllocation();
        return __libc_malloc(size);
    }

    void* calloc(std::size_t n, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc(n, size);
    }

    void* realloc(void* p, std::size_t size)
    {
        // Counts as one allocation even when the block is resized in place.
        noteAllocation();
        return __libc_realloc(p, size);
    }

    void* memalign(std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign(alignment, size);
    }

    void* aligned_alloc(std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** out, std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        // The result is an error code rather than a pointer, and out is left untouched on failure.
        void* p = __libc_memalign(alignment, size);
        if (p == nullptr)
            return 12; // ENOMEM
        *out = p;
        return 0;
    }

    void free(void* p)
    {
        __libc_free(p);
    }
}

namespace
{
void* allocate(std::size_t size)
{
    // A size of zero becomes 1, so a null result can only mean failure. The count is taken inside
    // malloc; counting here too would double it.
    if (void* p = malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    if (void* p = memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t a)
{
    return allocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a)
{
    return allocateAligned(size, a);
}
void operator delete(void* p) noexcept
{
    free(p);
}
void operator delete[](void* p) noexcept
{
    free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    free(p);
}
// Aligned blocks come from memalign, whose memory goes back through the ordinary free, so the
// alignment is not needed.
void operator delete(void* p, std::align_val_t) noexcept
{
    free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    free(p);
}

#endif
