// The replaced allocator entry points of the allocation test; see alloc_counter.h.
#include "tests/support/alloc_counter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer brings its own allocator, so the replacements are left out. available() then
// returns false and both counts stay 0, which a caller must not take for a run without
// allocations.
#define VORNIK_COUNT_ALLOCATIONS 0
#else
#define VORNIK_COUNT_ALLOCATIONS 1
#endif

namespace {
// These have constant initial values and so are ready before any constructor runs; the C library
// may call malloc that early.
bool counting = false;
long new_count = 0;
long malloc_count = 0;
bool trap = false;

// Every counted call comes here first.
inline void note(long* counter) {
    // While counting is off, the trap does nothing either.
    if (!counting) return;
    ++*counter;
    // Stops inside the allocating call, so a debugger shows who made it. The count has already
    // gone up.
    if (trap) __builtin_trap();
}
}  // namespace

namespace alloc_counter {
bool available() {
    return VORNIK_COUNT_ALLOCATIONS != 0;
}
void start() {
    counting = true;
}
void stop() {
    counting = false;
}
void reset() {
    // Only the counts are cleared; counting and the trap stay as they were set.
    new_count = malloc_count = 0;
}
void trap_on_first(bool on) {
    trap = on;
}
long new_calls() {
    return new_count;
}
long malloc_calls() {
    return malloc_count;
}
}  // namespace alloc_counter

#if VORNIK_COUNT_ALLOCATIONS

// The C library's own allocator, under the names it exports besides the public ones.
extern "C" {
// The replacements below must call these and not the public names, which would lead back to
// themselves. free is not replaced, as it takes memory from all of them.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);

void* malloc(size_t size) {
    note(&malloc_count);
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    note(&malloc_count);
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
    // Counts as one call even if the block is resized in place.
    note(&malloc_count);
    return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
    note(&malloc_count);
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    note(&malloc_count);
    return __libc_memalign(alignment, size);
}
void* valloc(size_t size) {
    note(&malloc_count);
    return __libc_valloc(size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    note(&malloc_count);
    // A power of two shares no bit with the number below it: 16 & 15 is 0, but 24 & 23 is 16 and
    // is refused. Zero fails the first test.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return 22;  // EINVAL
    void* p = __libc_memalign(alignment, size);
    // Errors come back as the result, and *out is left untouched.
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}  // extern "C"

// operator new: counted, then taken from malloc (which counts it once more as a malloc).
// The replacements pair malloc with free themselves; the compiler cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
void* counted_new(std::size_t size) {
    note(&new_count);
    // A request for 0 bytes asks for 1, because malloc(0) may return null and that would look like
    // a failure here.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* counted_new_aligned(std::size_t size, std::align_val_t alignment) {
    note(&new_count);
    // posix_memalign refuses alignments below the size of a pointer, so a smaller one, such as 4,
    // is raised to it.
    std::size_t a = std::size_t(alignment) < sizeof(void*) ? sizeof(void*) : std::size_t(alignment);
    void* p = nullptr;
    if (posix_memalign(&p, a, size ? size : 1) == 0) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return counted_new(size);
}
void* operator new[](std::size_t size) {
    return counted_new(size);
}
// Does not go through counted_new, which throws; here a failure must come back as null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    note(&new_count);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    note(&new_count);
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return counted_new_aligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return counted_new_aligned(size, a);
}
// All forms of delete end in free, the aligned ones too, since posix_memalign memory is also
// released by free. The size and alignment arguments are not needed.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

#endif
