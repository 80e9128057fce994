// The application shell: the entry with its main loop, and the skinned frame window.
//
// Callers: main() calls win_main() once with the program's module. win_main registers the
// classes "vornik" (frame_window_proc) and "window area" (play_screen_proc of render/),
// brings the game, the sounds and the settings to their start, creates the frame window and
// runs the only loop of the program, which also paces the game: one game_step() (app/step.h)
// at most every STEP_INTERVAL_MS while the program is active and no message waits. Everything
// runs on this one thread. main() calls start_up() before the entry, as a runtime runs its
// static initializers. May call: game/, input/, sound/, settings/, render/ and the platform.
#pragma once

#include "platform/win/win.h"

// Least time between the starts of two game steps, milliseconds.
constexpr win::DWORD STEP_INTERVAL_MS = 32;

// Where the play screen sits in the frame window, client pixels.
constexpr int SCREEN_X = 75;
constexpr int SCREEN_Y = 169;

// Application variables.
extern win::HINSTANCE app_instance;  // the program's module, stored first by the entry
extern int app_active;           // wParam of the last WM_ACTIVATEAPP; the game runs while nonzero
extern win::HWND screen_window;  // the play-screen child, made by the frame window
// The settings file the entry reads and the save writes: decided by main() from the command
// line and the desktop before the entry; "vornik.ini" in the working folder unless it is set.
extern const char* app_settings_path;

// The work that precedes the entry, in this order: the swap arc table, then the random seed
// from the millisecond clock.
void start_up();

// The program's entry: only `instance` is used. Returns -1 when a window class or the frame
// window cannot be made (nothing is written then), else 0 once the loop has ended and the
// settings file has been written.
int win_main(win::HINSTANCE instance, win::HINSTANCE previous, win::LPSTR command_line, int show);

// The window procedure of the class "vornik": shape, skin, size, drag, activation, destruction.
win::LRESULT CALLBACK frame_window_proc(win::HWND window, win::UINT message, win::WPARAM wparam,
                                        win::LPARAM lparam);
