// The recording stand-in for win::MessageBoxA; see message_box_double.h.
#include "tests/support/message_box_double.h"

#include "platform/win_dialog.h"

namespace message_box_double {
namespace {
std::vector<Call> recorded;
}

bool in_use() { return true; }
const std::vector<Call>& calls() { return recorded; }
void clear() { recorded.clear(); }

}  // namespace message_box_double

namespace win {

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    message_box_double::recorded.push_back(
        {owner, text ? text : "", caption ? caption : "", type});
    return IDOK;
}

}  // namespace win
