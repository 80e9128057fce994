// The program's start: it takes no arguments and hands over to the entry with its own module.
#include "app/app.h"

int main() {
    start_up();
    return win_main(win::GetModuleHandleA(nullptr), nullptr, nullptr, 0);
}
