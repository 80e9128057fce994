// The frame window's right-click menu, its commands, and the two small boxes "HI-SCORE" and
// "ABOUT".
//
// Callers: frame_window_proc passes WM_CONTEXTMENU to frame_context_menu and WM_COMMAND to
// frame_command and returns what they return. The menu and every box run their own modal
// loops inside these calls (or, for a chosen item, inside the WM_COMMAND it posts); the game
// does not advance meanwhile. May call: the game record and set_pause (game/), the key
// customization dialog (input/key_custom.h), the Web command's address (app/web_page.h) and
// the platform layer.
#pragma once

#include "platform/win/win.h"

constexpr int MENU_RESOURCE_ID = 108;  // a menu bar whose first popup is the right-click menu

// Menu commands.
constexpr int CMD_EXIT = 40002;
constexpr int CMD_VERSION = 40004;
constexpr int CMD_HIGH_SCORE = 40006;
constexpr int CMD_PAUSE = 40007;
constexpr int CMD_KEY_CUSTOM = 40009;
constexpr int CMD_WEB = 40011;

constexpr int HIGH_SCORE_TEXT_ID = 1017;  // the text of "HI-SCORE" that shows the high score

win::LRESULT frame_context_menu(win::HWND frame, win::WPARAM wparam, win::LPARAM lparam);
// The game pad's Back: the menu, as a right click on the device's body outside the play
// screen opens it (at client point 178, 470), whatever the pointer's place. Called by the main
// loop after the step that read the press.
void frame_pad_menu(win::HWND frame);
win::LRESULT frame_command(win::HWND frame, win::WPARAM wparam, win::LPARAM lparam);

win::INT_PTR CALLBACK high_score_dialog_proc(win::HWND dialog, win::UINT message,
                                             win::WPARAM wparam, win::LPARAM lparam);
win::INT_PTR CALLBACK about_dialog_proc(win::HWND dialog, win::UINT message, win::WPARAM wparam,
                                        win::LPARAM lparam);
