// FindResource / LoadResource / LockResource over the embedded table.
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/services/resource_table.h"

namespace win {
struct ModuleRec {
    const ResourceEntry* table;
    int count;
};
}  // namespace win

namespace platform {
namespace {
win::ModuleRec program_module{nullptr, -1};  // count -1: not yet taken from the embedded table
// The resource that last held a pointer asked about: the sheet, nearly always.
const uint8_t* last_start = nullptr;
size_t last_size = 0;
// From the lowest first byte to the highest end of all resources, once known (bounds_known):
// a pointer outside it (a picture header on the stack) is answered at once.
const uint8_t* lowest = nullptr;
const uint8_t* highest = nullptr;
bool bounds_known = false;

win::ModuleRec* module() {
    if (program_module.count < 0) {
        program_module.table = embedded_resources;
        program_module.count = embedded_resource_count;
    }
    return &program_module;
}

// The user's language, as the system's resource loader picks among the versions of one
// resource: the locale's first setting that is given names it.
win::WORD user_language() {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* n : names) {
        const char* v = std::getenv(n);
        if (v && v[0]) {
            return v[0] == 'j' && v[1] == 'a' ? win::LANG_JAPANESE : win::LANG_ENGLISH;
        }
    }
    return win::LANG_ENGLISH;
}

// Integer names match integer names; string names match strings without regard to case.
bool same_name(win::LPCSTR a, win::LPCSTR b) {
    if (win::IS_INTRESOURCE(a) || win::IS_INTRESOURCE(b)) return a == b;
    return strcasecmp(a, b) == 0;
}
}  // namespace

bool resource_holding(const void* p, const uint8_t** start, size_t* size) {
    const auto* q = static_cast<const uint8_t*>(p);
    if (last_start && q >= last_start && q < last_start + last_size) {
        *start = last_start;
        *size = last_size;
        return true;
    }
    const win::ModuleRec* m = module();
    if (!bounds_known) {
        lowest = highest = nullptr;
        for (int i = 0; i < m->count; ++i) {
            const auto* data = static_cast<const uint8_t*>(m->table[i].data);
            if (!data) continue;
            if (!lowest || data < lowest) lowest = data;
            if (!highest || data + m->table[i].size > highest) highest = data + m->table[i].size;
        }
        bounds_known = true;
    }
    if (!lowest || q < lowest || q > highest) return false;
    // Inside a resource first; then just past one's end, which holds nothing more.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < m->count; ++i) {
            const auto* data = static_cast<const uint8_t*>(m->table[i].data);
            const uint8_t* end = data + m->table[i].size;
            if (data && q >= data && (pass == 0 ? q < end : q == end)) {
                *start = data;
                *size = m->table[i].size;
                if (pass == 0) {
                    last_start = data;
                    last_size = *size;
                }
                return true;
            }
        }
    }
    return false;
}

uint64_t resource_table_generation = 1;

void set_module_resources(const win::ResourceEntry* table, int count) {
    ++resource_table_generation;
    last_start = nullptr;
    bounds_known = false;
    if (table) {
        program_module.table = table;
        program_module.count = count;
    } else {
        program_module.count = -1;
    }
}
}  // namespace platform

namespace win {

HMODULE GetModuleHandleA(LPCSTR module_name) {
    return module_name ? nullptr : platform::module();
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR name, DWORD size) {
    if ((module && module != platform::module()) || !name || size == 0) return 0;
    const ssize_t n = readlink("/proc/self/exe", name, size);
    if (n < 0) {
        name[0] = 0;
        return 0;
    }
    if (size_t(n) >= size) {  // cut, as the shell's own does
        name[size - 1] = 0;
        return size;
    }
    name[n] = 0;
    return DWORD(n);
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    if (!module || !name || !type) return nullptr;
    // The user's language first, then the neutral version, English, and the first found.
    const WORD wanted = platform::user_language();
    const WORD order[] = {wanted, LANG_NEUTRAL, LANG_ENGLISH};
    const ResourceEntry* best = nullptr;
    int best_rank = 4;
    for (int i = 0; i < module->count && best_rank > 0; ++i) {
        const ResourceEntry& e = module->table[i];
        if (!platform::same_name(e.type, type) || !platform::same_name(e.name, name)) continue;
        int rank = 3;
        for (int k = 0; k < 3; ++k) {
            if ((e.language & PRIMARY_LANGUAGE_MASK) == order[k]) {
                rank = k;
                break;
            }
        }
        if (rank < best_rank) best = &e, best_rank = rank;
    }
    // The entry itself serves as the resource handle.
    return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(best));
}

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    if (id > 0xFFFF) return 0;
    HRSRC found = FindResourceA(instance, reinterpret_cast<LPCSTR>(uintptr_t(id)), RT_STRING);
    if (!found) return 0;
    const ResourceEntry& e = *reinterpret_cast<const ResourceEntry*>(found);
    const int n = int(e.size) < size - 1 ? int(e.size) : size - 1;
    std::memcpy(buffer, e.data, size_t(n));
    buffer[n] = 0;
    return n;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
    if (!module || !resource) return nullptr;
    return reinterpret_cast<const ResourceEntry*>(resource)->data;
}

void* LockResource(HGLOBAL loaded) {
    return const_cast<void*>(loaded);
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
    if (!module || !resource) return 0;
    return reinterpret_cast<const ResourceEntry*>(resource)->size;
}

}  // namespace win
