/*
 * Brings up one play screen window in a fixed order: the resource table goes in first, the swap
 * arc and sounds follow, and the window comes last, since play_screen_proc can already receive
 * messages while CreateWindowExA runs.
 */
#include "tests/render/screen_setup.h"

#include "platform/services/resource_table.h"
#include "platform/win/win_resource.h"
#include "render/play_screen.h"
#include "render/swap_arc.h"
#include "sound/sound.h"

win::HWND open_play_screen(const win::ResourceEntry* table, int count, int left, int top) {
    platform::set_module_resources(table, count);
    const win::HINSTANCE instance = win::GetModuleHandleA(nullptr);
    build_swap_arc();
    load_sounds();
    win::WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    // The window keeps a single device context for its whole life.
    wc.style = win::CS_OWNDC;
    wc.lpfnWndProc = play_screen_proc;
    wc.hInstance = instance;
    wc.lpszClassName = "window area";
    if (!win::RegisterClassExA(&wc)) return nullptr;
    win::HWND window =
        win::CreateWindowExA(0, "window area", "screen", win::WS_POPUP, left, top, SCREEN_WIDTH,
                             SCREEN_HEIGHT, nullptr, nullptr, instance, nullptr);
    if (window) win::ShowWindow(window, win::SW_SHOW);
    return window;
}
