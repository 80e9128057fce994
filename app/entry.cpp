// The entry: start-up in its fixed order, the main loop that paces the game, and shut-down.
#include "app/app.h"
#include "app/menu.h"
#include "app/session.h"
#include "app/step.h"
#include "app/web_page.h"
#include "game/game.h"
#include "input/sample_input.h"
#include "platform/own/display_lost.h"
#include "platform/own/pads.h"
#include "platform/own/page_hidden.h"
#include "render/play_screen.h"
#include "render/swap_arc.h"
#include "settings/settings.h"
#include "sound/sound.h"

namespace {

constexpr int ICON_ID = 134;  // the program's icon resource

bool register_classes() {
    win::WNDCLASSEXA frame_class = {};
    frame_class.cbSize = sizeof frame_class;
    frame_class.style = win::CS_OWNDC;
    frame_class.lpfnWndProc = frame_window_proc;
    frame_class.hInstance = app_instance;
    frame_class.hIcon = win::LoadIconA(app_instance, win::MAKEINTRESOURCEA(ICON_ID));
    frame_class.hIconSm = frame_class.hIcon;
    frame_class.hCursor = win::LoadCursorA(nullptr, win::IDC_ARROW);
    frame_class.lpszClassName = "vornik";
    if (!win::RegisterClassExA(&frame_class)) return false;

    win::WNDCLASSEXA screen_class = {};
    screen_class.cbSize = sizeof screen_class;
    screen_class.style = win::CS_OWNDC;
    screen_class.lpfnWndProc = play_screen_proc;
    screen_class.hInstance = app_instance;
    screen_class.hIcon = win::LoadIconA(nullptr, win::IDI_APPLICATION);
    screen_class.hIconSm = screen_class.hIcon;
    screen_class.hCursor = win::LoadCursorA(nullptr, win::IDC_ARROW);
    screen_class.lpszClassName = "window area";
    if (win::RegisterClassExA(&screen_class)) return true;
    win::UnregisterClassA("vornik", app_instance);
    return false;
}

// The classes go with the program's windows, so that nothing of ours outlives the entry.
void unregister_classes() {
    win::UnregisterClassA("window area", app_instance);
    win::UnregisterClassA("vornik", app_instance);
}

// Where the program may end unasked (a browser tab), a game that has just ended with a new
// high score saves it at once: `phase_before` is the phase before the step.
void keep_new_high_score(int32_t phase_before, int32_t* saved_high_score) {
    if (!platform::ends_unasked() || replaying()) return;
    if (game.game_phase != PHASE_END || phase_before == PHASE_END) return;
    if (game.high_score <= *saved_high_score) return;
    save_settings();
    *saved_high_score = game.high_score;
}

// Runs until the frame window is gone; returns the entry's result.
int run_main_loop(win::HWND frame) {
    win::DWORD last_step_time = win::timeGetTime();
    int32_t saved_high_score = game.high_score;  // as read from the settings
    for (;;) {
        if (game.game_flags & FLAG_QUIT) {
            // The window's destruction posts a quit with code 0; the loop ends without it.
            win::SendMessageA(frame, win::WM_CLOSE, 0, 0);
            return 0;
        }

        win::MSG msg;
        if (win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_NOREMOVE)) {
            if (!win::GetMessageA(&msg, nullptr, 0, 0)) return int(msg.wParam);
            win::TranslateMessage(&msg);
            win::DispatchMessageA(&msg);
            continue;
        }

        // Play stops while the window is inactive; a replay goes on, since it ends by itself
        // and takes each step's inactive flag from its recording.
        const bool stepping = app_active || replaying();
#ifdef VORNIK_POLL_LOOP
        // A measurement build only (tests/app/perf/measure): it spins here instead of waiting,
        // to show what the wait saves.
        if (!stepping || win::timeGetTime() - last_step_time < STEP_INTERVAL_MS) continue;
#endif
        // Nothing waits: sleep until a message comes or the next step is due, instead of
        // spinning. A program that makes no step has none to wait for.
        if (!stepping) {
            win::MsgWaitForMultipleObjects(0, nullptr, win::FALSE, win::INFINITE, win::QS_ALLINPUT);
            continue;
        }
        win::DWORD now = win::timeGetTime();
        win::DWORD since = now - last_step_time;  // unsigned: right across the clock's wrap
        if (since < STEP_INTERVAL_MS) {
            win::MsgWaitForMultipleObjects(0, nullptr, win::FALSE, STEP_INTERVAL_MS - since,
                                           win::QS_ALLINPUT);
            continue;
        }

        // A late step is never made up: the spacing counts from when the step really ran.
        last_step_time = now;
        const int32_t phase_before = game.game_phase;
        if (!game_step()) {
            win::SendMessageA(frame, win::WM_CLOSE, 0, 0);  // the replay is over
            return 0;
        }
        keep_new_high_score(phase_before, &saved_high_score);
        if (!win::GetUpdateRect(screen_window, nullptr, win::FALSE))
            win::InvalidateRect(screen_window, nullptr, win::FALSE);
        // The step read the game pads: their Back opens the menu.
        if (platform::last_pads().pressed & platform::PAD_BACK) frame_pad_menu(frame);
    }
}

}  // namespace

void start_up() {
    build_swap_arc();
    seed_random(win::timeGetTime());
}

int win_main(win::HINSTANCE instance, win::HINSTANCE, win::LPSTR, int) {
    app_instance = instance;
    if (!register_classes()) return -1;

    game = GameState{};
    new_game_reset();
    load_sounds();
    load_settings(app_settings_path);
    session_begin();
    find_web_page();
    // With the display gone the windows cannot close the usual way; the settings still go,
    // and a recording gets its end and its line as at any other ending.
    platform::on_display_lost([] {
        if (!replaying()) save_settings();
        session_end(stdout, stderr);
    });

    win::HWND frame = win::CreateWindowExA(
        0, "vornik", "VORNIK", win::WS_VISIBLE, win::CW_USEDEFAULT, win::CW_USEDEFAULT,
        win::CW_USEDEFAULT, win::CW_USEDEFAULT, nullptr, nullptr, app_instance, nullptr);
    if (!frame) {
        unregister_classes();
        return -1;
    }
    win::DragAcceptFiles(frame, win::FALSE);
    forget_key_presses();  // a box shown while the window was made keeps its keys

    int result = run_main_loop(frame);
    if (!replaying()) save_settings();  // a replay leaves vornik.ini as it was
    unregister_classes();
    return result;
}
