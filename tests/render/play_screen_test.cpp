// Frames of the play screen composed from prepared game records, read back by the colours of
// the made-up sheet: every picture must land at its place, in its order, clipped or not.
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headless_text.h"
#include "platform/services/resource_table.h"
#include "render/swap_arc.h"
#include "tests/render/screen_fixture.h"
#include "tests/support/test_bytes.h"

using namespace test_sheet;

namespace {

// Probes tend to come in pairs, a picture's edge pixel and the pixel just past it, so that a shift
// or a wrong size of one pixel fails. The cursor, for instance, is expected at x 97 and the bare
// grid at x 98.
struct Probe {
    int x, y;  // play-screen pixels
    int slot;  // the picture expected there
};

// The name also becomes the gtest name of the case, so names must be unique and made of letters,
// digits and underscores. `prepare` is a std::function because the generated cases below capture
// their loop values.
struct FrameCase {
    std::string name;
    std::function<void()> prepare;  // sets up `game` over an empty field without flags
    std::vector<Probe> probes;
};

// Sets `word` and leaves `pending` as it was. It overwrites the marks of a cell too, so a case
// that wants one special cell in the row must set that cell afterwards.
void fill_row(int row, int32_t word) {
    for (int col = 0; col < FIELD_COLS; ++col) game.board[row][col].word = word;
}

// Column 1 starts at x 15 + 28 = 43. The y is halfway between the tops of the two rows that trade
// places, 137 for row 4 and 155 for row 5. Each panel's top left corner is this point plus an
// offset from the arc: at phase 90 the upper one is 8 to the right, at x 51, and the lower one 7
// to the left, at x 36. Both board cells stay empty, so what shows there comes from the swap.
void with_swap(int phase, int32_t upper, int32_t lower) {
    game.swap_col = 1;
    game.swap_row = 4;  // centre (43, 146)
    game.swap_phase = phase;
    game.swap_upper = upper;
    game.swap_lower = lower;
}

// ORs its flag in, so a case that assigns game_flags must do so before this call or the popup is
// lost. Places are 15 pixels apart, centred on the column but kept inside the field: 500 is 45
// wide, so in column 4 it starts at 155 - 45 = 110 and in column 0 at 15. Rising divides by seven:
// a rise of 20 lifts the digits 2 pixels, from y 113 to 111.
void with_popup(int value, int col, int rise = 0) {
    game.game_flags |= FLAG_POPUP;
    game.popup_value = value;
    game.popup_col = col;
    game.popup_row = 3;  // digits' bottom at y 128 before rising
    game.popup_rise = rise;
}

// Runs while gtest registers the tests, before there is a screen; the lambdas touch `game` only
// once a test body calls them. To work out a probe: the field covers x 15 to 154 and y 65 to 244,
// a cell is 28 by 18, and cell (row, col) starts at (15 + 28 * col, 65 + 18 * row).
std::vector<FrameCase> frame_cases() {
    // Unless a case moves it, the cursor is at row 7, column 2, and so starts at x 15 + 56 = 71
    // and y 65 + 126 = 191.
    std::vector<FrameCase> cases = {
        {"empty_field",
         [] {},
         {{5, 5, BACKDROP},
          {15, 65, FIELD_GRID},
          {154, 244, FIELD_GRID},
          {155, 100, BACKDROP},
          {14, 100, BACKDROP},
          {100, 245, BACKDROP},  // the grid's eleventh row is clipped
          {71, 191, CURSOR_CELL},
          {97, 225, CURSOR_CELL},
          {98, 200, FIELD_GRID},
          {71, 227, FIELD_GRID},
          {17, 40, DIGIT_0},
          {137, 53, DIGIT_0},
          {16, 40, BACKDROP},
          {167, 50, BACKDROP}}},

        {"start_banner_hides_cursor_and_panels",
         [] {
             // One panel is put on the cursor's cell and one in the field's top left corner, and
             // the bare grid is expected at both. The panel in row 0 still counts as danger, which
             // is what lights the lamp.
             game.game_flags = FLAG_BANNER_START;
             game.board[7][2].word = 1;
             game.board[0][0].word = 2;
         },
         {{18, 145, START_BANNER},
          {151, 163, START_BANNER},
          {152, 150, FIELD_GRID},
          {17, 150, FIELD_GRID},
          {71, 191, FIELD_GRID},
          {15, 65, FIELD_GRID},
          {17, 40, DIGIT_0},
          {167, 50, LAMP_0}}},  // the lamp is not the banner's business

        {"pause_wins_over_start",
         [] { game.game_flags = FLAG_PAUSED | FLAG_BANNER_START; },
         {{52, 145, PAUSE_BANNER},
          {116, 163, PAUSE_BANNER},
          {117, 150, FIELD_GRID},
          {20, 150, FIELD_GRID}}},

        {"game_over_wins_over_everything",
         [] { game.game_flags = FLAG_BANNER_GAMEOVER | FLAG_PAUSED | FLAG_CONTINUE_MENU; },
         {{24, 145, GAMEOVER_BANNER},
          {144, 163, GAMEOVER_BANNER},
          {52, 165, FIELD_GRID},
          {25, 115, FIELD_GRID}}},

        {"continue_yes",
         [] {
             game.game_flags = FLAG_CONTINUE_MENU;
             // Choice 0 puts the pointer at y 147 and choice 1 at y 182. Both cases also probe the
             // other place, so a pointer drawn twice or left behind fails.
             game.continue_choice = 0;
         },
         {{25, 115, CONTINUE_BOX},
          {143, 198, CONTINUE_BOX},
          {40, 147, MENU_POINTER},
          {58, 161, MENU_POINTER},
          {40, 182, CONTINUE_BOX},
          {71, 191, CONTINUE_BOX}}},

        {"continue_no",
         [] {
             game.game_flags = FLAG_CONTINUE_MENU;
             game.continue_choice = 1;
         },
         {{40, 147, CONTINUE_BOX}, {40, 182, MENU_POINTER}, {58, 196, MENU_POINTER}}},

        {"inactive_shows_empty_grid_and_score_only",
         [] {
             // Assigned before with_popup() adds its flag, so both are set at the paint. A panel,
             // a danger and a popup are all there to be hidden; the score alone gets through, with
             // 7 in the last place at x 137 and zeros before it.
             game.game_flags = FLAG_INACTIVE;
             game.board[0][0].word = 1;  // danger, but no lamp
             game.score = 7;
             with_popup(500, 0);
         },
         {{15, 65, FIELD_GRID},
          {71, 191, FIELD_GRID},
          {167, 50, BACKDROP},
          {15, 113, FIELD_GRID},
          {137, 40, DIGIT_7},
          {117, 40, DIGIT_0}}},

        {"panels_over_cursor",
         [] { game.board[7][2].word = 3; },
         {{71, 191, SHAPE_3}, {98, 208, SHAPE_3}, {71, 209, CURSOR_CELL}, {99, 191, FIELD_GRID}}},

        {"top_row_cursor_stays_while_scrolling",
         [] {
             // A scroll of 8 would take a cursor in row 0 up to y 57, partly out of the field, but
             // it is held at 65. The panel does move: 18 pixels from y 57 end at 74, so the grid
             // is back at 75.
             game.cursor_row = 0;
             game.cursor_col = 2;
             game.rise_scroll = 8;
             game.board[0][0].word = 1;  // drawn at y 57, seen from 65
         },
         {{71, 65, CURSOR_CELL},
          {71, 81, CURSOR_CELL},
          {15, 65, SHAPE_1},
          {15, 74, SHAPE_1},
          {15, 75, FIELD_GRID}}},

        {"lower_cursor_moves_with_scroll",
         [] {
             // Row 3 starts at 65 + 54 = 119; less the scroll of 12 that gives 107. Below the top
             // row the cursor travels with the panels.
             game.cursor_row = 3;
             game.rise_scroll = 12;
         },
         {{71, 107, CURSOR_CELL}, {71, 106, FIELD_GRID}, {97, 141, CURSOR_CELL}}},

        {"linked_panels_even_tick",
         [] {
             // Row 5 starts at y 155. On an even tick linked panels show their shape, except in
             // the sweep column, where the clear frame takes its place.
             fill_row(5, 4 | CELL_LINKED);
             game.phase_ticks = 2;
             game.clear_sweep_col = 2;
             game.clear_sprite = 1;
         },
         {{15, 155, SHAPE_4}, {43, 155, SHAPE_4}, {71, 155, CLEAR_1}, {127, 172, SHAPE_4}}},

        {"linked_panels_odd_tick_keep_the_clear_frame",
         [] {
             // The odd tick hides the linked panels, but the sweep column goes on showing its
             // frame. Together with the case before, this proves that the frame does not depend on
             // the tick.
             fill_row(5, 4 | CELL_LINKED);
             game.phase_ticks = 3;
             game.clear_sweep_col = 2;
             game.clear_sprite = 2;
         },
         {{15, 155, FIELD_GRID}, {127, 172, FIELD_GRID}, {71, 155, CLEAR_2}}},

        {"clear_frame_only_in_its_column",
         [] {
             // Two linked panels share a row and one of them is in the sweep column; the other
             // must keep its shape. Row 6 starts at y 173, right under the frame.
             game.board[5][0].word = 4 | CELL_LINKED;
             game.board[5][4].word = 4 | CELL_LINKED;
             game.board[6][4].word = 2;  // not linked: never gets the frame
             game.clear_sweep_col = 4;
             game.clear_sprite = 0;
         },
         {{15, 155, SHAPE_4}, {127, 155, CLEAR_0}, {127, 173, SHAPE_2}}},

        {"fresh_panel_hidden_on_blink",
         [] {
             // Row 9 starts at y 227. The same paint has to hide one fresh panel and show the
             // other, so the linked mark takes precedence over the fresh one.
             game.board[9][1].word = 2 | CELL_FRESH;
             game.board[9][3].word = 2 | CELL_FRESH | CELL_LINKED;  // linked: the tick rules
             game.rise_blink = 6;
         },
         {{43, 227, FIELD_GRID}, {99, 227, SHAPE_2}}},

        {"fresh_panel_shown_between_blinks",
         [] {
             game.board[9][1].word = 2 | CELL_FRESH;
             game.rise_blink = 5;
         },
         {{43, 227, SHAPE_2}}},

        {"pending_panel_floats_framed_behind_linked_one",
         [] {
             // The cell starts at (71, 137) and the pending panel is drawn 4 pixels further left
             // and up, at (67, 133). The linked panel is drawn over it, which leaves a strip of
             // shape 3 along the top and left: (94, 136) is the last pixel of that strip's bottom
             // row.
             game.board[4][2] = Cell{1 | CELL_LINKED, 3};
             game.phase_ticks = 0;
         },
         {{67, 133, SHAPE_3},
          {94, 136, SHAPE_3},
          {71, 137, SHAPE_1},
          {98, 154, SHAPE_1},
          {66, 140, FIELD_GRID}}},

        {"pending_panel_stays_while_linked_one_flashes",
         [] {
             // With the linked panel hidden by the odd tick, all of the pending one shows. It ends
             // at 67 + 27 = 94 and 133 + 17 = 150, so (98, 154), which only the linked panel would
             // reach, is bare grid.
             game.board[4][2] = Cell{1 | CELL_LINKED, 3};
             game.phase_ticks = 1;
         },
         {{71, 137, SHAPE_3}, {94, 150, SHAPE_3}, {98, 154, FIELD_GRID}}},

        {"field_clip_stops_at_the_field",
         [] {
             game.rise_scroll = 12;
             game.incoming[0].word = 1 | CELL_INCOMING;  // its panel waits at x 155, clipped
             // Column 4 starts at x 127. From y 233 the panel would run to 250; the clip ends it
             // at 244.
             game.incoming[4].word = 1;                // row 10 without the incoming mark, at y 233
             // Row 0 is at y 53 after the scroll, and the pending panel is 4 pixels up and left of
             // its cell. Its 18 rows end at y 66, so just 65 and 66 are inside the clip.
             game.board[0][4] = Cell{CELL_LINKED, 2};  // pending drawn at (123, 49)
         },
         {{15, 240, COVER_TILE},
          {155, 240, BACKDROP},
          {160, 240, BACKDROP},
          {15, 245, BACKDROP},
          {127, 244, SHAPE_1},
          {127, 245, BACKDROP},
          {123, 65, SHAPE_2},
          {123, 64, BACKDROP}}},

        {"popup_zero_is_one_digit",
         [] { with_popup(0, 0); },
         {{21, 113, DIGIT_0}, {34, 126, DIGIT_0}, {20, 113, FIELD_GRID}, {35, 113, FIELD_GRID}}},

        {"swap_of_panel_with_empty_cell",
         [] { with_swap(90, 0, 2); },
         {{36, 146, SHAPE_2}, {78, 163, PANEL_FRAME}, {51, 146, SHAPE_2}}},

        {"swap_follows_the_scroll",
         [] {
             // The swap's centre rises with the board, from y 146 to 138. The lower panel then
             // starts at (36, 138), and the upper one's last pixel is at 51 + 27 = 78 and 138 + 17
             // = 155.
             with_swap(90, 1, 2);
             game.rise_scroll = 8;
         },
         {{36, 138, SHAPE_2}, {36, 137, FIELD_GRID}, {78, 155, SHAPE_1}}},

        {"score_seven_digits",
         [] { game.score = 1234567; },
         {{17, 40, DIGIT_1},
          {37, 40, DIGIT_2},
          {57, 40, DIGIT_3},
          {77, 40, DIGIT_4},
          {97, 40, DIGIT_5},
          {117, 40, DIGIT_6},
          {137, 40, DIGIT_7},
          {150, 53, DIGIT_7},
          {151, 40, BACKDROP},
          {17, 39, BACKDROP},
          {30, 47, DIGIT_1},
          {31, 47, BACKDROP}}},

        {"score_shows_its_lowest_seven_digits",
         [] { game.score = 12345678; },
         {{17, 40, DIGIT_2}, {137, 40, DIGIT_8}}},

        {"score_with_leading_zeros",
         [] { game.score = 42; },
         {{17, 40, DIGIT_0}, {97, 40, DIGIT_0}, {117, 40, DIGIT_4}, {137, 40, DIGIT_2}}},

        {"popup_500_in_column_0",
         [] { with_popup(500, 0); },
         {{15, 113, DIGIT_5},
          {30, 113, DIGIT_0},
          {45, 113, DIGIT_0},
          {58, 126, DIGIT_0},
          {59, 120, FIELD_GRID},
          {14, 113, BACKDROP},
          {15, 112, FIELD_GRID}}},

        {"popup_500_in_column_4",
         [] { with_popup(500, 4); },
         {{110, 113, DIGIT_5},
          {125, 113, DIGIT_0},
          {140, 113, DIGIT_0},
          {153, 126, DIGIT_0},
          {109, 113, FIELD_GRID}}},

        {"popup_six_digits_take_seven_places",
         [] { with_popup(102000, 2); },
         {{47, 113, DIGIT_1},
          {62, 113, DIGIT_0},
          {77, 113, DIGIT_2},
          {92, 113, DIGIT_0},
          {122, 113, DIGIT_0},
          {135, 126, DIGIT_0},
          {46, 113, FIELD_GRID}}},

        {"popup_rises_a_pixel_per_seven",
         [] { with_popup(500, 0, 20); },
         {{15, 111, DIGIT_5}, {15, 110, FIELD_GRID}, {15, 124, DIGIT_5}}},

        {"popup_hidden_while_topped_out",
         [] {
             // The popup is the one from popup_500_in_column_0, and the probe is the pixel where
             // its 5 would start.
             game.game_flags |= FLAG_TOPPED_OUT;
             with_popup(500, 0);
         },
         {{15, 113, FIELD_GRID}}},
    };

    // Rising rows: the field scrolls up by rise_scroll; the incoming row's covers show under it.
    for (int scroll : {0, 4, 8, 12}) {
        // Row 9 starts at 227 - scroll and the incoming row at 245 - scroll. At scroll 0 the
        // incoming row lies wholly below the clip, so y 244 is still grid and 245 backdrop; at
        // scroll 4 its covers show at y 241 to 244.
        cases.push_back({"rise_scroll_" + std::to_string(scroll),
                         [scroll] {
                             game.rise_scroll = scroll;
                             game.board[9][0].word = 1;
                             for (Cell& c : game.incoming) c.word = CELL_INCOMING;
                             // Column 1 spans x 43 to 70, so the probes at x 50 fall on this cell
                             // and must find its cover: without a slide the panel does not show
                             // yet.
                             game.incoming[1].word = 2 | CELL_INCOMING | CELL_FRESH;
                         },
                         {{15, 227 - scroll, SHAPE_1},
                          {15, 226 - scroll, FIELD_GRID},
                          {50, 244, scroll ? COVER_TILE : FIELD_GRID},
                          {50, 245 - scroll, scroll ? COVER_TILE : BACKDROP}}});
    }
    // Sliding in: the covers move left and the panels follow the field's width behind them.
    for (int slide : {32, 64, 96}) {
        // A panel starts one field width, 140 pixels, to the right of its own column and comes in
        // by `slide`. For column 0 that is x 155 - slide, which is also where the last cover ends:
        // at slide 32 the border is at 123, with cover at 118 and panel at 128.
        std::vector<Probe> probes = {{155 - slide + 5, 230, SHAPE_1},
                                     {155 - slide - 5, 230, COVER_TILE}};
        // This point is 7 pixels into the empty second column. At slide 32 it would be x 158,
        // outside the field, so the probe is left out there.
        if (slide >= 64) probes.push_back({155 - slide + 35, 230, FIELD_GRID});
        cases.push_back({"rise_slide_" + std::to_string(slide),
                         [slide] {
                             game.rise_slide = slide;
                             // Has to come before the next line, because it overwrites the whole
                             // row, column 0 included.
                             fill_row(9, CELL_INCOMING);
                             game.board[9][0].word = 1 | CELL_INCOMING | CELL_FRESH;
                         },
                         probes});
    }
    // A swap at each phase that a paint sees: the upper panel at entry p / 10 of the arc, the
    // lower one at entry (p + 180) / 10, about (43, 146).
    struct Arc {
        // Offsets of the upper panel (a) and the lower panel (b) from the swap's centre, written
        // out as numbers so that a changed arc entry fails here.
        int phase, adx, ady, bdx, bdy;
    };
    // Worked through for phase 60: the upper panel uses entry 6 and starts at (43 + 6, 146 - 4) =
    // (49, 142), so its last pixel is (76, 159). The lower one uses entry 24 and starts at (37,
    // 150).
    for (Arc a : {Arc{60, 6, -4, -6, 4}, Arc{90, 8, 0, -7, 0}, Arc{120, 6, 3, -6, -3},
                  Arc{150, 4, 6, -4, -6}}) {
        // The lower panel carries the fresh mark as well, and must still be drawn as plain shape
        // 2. `a` is captured by value because the lambda outlives the loop.
        cases.push_back({"swap_phase_" + std::to_string(a.phase),
                         [a] { with_swap(a.phase, 1, 2 | CELL_FRESH); },
                         {{43 + a.bdx, 146 + a.bdy, SHAPE_2},
                          {43 + a.bdx - 1, 146 + a.bdy, FIELD_GRID},
                          {43 + a.adx + 27, 146 + a.ady + 17, SHAPE_1},
                          {43 + a.adx + 28, 146 + a.ady + 17, FIELD_GRID}}});
    }
    return cases;
}

// gtest finds this by argument lookup, so it has to stay in the namespace of FrameCase. Without it
// a failure would print the bytes of the struct instead of the name.
void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.name;
}

// ScreenFixture is a gtest fixture already, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second ::testing::Test base.
class Frame : public ScreenFixture, public ::testing::WithParamInterface<FrameCase> {};

// One paint per case, since painting itself moves counters such as that of the danger lamp. The
// probes use EXPECT, so one run reports all the wrong pixels of a case.
TEST_P(Frame, PicturesAtTheirPlaces) {
    GetParam().prepare();
    paint();
    for (const Probe& p : GetParam().probes)
        EXPECT_EQ(slot(p.x, p.y), p.slot) << "at (" << p.x << ", " << p.y << ")";
}

INSTANTIATE_TEST_SUITE_P(PlayScreen, Frame, ::testing::ValuesIn(frame_cases()),
                         [](const auto& info) { return info.param.name; });

using PlayScreen = ScreenFixture;

// A slot's `image` points into the resource itself, so subtracting the start of the sheet gives
// the byte offset of its picture.
TEST_F(PlayScreen, SlotsPointAtTheSheetOffsets) {
    const uint8_t* sheet = nullptr;
    win::HRSRC r = win::FindResourceA(instance, win::MAKEINTRESOURCEA(102), "BIN");
    sheet = static_cast<const uint8_t*>(win::LockResource(win::LoadResource(instance, r)));
    ASSERT_NE(sheet, nullptr);
    struct Expect {
        Sprite sprite;
        int offset;
    };
    // The offsets can be checked by hand: digits are 480 bytes apart with the black-backed copy
    // 240 after the white one, so digit 9 black-backed is at 66484 + 9 * 480 + 240 = 71044. The
    // shapes are not stored in the order of their numbers: shape 2 comes before shape 1, and shape
    // 4 before shape 3.
    const Expect table[] = {
        {sprites.field_grid, 0},
        {sprites.backdrop, 14376},
        {sprites.cursor_cell.white_backed, 38692},
        {sprites.cursor_cell.black_backed, 39100},
        {sprites.start_banner.white_backed, 39508},
        {sprites.start_banner.black_backed, 40988},
        {sprites.panel_frame.white_backed, 42468},
        {sprites.panel_shapes[2].white_backed, 43316},
        {sprites.panel_shapes[1].white_backed, 44164},
        {sprites.panel_shapes[4].black_backed, 45436},
        {sprites.panel_shapes[3].black_backed, 46284},
        {sprites.cover_tile, 46708},
        {sprites.clear_frames[0].white_backed, 47132},
        {sprites.clear_frames[2].black_backed, 49252},
        {sprites.pause_banner.black_backed, 50516},
        {sprites.continue_box.black_backed, 56576},
        {sprites.gameover_banner.white_backed, 61796},
        {sprites.menu_pointer.black_backed, 64908},
        {sprites.lamp_frames[0].white_backed, 65220},
        {sprites.lamp_frames[1].black_backed, 65820},
        {sprites.mouse_pointer.white_backed, 66020},
        {sprites.mouse_pointer.black_backed, 66252},
        {sprites.digits[0].white_backed, 66484},
        {sprites.digits[7].white_backed, 69844},
        {sprites.digits[7].black_backed, 70084},
        {sprites.digits[9].black_backed, 71044},
    };
    for (const Expect& e : table) EXPECT_EQ(e.sprite.image - sheet, e.offset);
    // These two are made along with the slots; when the sheet is refused they stay null, as the
    // tests at the end expect.
    EXPECT_NE(sprites.back_buffer, nullptr);
    EXPECT_NE(sprites.field_clip, nullptr);
}

// Each slot keeps the checked image of its own picture: what read_bmp makes of it afresh.
TEST_F(PlayScreen, SlotsKeepTheirCheckedImage) {
    std::vector<Sprite> slots = {sprites.field_grid, sprites.backdrop, sprites.cover_tile};
    auto add = [&](const SpritePair& p) {
        slots.push_back(p.white_backed);
        slots.push_back(p.black_backed);
    };
    add(sprites.cursor_cell);
    add(sprites.start_banner);
    add(sprites.panel_frame);
    // Starts at 1, because a cell without a shape number holds no panel.
    for (int shape = 1; shape <= 4; ++shape) add(sprites.panel_shapes[shape]);
    for (const SpritePair& p : sprites.clear_frames) add(p);
    add(sprites.pause_banner);
    add(sprites.continue_box);
    add(sprites.gameover_banner);
    add(sprites.menu_pointer);
    for (const SpritePair& p : sprites.lamp_frames) add(p);
    add(sprites.mouse_pointer);
    for (const SpritePair& p : sprites.digits) add(p);
    // 3 single pictures and 27 pairs: cursor, start banner, frame, 4 shapes, 3 clear frames,
    // pause, continue, game over, menu pointer, 2 lamps, mouse pointer and 10 digits. 3 + 2 * 27 =
    // 57. A slot added to the sheet has to be added above and counted here.
    ASSERT_EQ(slots.size(), 57u);
    for (const Sprite& s : slots) {
        ASSERT_NE(s.checked, nullptr);
        uint32_t size;
        // A BMP file header holds the file's size at byte 2. That is not a multiple of four, hence
        // the memcpy instead of a read through a uint32_t pointer.
        std::memcpy(&size, s.image + 2, sizeof size);
        BmpImage fresh;
        ASSERT_TRUE(read_bmp(s.image, size, &fresh));
        EXPECT_EQ(s.checked->bits, fresh.bits);
        EXPECT_EQ(s.checked->width, fresh.width);
        EXPECT_EQ(s.checked->height, fresh.height);
        // The 40-byte info header and the 16 palette entries of 4 bytes that follow it, 104 bytes
        // in all.
        EXPECT_EQ(std::memcmp(&s.checked->info, &fresh.info, 40 + 16 * 4), 0);
    }
}

TEST_F(PlayScreen, BackdropAndGridLandPixelForPixel) {
    game.game_flags = FLAG_INACTIVE;  // nothing over the grid
    // Even a score of zero draws seven digits, so their strip is left out of the comparison below.
    game.score = 0;
    paint();
    int wrong = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            bool in_field = x >= 15 && x < 155 && y >= 65 && y < 245;
            bool in_score = x >= 17 && x < 152 && y >= 40 && y < 55;
            if (in_score) continue;
            // The expected colour depends on the position inside the picture, so the grid's
            // coordinates count from its own corner: screen (15, 65) is grid (0, 0).
            uint32_t expected = in_field ? shaded_colour(FIELD_GRID, x - 15, y - 65)
                                         : shaded_colour(BACKDROP, x, y);
            // Counted instead of checked one by one, so a misplaced picture gives one failure, not
            // thousands.
            wrong += rgb(x, y) != expected;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The count goes from 5 straight to 7. A popup of 102000 therefore gets seven places from x 32 on,
// leaves the first one empty and puts its 1 at x 47.
TEST(DigitCount, ReservesSevenFromSixDigitsUp) {
    struct Case {
        int value, count;
    };
    for (Case c : {Case{0, 1}, Case{9, 1}, Case{10, 2}, Case{99, 2}, Case{100, 3}, Case{999, 3},
                   Case{1000, 4}, Case{9999, 4}, Case{10000, 5}, Case{99999, 5}, Case{100000, 7},
                   Case{230000, 7}, Case{9999999, 7}})
        EXPECT_EQ(digit_count(c.value), c.count) << c.value;
}

// ---- The danger lamp and its loop ------------------------------------------------------

TEST_F(PlayScreen, DangerLampShowsFrameZeroForSevenPaintsThenEveryEight) {
    // Row 1 is the lower of the two danger rows. Paints 1 to 7 count the ticks up to 7; the eighth
    // sets them back to 0 and changes the frame, and the sixteenth changes it back.
    game.board[1][3].word = 2;
    for (int paint_number = 1; paint_number <= 7; ++paint_number) {
        paint();
        EXPECT_EQ(game.danger_lamp_ticks, paint_number);
        EXPECT_EQ(game.danger_lamp, 0);
        EXPECT_EQ(slot(175, 50), LAMP_0);  // the large dot is 10 wide
    }
    EXPECT_EQ(current_sound(), SOUND_DANGER);
    paint();
    EXPECT_EQ(game.danger_lamp_ticks, 0);
    EXPECT_EQ(game.danger_lamp, 1);
    EXPECT_EQ(slot(167, 50), LAMP_1);
    EXPECT_EQ(slot(175, 50), BACKDROP);  // the small dot is 9 wide
    for (int i = 0; i < 8; ++i) paint();
    EXPECT_EQ(game.danger_lamp, 0);

    game.board[1][3].word = 0;  // out of danger: lamp off, count and frame back to 0
    paint();
    EXPECT_EQ(slot(167, 50), BACKDROP);
    EXPECT_EQ(game.danger_lamp_ticks, 0);
    EXPECT_EQ(game.danger_lamp, 0);
    EXPECT_EQ(current_sound(), SOUND_STOP);
}

// A pause holds the count, where leaving danger clears it: 3 ticks before the pause, 3 after the
// paused paint and 4 after the next one. The lamp and the sound are both off meanwhile.
TEST_F(PlayScreen, PauseFreezesTheLampAndStopsTheDangerSound) {
    game.board[0][0].word = 1;
    for (int i = 0; i < 3; ++i) paint();
    ASSERT_EQ(current_sound(), SOUND_DANGER);
    game.game_flags |= FLAG_PAUSED;
    paint();
    EXPECT_EQ(current_sound(), SOUND_STOP);
    EXPECT_EQ(game.danger_lamp_ticks, 3);
    EXPECT_EQ(slot(167, 50), BACKDROP);
    game.game_flags &= ~FLAG_PAUSED;
    paint();
    EXPECT_EQ(game.danger_lamp_ticks, 4);
    EXPECT_EQ(current_sound(), SOUND_DANGER);
}

// Rows count from 0, so "row 2" is the third row and the first one out of danger. Marks alone are
// no panel, and a swap needs a shape in one of its halves to count.
TEST_F(PlayScreen, DangerComesFromTheTopTwoRowsOrASwapThere) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        bool danger;
    };
    const Case cases[] = {
        {"row 1 panel", [] { game.board[1][4].word = 3; }, true},
        {"row 2 panel", [] { game.board[2][0].word = 3; }, false},
        {"linked top panel", [] { game.board[0][2].word = 1 | CELL_LINKED; }, true},
        {"marks without a shape", [] { game.board[0][2].word = CELL_LINKED | CELL_FRESH; }, false},
        {"incoming row only", [] { game.incoming[0].word = 1 | CELL_INCOMING; }, false},
        {"swap carrying through row 1",
         [] {
             // A swap spans swap_row and the row below it, here 1 and 2. The panel is in the lower
             // half, and the swap is a danger all the same.
             game.swap_phase = 60;
             game.swap_row = 1;
             game.swap_lower = 2;
         },
         true},
        {"swap above the field",
         [] {
             // This swap spans rows -1 and 0, so the upper panel has no board row of its own and
             // still has to count.
             game.swap_phase = 120;
             game.swap_row = -1;
             game.swap_upper = 2;
         },
         true},
        {"empty swap in row 0",
         [] {
             game.swap_phase = 60;
             game.swap_row = 0;
         },
         false},
        {"swap in row 2",
         [] {
             game.swap_phase = 60;
             game.swap_row = 2;
             game.swap_upper = 1;
         },
         false},
    };
    for (const Case& c : cases) {
        // All cases share one screen, so a panel left over from the case before would keep the
        // danger on. The flags are cleared after new_game_reset(), so that none it may set affects
        // the paint. The sound is not reset, so a harmless case after a dangerous one also checks
        // that the loop stops.
        game = GameState{};
        new_game_reset();
        game.game_flags = 0;
        c.prepare();
        paint();
        EXPECT_EQ(slot(167, 50) == LAMP_0, c.danger) << c.name;
        EXPECT_EQ(current_sound() == SOUND_DANGER, c.danger) << c.name;
    }
}

// ---- The system cursor and the mouse arrow ----------------------------------------------

TEST_F(PlayScreen, CursorHiddenOverTheActiveScreenAndShownWhenItLeaves) {
    struct Step {
        int active;   // screen_active
        int x, y;     // pointer, play-screen pixels
        bool hidden;  // the system cursor is hidden after the paint
    };
    // The steps build on each other and must stay in this order: the third proves something only
    // because the second has hidden the cursor already. The edges tell the size of the screen, 180
    // by 264.
    const Step steps[] = {
        {0, 50, 60, false},    // inactive frame: never hidden
        {1, 50, 60, true},     // over the screen
        {1, 51, 61, true},     // still over it: no second hide
        {1, 179, 263, true},   // the right and bottom edges count as inside
        {1, 180, 100, false},  // just outside
        {1, 0, 0, true},      {0, 0, 0, false},
    };
    for (const Step& s : steps) {
        screen_active = s.active;
        // The pointer is moved in desktop coordinates, hence the screen's origin, and pump() lets
        // the move be handled before the paint looks at it.
        headless::mouse_move(SCREEN_LEFT + s.x, SCREEN_TOP + s.y);
        pump();
        paint();
        EXPECT_EQ(cursor_shown, s.hidden ? 0 : 1) << s.x << "," << s.y;
        EXPECT_EQ(headless::cursor_visible(), !s.hidden) << s.x << "," << s.y;
    }
}

TEST_F(PlayScreen, MouseArrowDrawnAtThePointerOnlyInMouseMode) {
    screen_active = 1;
    headless::mouse_move(SCREEN_LEFT + 50, SCREEN_TOP + 20);
    pump();
    paint();
    EXPECT_EQ(slot(50, 20), BACKDROP) << "keyboard mode draws no arrow";
    // The pointer has not moved since the paint before, so the mode alone brings the arrow in. Its
    // top left pixel is the pointer's position, and the pixels to the left and above stay
    // backdrop.
    game.mouse_mode = 1;
    paint();
    EXPECT_EQ(slot(50, 20), MOUSE_POINTER);
    EXPECT_EQ(slot(49, 20), BACKDROP);
    EXPECT_EQ(slot(50, 19), BACKDROP);
    screen_active = 0;  // deactivated: the system cursor is back, no arrow
    paint();
    EXPECT_EQ(slot(50, 20), BACKDROP);
}

TEST_F(PlayScreen, MouseMessagesReachTheGame) {
    // SendMessageA returns once the window has handled the message, so no pump() is needed. x 100
    // is in column (100 - 15) / 28 = 3. y 230 is in row 9, yet 8 is expected: a cursor two cells
    // high at row 8 covers rows 8 and 9.
    win::SendMessageA(window, win::WM_MOUSEMOVE, 0, win::MAKELPARAM(100, 230));
    EXPECT_EQ(game.mouse_x, 100);
    EXPECT_EQ(game.mouse_y, 230);
    EXPECT_EQ(game.mouse_moved, 1);
    EXPECT_EQ(game.mouse_col, 3);
    EXPECT_EQ(game.mouse_row, 8);
    // No press is sent first: the release alone counts as the click.
    win::SendMessageA(window, win::WM_LBUTTONUP, 0, win::MAKELPARAM(100, 230));
    EXPECT_EQ(game.mouse_clicked, 1);
}

}  // namespace

// ---- Without the sheet ----------------------------------------------------------------------

class SheetFixture : public ScreenFixture {
   protected:
    struct Box {
        std::string caption;
        std::string text;  // everything the box shows in black, its OK button included
    };
    std::vector<Box> boxes;  // the boxes that opened while the play screen was made

    // Opens the play screen, reading the boxes that open meanwhile.
    void open_screen(bool with_sheet) {
        // The message box runs its own modal loop: read it and close it as a player would.
        after_reset = [this] {
            // The box keeps open() from returning, so the reader must be scheduled beforehand; it
            // then runs inside the box's own loop. It runs once, and a box that opened later would
            // show up in the window counts that the tests check.
            headless::schedule_in(1, [this] {
                for (win::HWND w : headless::top_level_windows()) {
                    if (w == window) continue;
                    char caption[64] = {};
                    win::GetWindowTextA(w, caption, sizeof caption);
                    // Read before the close below, while the window still has something to read.
                    boxes.push_back({caption, headless::read_text(w)});
                    headless::close(w);
                }
            });
        };
        // Comes last, because the hook above must be in place when the screen is made.
        open(with_sheet);
    }
};

class WithoutSheet : public SheetFixture {
   protected:
    // Takes the place of the inherited SetUp, so that the screen is opened here, with the reader
    // ready.
    void SetUp() override { open_screen(false); }
};

TEST_F(WithoutSheet, SaysSoOnceAndPaintsABlankScreen) {
    // An ASSERT, since the next lines index boxes[0].
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "error");
    EXPECT_NE(boxes[0].text.find("couldn't read resource!!"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(sprites.back_buffer, nullptr);
    EXPECT_EQ(sprites.field_clip, nullptr);
    EXPECT_EQ(sprites.backdrop.image, nullptr);
    EXPECT_EQ(sprites.digits[9].black_backed.image, nullptr);

    // Whatever the game shows, the screen stays one plain colour, and no second box opens.
    game.game_flags = FLAG_BANNER_START | FLAG_POPUP;
    game.board[0][0].word = 1;
    game.score = 1234;
    paint();
    paint();
    // Taken from the picture, not assumed: the test asks for one colour all over that is not
    // black, whichever it is.
    const uint32_t blank = rgb(0, 0);
    EXPECT_NE(blank, 0u);
    for (int y = 0; y < SCREEN_HEIGHT; y += 7)
        for (int x = 0; x < SCREEN_WIDTH; x += 5) ASSERT_EQ(rgb(x, y), blank) << x << "," << y;
    // The steps of 7 and 5 end at y 259 and x 175, short of the last corner, so it is checked on
    // its own.
    EXPECT_EQ(rgb(SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1), blank);
    EXPECT_EQ(headless::top_level_windows().size(), 1u);
}

// A damaged sheet is no sheet: the same box, and every slot empty.
struct DamageCase {
    const char* name;
    // May change the bytes, the size the resource table states, or both. A plain function pointer,
    // so the lambdas below cannot capture anything.
    void (*damage)(std::vector<uint8_t>* sheet, win::DWORD* size);
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

// Each case breaks one thing and leaves the rest of the sheet intact. The first changes only the
// stated size, so the loader has to go by that size and not by the bytes that happen to follow.
const DamageCase DAMAGE_CASES[] = {
    {"cut_short", [](std::vector<uint8_t>*, win::DWORD* size) { *size -= 100; }},
    {"bad_pixel_offset",  // the last digit's black-backed copy
     [](std::vector<uint8_t>* s, win::DWORD*) {
         // Byte 10 of a BMP file header is the offset of the pixels; this value points far beyond
         // the sheet.
         test_bytes::put32(*s, SHEET_DIGITS[1] + 9 * SHEET_DIGIT_STEP + 10, 0x7FFFFFF0u);
     }},
    {"long_info_header",
     [](std::vector<uint8_t>* s, win::DWORD*) {
         // The info header starts at byte 14 with its own size, normally 40; here it claims 65536.
         test_bytes::put32(*s, SHEET_BACKDROP + 14, 0x00010000u);
     }},
    {"eight_bits",
     [](std::vector<uint8_t>* s, win::DWORD*) { (*s)[SHEET_CURSOR_CELL[0] + 28] = 8; }},
};

class DamagedSheet : public SheetFixture, public ::testing::WithParamInterface<DamageCase> {
   protected:
    // The resource table points into this copy, so it has to live as long as the screen does.
    // Being a copy, it leaves the shared sheet whole for the other tests.
    std::vector<uint8_t> damaged;
    void SetUp() override {
        damaged.assign(test_sheet::sheet(), test_sheet::sheet() + test_sheet::SHEET_BYTES);
        adjust_resources = [this](std::vector<win::ResourceEntry>* table) {
            for (win::ResourceEntry& e : *table) {
                // The integer check comes before the string comparison: an integer type is a
                // number in a pointer's place, and reading it as text would crash.
                if (e.type == nullptr || win::IS_INTRESOURCE(e.type) ||
                    std::string(e.type) != "BIN")
                    continue;
                GetParam().damage(&damaged, &e.size);
                // Taken after the damage is done, so the pointer stays right even if a damage
                // function resizes the vector.
                e.data = damaged.data();
            }
        };
        open_screen(true);
    }
};

TEST_P(DamagedSheet, TakesTheMissingSheetPath) {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "error");
    EXPECT_NE(boxes[0].text.find("couldn't read resource!!"), std::string::npos) << boxes[0].text;
    // The sheet is taken whole or not at all: bad_pixel_offset harms just the last digit, and the
    // backdrop must be empty too.
    EXPECT_EQ(sprites.backdrop.image, nullptr);
    EXPECT_EQ(sprites.digits[9].black_backed.image, nullptr);
    EXPECT_EQ(sprites.back_buffer, nullptr);
    paint();  // and draws nothing of it
    EXPECT_EQ(headless::top_level_windows().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedSheet, ::testing::ValuesIn(DAMAGE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });
