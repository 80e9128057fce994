// A recording stand-in for win::MessageBoxA, linked into test programs while the platform layer
// has no message box of its own (see tests/support/CMakeLists.txt): it shows nothing and
// answers OK at once, and remembers every call so that a test can check what would be shown.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

namespace message_box_double {

struct Call {
    win::HWND owner;
    std::string text;
    std::string caption;
    win::UINT type;
};

// True when the stand-in is linked (the platform has no MessageBoxA yet).
bool in_use();
const std::vector<Call>& calls();
void clear();

}  // namespace message_box_double
