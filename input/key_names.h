// Display names of Windows virtual-key codes, in code page 932.
//
// Callers: the key customization dialog, to show the key bound to each action. key_name keeps
// no state; for codes 8 to 47 it asks win::GetKeyboardType(1) at every call, because NEC
// PC-98 keyboards name their two page keys differently.
#pragma once

// The name of `code` as a zero-terminated constant string (upper-case English words, the
// Japanese keyboard's conversion keys and punctuation, two-byte arrow characters), or null
// when the code has no name. Every value of `code` is accepted.
const char* key_name(int code);
