/*
 * Finds a resource in the running program's own module and returns its bytes uncopied, or null and
 * size 0.
 */
#include "tests/resources/resource_data.h"

resource_bytes find_resource(win::LPCSTR name, win::LPCSTR type) {
    win::HMODULE module = win::GetModuleHandleA(nullptr);
    win::HRSRC found = win::FindResourceA(module, name, type);
    if (!found) return {nullptr, 0};
    const void* data = win::LockResource(win::LoadResource(module, found));
    return {static_cast<const uint8_t*>(data), win::SizeofResource(module, found)};
}
