// The seams between the layer's dialog parts: drawing in the classic look, the control
// classes, the dialog manager, menus and message boxes.
//
// Callers: the layer's dialogs/ (controls, dialog manager, menus, message boxes),
// drawing/draw.cpp and windowing/hook.cpp, and the layer's tests. Never the program. Everything
// runs on the program's one thread; drawing goes through platform::draw_target (window_internal.h)
// and the backend's text operations (backend.h).
#pragma once

#include <cstdint>

#include "platform/windowing/window_internal.h"

namespace platform {

// ---- The classic look ----------------------------------------------------------------------
constexpr uint32_t RGB_FACE = 0xD4D0C8;         // dialogs, buttons and menus
constexpr uint32_t RGB_HIGHLIGHT = 0xFFFFFF;    // lit edges
constexpr uint32_t RGB_LIGHT = 0xD4D0C8;        // the inner lit edge
constexpr uint32_t RGB_SHADOW = 0x808080;       // shaded edges, grey text
constexpr uint32_t RGB_DARK_SHADOW = 0x404040;  // the outer shaded edge
constexpr uint32_t RGB_TEXT = 0x000000;
constexpr uint32_t RGB_GRAY_TEXT = 0x808080;  // disabled text (over a white copy)
constexpr uint32_t RGB_WINDOW = 0xFFFFFF;     // the inside of a radio button
constexpr uint32_t RGB_SELECTED = 0x0A246A;   // a highlighted menu item
constexpr uint32_t RGB_SELECTED_TEXT = 0xFFFFFF;
constexpr uint32_t RGB_FRAME = 0x000000;  // the default button's outline

// Text size of the dialogs' 9-point font on a 96-dpi screen, pixels per em.
constexpr int UI_TEXT_SIZE = 12;
int text_size_of_points(int points);

// ---- Drawing on a DC (draw.cpp) ------------------------------------------------------------
// Each call clips to what the DC may draw and marks the window drawn. Rectangles are in the
// DC's coordinates, right and bottom exclusive.
void fill_rect(win::HDC dc, const win::RECT& r, uint32_t rgb);
void put_pixel(win::HDC dc, int x, int y, uint32_t rgb);
// A rectangle's outline: `top_left` along the top and left, `bottom_right` along the others.
void draw_frame(win::HDC dc, const win::RECT& r, uint32_t top_left, uint32_t bottom_right);
void draw_raised(win::HDC dc, const win::RECT& r);  // a button's or a box's raised edge, 2 px
void draw_pushed(win::HDC dc, const win::RECT& r);  // a pushed button's edge, 2 px
void draw_etched(win::HDC dc, const win::RECT& r);  // a group box's etched frame, 2 px
void draw_focus(win::HDC dc, const win::RECT& r);   // the dotted focus rectangle
// Text in code page 932, one line, the line box's top-left corner at (x, y).
void draw_text(win::HDC dc, int x, int y, const char* text, int size, uint32_t rgb);
int text_width(const char* text, int size);  // pixels
int line_height(int size);
// Text laid out in `r`: '\n' breaks lines; with `wrap`, words move to the next line where
// they would pass the right edge. `centred`: every line centred, else left-aligned. A
// disabled text is grey over a white copy one pixel down and right. Returns the height used.
int draw_text_box(win::HDC dc, const win::RECT& r, const char* text, int size, bool wrap,
                  bool centred, bool disabled, uint32_t rgb = RGB_TEXT);
// How big the text of draw_text_box is without wrapping: widest line and total height.
void measure_text(const char* text, int size, int* width, int* height);
// An RGBA picture (straight alpha, rows from the top) at (x, y), blended over the DC.
void draw_image(win::HDC dc, int x, int y, const win::IconImage& image);

// The two icons that message boxes show, drawn by the layer: 32 x 32.
const win::IconImage* stock_icon_exclamation();
const win::IconImage* stock_icon_hand();

// ---- Dialog units (dialog.cpp) -------------------------------------------------------------
// The averages of the dialog font: a dialog unit is a quarter of `cx` across and an eighth
// of `cy` down.
struct DialogUnits {
    int cx;  // average character width, pixels
    int cy;  // character height, pixels
};
DialogUnits dialog_units(int text_size);

// ---- Controls (controls.cpp) ---------------------------------------------------------------
// The controls' window classes, registered while a box or menu is open: each modal call
// registers them and releases them when it ends (a release is refused while a window of the
// class still lives, so nested boxes keep them).
constexpr char BUTTON_CLASS[] = "Button";
constexpr char STATIC_CLASS[] = "Static";
void register_dialog_classes();
void release_dialog_classes();
win::LRESULT dialog_window_proc(win::HWND, win::UINT, win::WPARAM, win::LPARAM);  // dialog.cpp
win::LRESULT menu_window_proc(win::HWND, win::UINT, win::WPARAM, win::LPARAM);    // menu.cpp

// Kinds in the low bits of a control's style (Windows values).
constexpr win::LONG BS_PUSHBUTTON = 0x0;
constexpr win::LONG BS_DEFPUSHBUTTON = 0x1;
constexpr win::LONG BS_GROUPBOX = 0x7;
constexpr win::LONG BS_AUTORADIOBUTTON = 0x9;
constexpr win::LONG BS_TYPEMASK = 0xF;
constexpr win::LONG SS_LEFT = 0x0;
constexpr win::LONG SS_CENTER = 0x1;
constexpr win::LONG SS_ICON = 0x3;
constexpr win::LONG SS_TYPEMASK = 0x1F;

constexpr win::WORD BN_CLICKED = 0;

bool is_button(win::HWND w);                      // of the class "Button"
bool is_push_button(win::HWND w);                 // a push or default push button
bool is_radio_button(win::HWND w);                // an automatic radio button
win::LONG button_kind(win::HWND w);               // BS_ kind of a button, -1 for other windows
void set_text_size(win::HWND control, int size);  // the dialog's font, before the first paint
// A control of the dialog was clicked (a mouse release over it or the space bar): radio
// buttons check themselves and uncheck their group, then the dialog gets WM_COMMAND.
void click_control(win::HWND control);

// ---- The dialog manager (dialog.cpp) -------------------------------------------------------
// The dialog a window belongs to (itself, or the dialog its control lies in), or null.
win::HWND dialog_of(win::HWND w);
int dialog_text_size(win::HWND dialog);
// The button drawn as the default one now: the push button with the focus, else the
// template's default push button.
bool shows_as_default(win::HWND button);
// Focus moved between controls of `dialog`: their default look follows.
void dialog_focus_changed(win::HWND dialog);
// Sends WM_COMMAND for `id` (a control's BN_CLICKED) to the dialog.
void dialog_command(win::HWND dialog, int id, win::HWND control);
// The controls of the group `control` belongs to, in order: from the nearest control at or
// before it with WS_GROUP up to the next one with WS_GROUP.
std::vector<win::HWND> group_of(win::HWND control);

// Runs a modal dialog from a template to its end: the body of DialogBoxParamA, also used by
// MessageBoxA with a template of its own. `instance` finds the icons of icon controls. The
// dialog is centred on its owner; one without an owner stands at the template's place.
win::INT_PTR run_dialog(win::HINSTANCE instance, const win::DialogTemplate& t, win::HWND owner,
                        win::INT_PTR (*proc)(win::HWND, win::UINT, win::WPARAM, win::LPARAM),
                        win::LPARAM param);

// ---- Hooks (hook.cpp) ----------------------------------------------------------------------
// Tests: makes SetWindowsHookExA fail while `refuse` is true.
void refuse_hooks(bool refuse);

}  // namespace platform
