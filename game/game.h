// The game core: the one game record, its constants and every rule of play.
//
// Callers: the main loop samples the keys into the record (sample_input, input/) and then
// calls play_tick() once per step (a tick, nominally 32 ms); window procedures and dialogs read
// and write the fields of `game` directly between ticks; the renderer reads them while
// painting. Everything runs on the one thread of the message loop.
//
// The core is a leaf: it includes and calls nothing of the program's other rooms. It reads
// no clock (the start-up code hands it the seed) and plays no sound: it appends its sound
// requests, in order, to `sound_requests`, which its caller hands to the sound effects after
// every call that may have made one (play_tick, set_pause). It knows no window, no screen and
// no file, allocates nothing, throws nothing and has no failing input. The link search recurses
// at most 50 calls deep.
//
// ---- How the program is put together ----------------------------------------------------
// One step (app/step.cpp: game_step, called by the main loop of app/entry.cpp at most every
// 32 ms while the program is active and no message waits):
//   1. sample_input() writes input_held / input_pressed / input_previous from the bound keys
//      (a replay writes the recorded outside fields instead: app/session.h);
//   2. play_tick(): phases.cpp picks the phase; in play, update_level, rise_tick (rise.cpp:
//      timer, row build, scroll, slide, blink; then find_links in links.cpp, clear_tick and
//      popup_tick in clear.cpp), then cursor_tick (cursor.cpp: cursor, NEXT, PAUSE, swap);
//   3. hand_over_sounds() (app/sound_handover.cpp) plays the step's requests through sound/
//      in order;
//   4. a recording notes the step; the main loop invalidates the play screen.
// Between steps the window procedures write the record: the frame window FLAG_INACTIVE, the
// menu set_pause (its sounds handed over at once), mouse_next and the key customization, the
// play screen's mouse messages mouse_to_cell and mouse_clicked. Painting (render/) changes
// only danger_lamp and danger_lamp_ticks, starts and stops the danger loop, and hides or shows
// the system pointer; nothing of play depends on it.
// One thread runs the program. Beside it, inside the platform layer only: the audio callback,
// behind the device lock, and (sdl/) a signal thread that only turns a signal into the
// normal close; nothing of the program runs on them.
// The platform layer: the program includes only the Windows names of platform/win/ (namespace
// win) and the project's own few platform functions of platform/own/ (namespace platform:
// pads, file status, folders, the own page, the display scale, mute, display lost). Our
// implementation of them lies in platform/windowing/, drawing/, dialogs/ and services/, over
// the small seam of platform/backend.h, which platform/sdl/ (the real desktop) and
// platform/headless/ (tests: virtual clock, injected input, frames in memory) implement.
// The rooms depend one way, in the order of the top CMakeLists.txt: game and platform link
// nothing of ours; input, sound (of the core only its ids, game/sound_ids.h) and settings
// link game and platform; render links those and sound; app links them all. Configuring checks it
// (vornik_check_includes): every include of a room names itself or a room it links, and each room
// links only rooms made before it, so the includes cannot form a circle.
#pragma once

#include <cstdint>

#include "game/sound_ids.h"  // SOUND_ ids, SOUND_COUNT

// ---- Cells -------------------------------------------------------------------------------

constexpr int FIELD_COLS = 5;   // columns of the field
constexpr int FIELD_ROWS = 10;  // visible rows of the field; the incoming row is row 10
constexpr int LINK_CELLS = 55;  // entries of the link arrays: 11 rows of 5

constexpr int32_t CELL_SHAPE = 0x0007;     // bits of the panel shape, 0 = empty
constexpr int32_t CELL_LINKED = 0x2000;    // part of a line across the field, being cleared
constexpr int32_t CELL_FRESH = 0x4000;     // arrived with the last row, blinks, not linkable
constexpr int32_t CELL_INCOMING = 0x8000;  // belongs to the row that is rising in

// Corner bits of a panel's line.
constexpr int32_t CORNER_TR = 0x1;
constexpr int32_t CORNER_BR = 0x2;
constexpr int32_t CORNER_TL = 0x4;
constexpr int32_t CORNER_BL = 0x8;

// Corner mask of each shape: 0 empty, 1 '/', 2 '\', 3 '^', 4 'v'.
constexpr int32_t SHAPE_CORNERS[5] = {0, CORNER_BL | CORNER_TR, CORNER_TL | CORNER_BR,
                                      CORNER_BL | CORNER_BR, CORNER_TL | CORNER_TR};

struct Cell {
    int32_t word;     // shape in bits 0..2 and the CELL_ marks
    int32_t pending;  // shape waiting behind a linked panel, 0 when none
};

// ---- Field geometry, play-screen pixels ---------------------------------------------------

constexpr int FIELD_LEFT = 15;                          // x of the field's left edge
constexpr int FIELD_TOP = 65;                           // y of the field's top edge
constexpr int CELL_WIDTH = 28;                          // column pitch
constexpr int CELL_HEIGHT = 18;                         // row pitch
constexpr int FIELD_WIDTH = FIELD_COLS * CELL_WIDTH;    // 140
constexpr int FIELD_HEIGHT = FIELD_ROWS * CELL_HEIGHT;  // 180

// ---- Condition bits of game_flags ----------------------------------------------------------

constexpr int32_t FLAG_RISING = 0x0001;
constexpr int32_t FLAG_CLEARING = 0x0002;
constexpr int32_t FLAG_NEW_LINK = 0x0004;
constexpr int32_t FLAG_PAUSED = 0x0008;
constexpr int32_t FLAG_INACTIVE = 0x0010;
constexpr int32_t FLAG_RISE_NOW = 0x0020;
constexpr int32_t FLAG_BANNER_START = 0x0040;
constexpr int32_t FLAG_POPUP = 0x0080;
constexpr int32_t FLAG_BANNER_GAMEOVER = 0x0100;
constexpr int32_t FLAG_CONTINUE_MENU = 0x0200;
constexpr int32_t FLAG_QUIT = 0x0800;
constexpr int32_t FLAG_TOPPED_OUT = 0x1000;
// Mouse control: a rise moved the cursor up with the field, away from the pointer; the next
// cursor step places it under the pointer again (set by the shift, cleared by that step).
constexpr int32_t FLAG_CURSOR_RAISED = 0x2000;

// ---- Phases of game_phase ------------------------------------------------------------------

constexpr int32_t PHASE_START = 0;
constexpr int32_t PHASE_PLAY = 1;
constexpr int32_t PHASE_END = 2;
constexpr int32_t PHASE_TOPPED_OUT = 10;

// ---- Walk results of walk_cell -------------------------------------------------------------

constexpr int32_t WALK_CONNECTED = 0x1;
constexpr int32_t WALK_NEW_CONNECTION = 0x4;

// ---- Input bits ----------------------------------------------------------------------------

constexpr int32_t INPUT_LEFT = 0x001;
constexpr int32_t INPUT_RIGHT = 0x002;
constexpr int32_t INPUT_UP = 0x004;
constexpr int32_t INPUT_DOWN = 0x008;
constexpr int32_t INPUT_ROTATE = 0x020;
constexpr int32_t INPUT_NEXT = 0x040;
constexpr int32_t INPUT_PAUSE = 0x100;

// ---- Scoring and levels --------------------------------------------------------------------

constexpr int32_t SCORE_MAX = 9999999;
constexpr int32_t ALL_CLEAR_BONUS = 10000;

constexpr int LEVEL_COUNT = 22;
struct LevelEntry {
    int32_t score;     // least score for the level
    int32_t interval;  // ticks between rises
};
extern const LevelEntry LEVEL_TABLE[LEVEL_COUNT];

// ---- Sound requests ------------------------------------------------------------------------

struct SoundRequest {
    int32_t id;        // SOUND_ id
    int32_t looped;    // 1 = looped
    int32_t priority;  // smaller is more important
};

// A step asks for six sounds at most (a top-out, a clear's stop and fanfare, two cursor moves
// and a swap); the room to spare is for calls outside a step before the next hand-over.
constexpr int SOUND_REQUEST_CAPACITY = 16;
struct SoundRequests {
    SoundRequest items[SOUND_REQUEST_CAPACITY];  // in the order they were made
    int32_t count;                               // 0..SOUND_REQUEST_CAPACITY
};

// The requests made since the caller last emptied the queue. A request beyond the capacity is
// dropped; the caller empties the queue (count = 0) once it has handed them over.
extern SoundRequests sound_requests;

// ---- The game record -----------------------------------------------------------------------

struct GameState {
    // Field and link arrays. `board` is directly followed by `incoming`: an 11-row array.
    Cell board[FIELD_ROWS][FIELD_COLS];  // rows 0 (top) .. 9, columns 0 .. 4
    Cell incoming[FIELD_COLS];           // the row rising in, handled as row 10
    int32_t link_work[LINK_CELLS];       // corner masks consumed by the current walk
    int32_t link_base[LINK_CELLS];       // corner masks of the field as built for a search

    // Cursor and swap.
    int32_t cursor_col;  // 0..4
    int32_t cursor_row;  // upper row of the two-cell cursor, 0..8
    int32_t swap_col;    // column of the swap under way
    int32_t swap_row;    // upper row of the swap under way, -1..8
    int32_t swap_phase;  // degrees turned, 0 = no swap, 30..150
    int32_t swap_upper;  // panel word carried out of the upper cell
    int32_t swap_lower;  // panel word carried out of the lower cell

    // Clearing.
    int32_t clear_step;       // 0 not started, 1 animating, 2 committed
    int32_t clear_sprite;     // effect frame 0..2
    int32_t clear_ticks;      // ticks in the current beat, 0..1
    int32_t clear_beat;       // beat within a column, 0..3
    int32_t clear_sweep_col;  // column of the effect, 0..4
    int32_t clear_pass;       // finished sweeps, 0..2

    // Rising.
    int32_t rise_phase;   // 0 wait/build, 1 scroll, 2 slide, 3 blink
    int32_t rise_scroll;  // pixels the field is scrolled up: 0, 4, 8, 12
    int32_t rise_slide;   // pixels of the incoming row's slide: 0, 32, 64, 96
    int32_t rise_timer;   // ticks towards the next rise, 0..120
    int32_t rise_blink;   // blink counter of the newest row, 0..29
    int32_t rise_count;   // rows built since the last one-panel row, 0..5

    // Key bindings, Windows virtual-key codes 0..65535.
    int32_t key_up;
    int32_t key_down;
    int32_t key_right;
    int32_t key_left;
    int32_t key_rotate;
    int32_t key_next;
    int32_t key_pause;

    // Score and popup.
    int32_t popup_col;    // 0..4
    int32_t popup_row;    // 0..8
    int32_t popup_rise;   // ticks the popup has been shown
    int32_t score;        // 0..SCORE_MAX
    int32_t popup_value;  // points shown by the popup
    int32_t popup_timer;  // ticks until the popup goes, at most 165

    // Mouse.
    int32_t mouse_mode;     // 1 = mouse control, 0 = keyboard
    int32_t mouse_moved;    // 1 = mouse_col/mouse_row not yet taken by the cursor
    int32_t mouse_col;      // field column under the mouse, 0..4
    int32_t mouse_row;      // field row under the mouse as the cursor's upper row, 0..8
    int32_t mouse_clicked;  // 1 = left button released over the play screen since last tick
    int32_t mouse_next;     // 1 = right click since last tick
    int32_t mouse_x;        // last mouse position over the play screen, pixels
    int32_t mouse_y;

    // Level, input and control.
    int32_t level;              // 0..21
    int32_t input_held;         // INPUT_ bits held at this tick's sample
    int32_t input_pressed;      // INPUT_ bits newly pressed at this tick's sample
    int32_t input_previous;     // INPUT_ bits of the previous sample
    int32_t game_flags;         // FLAG_ bits
    int32_t phase_ticks;        // ticks of the start and play phases
    int32_t game_phase;         // PHASE_ value
    int32_t start_step;         // 0..1
    int32_t end_step;           // 0..3
    int32_t continue_choice;    // 0 YES, 1 NO
    int32_t danger_lamp;        // 0..1
    int32_t danger_lamp_ticks;  // paints in danger since the lamp last changed, 0..7
    int32_t high_score;         // 0..SCORE_MAX
    int32_t window_type;        // 0..5, kept for the settings file
    int32_t end_ticks;          // ticks of the game-over banner, 0..151
    int32_t topout_ticks;       // ticks in PHASE_TOPPED_OUT, 0..120
};

// The one game record, zero at program start.
extern GameState game;

// The random generator's state, outside the record.
extern uint32_t random_seed;

// ---- Operations ----------------------------------------------------------------------------

void new_game_reset();            // empties the field and starts a new game in PHASE_START
void play_tick();                 // one game step over the input fields sampled before it
void set_pause(bool on);          // true pauses, false resumes
void update_level();              // level from score
void rise_tick();                 // the rise step, ending with the link search, clear and popup
int random_int(int n);            // 0..n-1 for 1 <= n <= 65535; advances the generator
void seed_random(uint32_t seed);  // the generator's state; the start-up code passes the clock
void request_sound(int id, int looped = 0, int priority = 0);  // appends to sound_requests
void cursor_tick();                                            // cursor, NEXT, PAUSE and the swap
void mouse_to_cell(int x, int y);  // mouse position over the play screen to a field cell
void find_links();                 // marks every panel on a line across the field
void clear_points();      // popup place, points and FLAG_POPUP of a new link (end of find_links)
int search_row(int row);  // walks from the column-0 panel of `row`
int walk_cell(int row, int col);  // recursive walk from one cell; WALK_ bits
void clear_tick();                // the clear of linked panels
void clear_reset();  // the clear's own fields back to "not started" (clear_step ... clear_pass)
void popup_tick();   // the score popup's life
