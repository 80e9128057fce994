// The key customization dialog "HELP" and its key capture box "KEYPLATE".
//
// Callers: the frame window's menu command "Keybord Custom" opens "HELP" modally with
// key_custom_dialog_proc and the frame window as owner. Each action's button opens
// "KEYPLATE", which installs key_plate_hook for the program's thread while it is open, so that
// every key event, Tab, Enter and the arrows included, reaches the box and nothing else.
// Every change is made at once in the game record (key_ fields, mouse_mode); the settings
// file takes them at exit. May call: key_name (key_names.h), the game record and the
// platform layer's dialogs, message boxes and hooks.
#pragma once

#include "platform/win/win.h"

// Control ids of "HELP".
constexpr int ID_MOUSE = 1016;     // the radio button "Mouse"
constexpr int ID_KEYBOARD = 1017;  // the radio button "Key-bord"

constexpr int REFUSED_KEY_COUNT = 39;
// The virtual-key codes the capture box ignores: Ctrl+Break, Alt, the conversion and lock
// keys, the Windows and Applications keys, Print Screen, Pause, Clear and F1 to F24.
extern const int REFUSED_KEYS[REFUSED_KEY_COUNT];
constexpr int PLATE_IGNORED_FROM = 240;  // codes from here up are ignored as well
constexpr int PLATE_CANCEL = 27;         // Esc: the box's result when nothing was captured

extern win::HWND plate_window;  // the open capture box
extern win::HHOOK plate_hook;   // its keyboard hook while installed

win::INT_PTR CALLBACK key_custom_dialog_proc(win::HWND dialog, win::UINT message,
                                             win::WPARAM wparam, win::LPARAM lparam);
// What every small box of the program does alike ("HELP", and the menu's High Score and
// Version boxes): OK asks the box to close, closing ends it. TRUE when it handled `message`.
win::INT_PTR small_box_message(win::HWND dialog, win::UINT message, win::WPARAM wparam);
// Its result is the captured virtual-key code, or PLATE_CANCEL.
win::INT_PTR CALLBACK key_plate_dialog_proc(win::HWND box, win::UINT message, win::WPARAM wparam,
                                            win::LPARAM lparam);
win::LRESULT CALLBACK key_plate_hook(int code, win::WPARAM wparam, win::LPARAM lparam);
