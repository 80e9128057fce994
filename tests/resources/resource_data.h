// Helpers of the asset tests: the embedded resources read back the way the program reads
// them, and little-endian field readers.
#pragma once

#include <cstdint>

#include "platform/win/win_resource.h"

struct resource_bytes {
    const uint8_t* data;  // null when the resource is missing
    uint32_t size;        // bytes
};

// FindResourceA / LoadResource / LockResource / SizeofResource in the program's module.
resource_bytes find_resource(win::LPCSTR name, win::LPCSTR type);
inline resource_bytes find_resource(int id, win::LPCSTR type) {
    return find_resource(win::MAKEINTRESOURCEA(id), type);
}

inline uint32_t le16(const uint8_t* p) {
    return uint32_t(p[0] | p[1] << 8);
}
inline uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline int32_t sle32(const uint8_t* p) {
    return int32_t(le32(p));
}
