// FindResource / LoadResource / LockResource over the embedded table.
#include <strings.h>

#include <cstring>

#include "platform/win_resource.h"

namespace win {
struct ModuleRec {
    const ResourceEntry* table;
    int count;
};
}  // namespace win

namespace platform {
namespace {
win::ModuleRec program_module{nullptr, -1};  // count -1: not yet taken from the embedded table

win::ModuleRec* module() {
    if (program_module.count < 0) {
        program_module.table = embedded_resources;
        program_module.count = embedded_resource_count;
    }
    return &program_module;
}

// Integer names match integer names; string names match strings without regard to case.
bool same_name(win::LPCSTR a, win::LPCSTR b) {
    if (win::IS_INTRESOURCE(a) || win::IS_INTRESOURCE(b)) return a == b;
    return strcasecmp(a, b) == 0;
}
}  // namespace

bool resource_holding(const void* p, const uint8_t** start, size_t* size) {
    const auto* q = static_cast<const uint8_t*>(p);
    const win::ModuleRec* m = module();
    // Inside a resource first; then just past one's end, which holds nothing more.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < m->count; ++i) {
            const auto* data = static_cast<const uint8_t*>(m->table[i].data);
            const uint8_t* end = data + m->table[i].size;
            if (data && q >= data && (pass == 0 ? q < end : q == end)) {
                *start = data;
                *size = m->table[i].size;
                return true;
            }
        }
    }
    return false;
}

void set_module_resources(const win::ResourceEntry* table, int count) {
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

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    if (!module || !name || !type) return nullptr;
    for (int i = 0; i < module->count; ++i) {
        const ResourceEntry& e = module->table[i];
        if (platform::same_name(e.type, type) && platform::same_name(e.name, name)) {
            // The entry itself serves as the resource handle.
            return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(&e));
        }
    }
    return nullptr;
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
