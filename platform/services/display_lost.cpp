// See display_lost.h.
#include "platform/own/display_lost.h"

#include <unistd.h>

#include <cstdio>

#include "platform/backend.h"

namespace platform {
namespace {

void (*lost_hook)() = nullptr;
bool ending = false;  // the hook runs once, also if it should meet the display again

}  // namespace

void on_display_lost(void (*hook)()) {
    lost_hook = hook;
}

void display_lost() {
    if (!ending) {
        ending = true;
        fprintf(stderr, "vornik: the connection to the display was lost\n");
        if (lost_hook) lost_hook();
    }
    fflush(stderr);
    _exit(1);
}

}  // namespace platform
