// Counts heap allocations of the whole process while counting is switched on: every global
// operator new and every malloc-family call (the C allocator's entry points are replaced in
// the test program and passed on to the C library's own).
//
// Callers: the allocation tests and benchmarks, from their one thread. Under AddressSanitizer,
// which owns the allocator, nothing is replaced and available() is false.
#pragma once

namespace alloc_counter {

bool available();
void start();  // counts from now on (the counts are kept, not reset)
void stop();
void reset();  // both counts to 0
// With `on`, the first counted allocation stops the process at once (SIGTRAP), so that a
// debugger shows who made it.
void trap_on_first(bool on);
long new_calls();     // operator new and new[] of every form
long malloc_calls();  // malloc, calloc, realloc, memalign, aligned_alloc, posix_memalign, valloc

}  // namespace alloc_counter
