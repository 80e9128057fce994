// Whether the program may be ended without being asked (page_hidden.h).
#include "platform/own/page_hidden.h"

namespace {
bool unasked = false;
}

namespace platform {

bool ends_unasked() {
    return unasked;
}
void set_ends_unasked(bool yes) {
    unasked = yes;
}

}  // namespace platform
