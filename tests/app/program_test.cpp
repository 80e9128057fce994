// The whole program on the headless desktop: pacing of the game step, activation, the frame
// window's size, shape and drag, a whole game to its end, and the ways out.
#include <strings.h>

#include <cstring>
#include <ostream>
#include <vector>

#include "platform/services/resource_table.h"
#include "tests/app/program_fixture.h"
#include "tests/support/test_bytes.h"

using namespace test_sheet;

namespace {

constexpr int SKIN_WIDTH = 356;
constexpr int SKIN_HEIGHT = 627;

// Ticks run so far in the start and play phases (the first tick sets phase_ticks to 1).
int ticks() {
    return game.phase_ticks;
}

win::RECT window_rect(win::HWND window) {
    win::RECT r = {};
    win::GetWindowRect(window, &r);
    return r;
}

// ---- Pacing -------------------------------------------------------------------------------

using Pacing = ProgramFixture;

TEST_F(Pacing, FirstStepComesThirtyTwoMillisecondsAfterTheLoopStarts) {
    std::vector<int> seen;  // ticks at 31, 40, 63, 70 ms
    for (int ms : {31, 40, 63, 70}) at(ms, [&] { seen.push_back(ticks()); });
    at(100, [] { headless::close(frame()); });
    run();
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 2}));
}

TEST_F(Pacing, TheSpacingHoldsWhenTheClockWrapsAroundThirtyTwoBits) {
    // The millisecond clock stands 50 ms below 2^32 when the loop starts: it wraps between the
    // first step (at 32 ms) and the second (at 64 ms).
    const uint64_t to_wrap = (uint64_t(1) << 32) - (headless::now_ms() & 0xFFFFFFFFu);
    headless::skip_ms(to_wrap - 50);
    ASSERT_EQ(win::timeGetTime(), 0xFFFFFFFFu - 49);
    std::vector<int> seen;
    for (int ms : {31, 40, 63, 70, 95, 100}) at(ms, [&] { seen.push_back(ticks()); });
    at(120, [] { headless::close(frame()); });
    run();
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 2, 2, 3}));
}

TEST_F(Pacing, NoStepBeforeTheProgramIsActive) {
    headless::grant_focus(false);
    int before = -1;
    int start_step = -1;
    int after = -1;
    at(1000, [&] {
        before = ticks();
        start_step = game.start_step;
        EXPECT_EQ(app_active, 0);
        headless::focus(frame());
    });
    // Long past its due time, the first step runs at once, and only one.
    at(1001, [&] { after = ticks(); });
    at(1050, [] { headless::close(frame()); });
    run();
    EXPECT_EQ(before, 0);
    EXPECT_EQ(start_step, 0);
    EXPECT_EQ(after, 1);
}

TEST_F(Pacing, OneStepAfterALongStallNeverABurst) {
    int before = 0;
    std::vector<int> seen;
    at(100, [&] {
        before = ticks();
        headless::advance_ms(5000);  // the loop goes unserviced for five seconds
    });
    for (int ms : {5101, 5120, 5131, 5140}) at(ms, [&] { seen.push_back(ticks() - before); });
    at(5200, [] { headless::close(frame()); });
    run();
    EXPECT_EQ(before, 3);  // steps at 32, 64 and 96 ms
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 1, 2}));
}

TEST_F(Pacing, DeactivationFreezesTheGameAndShowsTheEmptyGrid) {
    int at_loss = 0;
    int frozen = 0;
    int resumed = 0;
    std::vector<int> probes;
    at(100, [] {
        // Past the banner, with panels on the field.
        game.game_flags &= ~FLAG_BANNER_START;
        game.game_phase = PHASE_PLAY;
        game.board[5][0].word = 1;
        game.board[9][4].word = 2;
    });
    at(300, [&] {
        probes.push_back(slot(15, 155));  // the panel in row 5
        at_loss = ticks();
        headless::focus_lost();
    });
    at(1300, [&] {
        frozen = ticks();
        probes.push_back(slot(15, 155));
        probes.push_back(slot(127, 227));
        EXPECT_TRUE(game.game_flags & FLAG_INACTIVE);
        EXPECT_EQ(screen_active, 0);
        headless::focus(frame());
    });
    at(1301, [&] {
        resumed = ticks();
        EXPECT_FALSE(game.game_flags & FLAG_INACTIVE);
        EXPECT_EQ(screen_active, 1);
    });
    at(1320, [&] { probes.push_back(slot(15, 155)); });
    at(1400, [] { headless::close(frame()); });
    run();
    EXPECT_EQ(frozen, at_loss);
    EXPECT_EQ(resumed, at_loss + 1);  // the first idle turn after reactivation steps once
    EXPECT_EQ(probes, (std::vector<int>{SHAPE_1, FIELD_GRID, FIELD_GRID, SHAPE_1}));
}

// ---- The frame window ----------------------------------------------------------------------

using Frame = ProgramFixture;

TEST_F(Frame, ShapedSkinnedAndKeepsItsSize) {
    at(50, [] {
        win::HWND f = frame();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(win::GetWindowLongA(f, win::GWL_STYLE) & ~win::WS_VISIBLE, 3);
        win::RECT r = window_rect(f);
        EXPECT_EQ(r.right - r.left, SKIN_WIDTH);
        EXPECT_EQ(r.bottom - r.top, SKIN_HEIGHT);
        // The outline: inside the body, not in the picture's corners.
        EXPECT_TRUE(headless::in_shape(f, 170, 300));
        EXPECT_TRUE(headless::in_shape(f, 7, 300));
        EXPECT_FALSE(headless::in_shape(f, 6, 300));
        EXPECT_FALSE(headless::in_shape(f, 2, 2));
        EXPECT_FALSE(headless::in_shape(f, 350, 620));
        EXPECT_TRUE(headless::is_shown(f));

        // Another program asks for another size: undone at once, top-left kept.
        win::MoveWindow(f, r.left + 10, r.top + 20, 500, 300, win::TRUE);
        win::RECT moved = window_rect(f);
        EXPECT_EQ(moved.left, r.left + 10);
        EXPECT_EQ(moved.top, r.top + 20);
        EXPECT_EQ(moved.right - moved.left, SKIN_WIDTH);
        EXPECT_EQ(moved.bottom - moved.top, SKIN_HEIGHT);
        win::SetWindowPos(f, nullptr, 0, 0, 100, 100, win::SWP_NOMOVE | win::SWP_NOZORDER);
        win::RECT resized = window_rect(f);
        EXPECT_EQ(resized.left, r.left + 10);
        EXPECT_EQ(resized.right - resized.left, SKIN_WIDTH);
        EXPECT_EQ(resized.bottom - resized.top, SKIN_HEIGHT);

        win::RECT screen = window_rect(screen_window);
        EXPECT_EQ(screen.left - resized.left, SCREEN_X);
        EXPECT_EQ(screen.top - resized.top, SCREEN_Y);
        EXPECT_EQ(screen.right - screen.left, SCREEN_WIDTH);
        EXPECT_EQ(screen.bottom - screen.top, SCREEN_HEIGHT);
    });
    // The frame shows the skin around the play screen, the play screen its own picture.
    at(100, [] {
        win::HWND f = frame();
        headless::Frame shown = headless::last_frame(f);
        ASSERT_NE(shown.pixels, nullptr);
        EXPECT_EQ(shown.width, SKIN_WIDTH);
        EXPECT_EQ(shown.height, SKIN_HEIGHT);
        EXPECT_EQ(slot(18, 145), START_BANNER);
        EXPECT_EQ(slot(5, 5), BACKDROP);
        EXPECT_EQ(slot_of(headless::pixel(f, 170, 100) & 0xFFFFFF), -1) << "the skin";
        headless::close(f);
    });
    run();
    EXPECT_EQ(result, 0);
}

TEST_F(Frame, DraggingTheSkinMovesTheWindowWithTheGrabPoint) {
    win::RECT start = {};
    std::vector<win::RECT> seen;
    at(50, [&] {
        start = window_rect(frame());
        headless::mouse_move(start.left + 200, start.top + 100);  // on the skin, above the screen
        headless::mouse_down();
        headless::mouse_move(start.left + 230, start.top + 140);
    });
    at(60, [&] {
        seen.push_back(window_rect(frame()));
        // Far to the top-left: the window lands exactly at (0, 0), which is a move too.
        headless::mouse_move(200, 100);
    });
    at(70, [&] {
        seen.push_back(window_rect(frame()));
        headless::mouse_move(260, 130);
    });
    at(75, [] {
        headless::mouse_up();
        headless::mouse_move(400, 400);  // released: no more moving
    });
    at(80, [&] {
        seen.push_back(window_rect(frame()));
        headless::close(frame());
    });
    run();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].left, start.left + 30);
    EXPECT_EQ(seen[0].top, start.top + 40);
    EXPECT_EQ(seen[0].right - seen[0].left, SKIN_WIDTH);
    EXPECT_EQ(seen[1].left, 0);
    EXPECT_EQ(seen[1].top, 0);
    EXPECT_EQ(seen[2].left, 60);
    EXPECT_EQ(seen[2].top, 30);
}

TEST_F(Frame, NoDragFromThePlayScreenOrAfterDeactivation) {
    win::RECT start = {};
    std::vector<win::RECT> seen;
    at(50, [&] {
        start = window_rect(frame());
        // A press inside the play screen goes to the play screen.
        headless::mouse_move(start.left + 150, start.top + 300);
        headless::mouse_down();
        headless::mouse_move(start.left + 170, start.top + 320);
        headless::mouse_up();
    });
    at(60, [&] {
        seen.push_back(window_rect(frame()));
        EXPECT_EQ(game.mouse_x, 95) << "the play screen had the press";
        EXPECT_EQ(game.mouse_y, 151);
        // A drag from the skin that a deactivation interrupts.
        headless::mouse_move(start.left + 200, start.top + 100);
        headless::mouse_down();
    });
    at(65, [] {
        EXPECT_EQ(win::GetCapture(), frame());
        headless::focus_lost();
    });
    at(70, [&] {
        EXPECT_EQ(win::GetCapture(), nullptr);
        headless::mouse_move(start.left + 260, start.top + 160);
    });
    at(80, [&] {
        seen.push_back(window_rect(frame()));
        headless::mouse_up();
    });
    at(85, [&] {
        // A press outside the outline reaches nothing of ours.
        headless::mouse_move(start.left + 2, start.top + 2);
        headless::mouse_down();
    });
    at(88, [&] { headless::mouse_move(start.left + 40, start.top + 40); });
    at(90, [&] {
        headless::mouse_up();
        seen.push_back(window_rect(frame()));
        headless::close(frame());
    });
    run();
    for (const win::RECT& r : seen) {
        EXPECT_EQ(r.left, start.left);
        EXPECT_EQ(r.top, start.top);
    }
}

// A busy program takes the player's input late, all of it at once. A drag that waited so is
// still the drag the player made: it follows the pointer to where the button came up, over
// the play screen too, and ends there.
TEST_F(Frame, ADragTakenLateEndsWhereTheButtonCameUp) {
    win::RECT start = {};
    win::RECT after_drag = {}, after_more = {};
    win::HWND capture_after_drag = nullptr;
    at(50, [&] {
        start = window_rect(frame());
        headless::mouse_move(start.left + 200, start.top + 100);  // on the skin, above the screen
        headless::mouse_down();
        headless::mouse_move(start.left + 230, start.top + 140);
        headless::mouse_move(start.left + 260, start.top + 300);  // over the play screen
        headless::mouse_up();
        headless::mouse_move(start.left + 400, start.top + 500);  // afterwards: the window stays
    });
    at(60, [&] {
        after_drag = window_rect(frame());
        capture_after_drag = win::GetCapture();
        headless::mouse_move(start.left + 100, start.top + 250);
    });
    at(70, [&] {
        after_more = window_rect(frame());
        headless::close(frame());
    });
    run();
    EXPECT_EQ(after_drag.left, start.left + 60);
    EXPECT_EQ(after_drag.top, start.top + 200);
    EXPECT_EQ(capture_after_drag, nullptr) << "the release ended the drag";
    EXPECT_EQ(after_more.left, after_drag.left);
    EXPECT_EQ(after_more.top, after_drag.top);
}

// A release that never reached the program (it came over another program's window while the
// program held nothing) ends the drag at the next pointer event, which shows the button up.
TEST_F(Frame, ADragWhoseReleaseNeverCameEndsAtTheNextMove) {
    win::RECT start = {};
    std::vector<win::RECT> seen;
    bool captured = false;
    win::HWND capture_after = nullptr;
    at(50, [&] {
        start = window_rect(frame());
        headless::mouse_move(start.left + 200, start.top + 100);
        headless::mouse_down();
    });
    at(55, [&] {
        captured = win::GetCapture() == frame();
        headless::mouse_up_unseen();
        headless::mouse_move(start.left + 260, start.top + 160);
    });
    at(60, [&] {
        seen.push_back(window_rect(frame()));
        capture_after = win::GetCapture();
        headless::mouse_move(start.left + 300, start.top + 200);
    });
    at(70, [&] {
        seen.push_back(window_rect(frame()));
        headless::close(frame());
    });
    run();
    EXPECT_TRUE(captured) << "the press began a drag";
    EXPECT_EQ(capture_after, nullptr);
    for (const win::RECT& r : seen) {
        EXPECT_EQ(r.left, start.left);
        EXPECT_EQ(r.top, start.top);
    }
}

TEST_F(Frame, DeactivationShowsTheHiddenCursorAgain) {
    at(50, [] {
        win::RECT r = window_rect(frame());
        headless::mouse_move(r.left + 150, r.top + 300);  // over the play screen
    });
    at(120, [] {
        EXPECT_EQ(cursor_shown, 0);
        EXPECT_FALSE(headless::cursor_visible());
        headless::focus_lost();
    });
    at(130, [] {
        EXPECT_EQ(cursor_shown, 1);
        EXPECT_TRUE(headless::cursor_visible());
        headless::close(frame());
    });
    run();
}

// ---- Ways in and out -----------------------------------------------------------------------

using Entry = ProgramFixture;

TEST_F(Entry, ClosingTheWindowEndsTheProgramAndWritesTheSettings) {
    at(200, [] {
        game.high_score = 4321;
        headless::close(frame());
    });
    run();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(settings_text(),
              "UP=38\r\nDOWN=40\r\nLEFT=37\r\nRIGHT=39\r\nROT=32\r\nNEXT=13\r\nPAUSE=83\r\n"
              "MOUSE=0\r\nHIGHTSCORE=4321\r\nWINTYPE=5\r\n");
}

TEST_F(Entry, TheSystemsCloseRequestEndsTheProgramToo) {
    at(200, [] { headless::close(nullptr); });
    run();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(settings_written());
}

TEST_F(Entry, SettingsAreReadBeforeTheWindowExists) {
    {
        std::ofstream ini(folder / "vornik.ini", std::ios::binary);
        ini << "UP=87\r\nHIGHTSCORE=777\r\n";
    }
    at(50, [] {
        EXPECT_EQ(game.key_up, 87);
        EXPECT_EQ(game.high_score, 777);
        headless::close(frame());
    });
    run();
    EXPECT_NE(settings_text().find("UP=87\r\n"), std::string::npos);
}

TEST_F(Entry, AClassThatCannotBeRegisteredEndsAtOnce) {
    win::WNDCLASSEXA taken = {};
    taken.cbSize = sizeof taken;
    taken.lpfnWndProc = win::DefWindowProcA;
    taken.lpszClassName = "vornik";
    ASSERT_NE(win::RegisterClassExA(&taken), 0);
    run();
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(settings_written());
    EXPECT_TRUE(headless::top_level_windows().empty());
    EXPECT_EQ(win::RegisterClassExA(&taken), 0) << "someone else's class stays theirs";
    taken.lpszClassName = "window area";
    EXPECT_NE(win::RegisterClassExA(&taken), 0) << "the second class was never made";
}

// The classes go when the program ends, whichever way.
bool classes_released() {
    win::WNDCLASSEXA probe = {};
    probe.cbSize = sizeof probe;
    probe.lpfnWndProc = win::DefWindowProcA;
    probe.lpszClassName = "vornik";
    bool frame_free = win::RegisterClassExA(&probe) != 0;
    probe.lpszClassName = "window area";
    bool screen_free = win::RegisterClassExA(&probe) != 0;
    return frame_free && screen_free;
}

TEST_F(Entry, TheClassesGoWithTheProgram) {
    at(100, [] { headless::close(frame()); });
    run();
    EXPECT_TRUE(classes_released());
}

TEST_F(Entry, AMissingSkinMeansNoWindow) {
    const win::ResourceEntry* base = platform::embedded_resources;
    std::vector<win::ResourceEntry> without_skin;
    for (int i = 0; i < platform::embedded_resource_count; ++i)
        if (win::IS_INTRESOURCE(base[i].type) || strcasecmp(base[i].type, "VORNIK") != 0)
            without_skin.push_back(base[i]);
    use_resources(/*with_skin=*/false, without_skin.data(), int(without_skin.size()));
    run();
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(settings_written());
    EXPECT_TRUE(headless::top_level_windows().empty());
    EXPECT_TRUE(classes_released());
}

// A damaged skin is no skin: the window closes itself as when it is missing.
struct SkinDamage {
    const char* name;
    void (*damage)(std::vector<uint8_t>* skin, win::DWORD* size);
};

void PrintTo(const SkinDamage& c, std::ostream* out) {
    *out << c.name;
}

const SkinDamage SKIN_DAMAGES[] = {
    {"cut_short", [](std::vector<uint8_t>*, win::DWORD* size) { *size -= 1000; }},
    {"negative_height",
     [](std::vector<uint8_t>* s, win::DWORD*) { test_bytes::put32(*s, 22, uint32_t(-627)); }},
    {"width_357", [](std::vector<uint8_t>* s, win::DWORD*) { test_bytes::put32(*s, 18, 357); }},
    {"pixels_past_the_end",
     [](std::vector<uint8_t>* s, win::DWORD*) { test_bytes::put32(*s, 10, 0xFFFFFF00u); }},
    {"four_bits", [](std::vector<uint8_t>* s, win::DWORD*) { (*s)[28] = 4; }},
};

class DamagedSkin : public ProgramFixture, public ::testing::WithParamInterface<SkinDamage> {};

TEST_P(DamagedSkin, MeansNoWindow) {
    // The table use_resources(true) gives, with the skin replaced by a damaged copy.
    const bool embedded = platform::embedded_resource_count > 0;
    int count = 0;
    const win::ResourceEntry* base =
        test_sheet::table(platform::embedded_resources, platform::embedded_resource_count, &count,
                          false, !embedded, !embedded);
    std::vector<win::ResourceEntry> table;
    std::vector<uint8_t> skin;
    for (const win::ResourceEntry* e = base; e < base + count; ++e) {
        table.push_back(*e);
        if (win::IS_INTRESOURCE(e->type) || strcasecmp(e->type, "VORNIK") != 0 ||
            e->name != win::MAKEINTRESOURCEA(101))  // the skin, not the pressed pictures
            continue;
        skin.assign(static_cast<const uint8_t*>(e->data),
                    static_cast<const uint8_t*>(e->data) + e->size);
        GetParam().damage(&skin, &table.back().size);
        table.back().data = skin.data();
    }
    ASSERT_FALSE(skin.empty()) << "no skin in the resources";
    platform::set_module_resources(table.data(), int(table.size()));
    run();
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(settings_written());
    EXPECT_TRUE(headless::top_level_windows().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedSkin, ::testing::ValuesIn(SKIN_DAMAGES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A whole game --------------------------------------------------------------------------

// Presses `key` every `every_ms` while `keep_on` holds.
void press_while(int key, uint64_t every_ms, std::function<bool()> keep_on) {
    headless::schedule_in(every_ms, [=] {
        if (!keep_on()) return;
        headless::key_press(key);
        press_while(key, every_ms, keep_on);
    });
}

TEST_F(ProgramFixture, AWholeGameFromTheBannerToTheEnd) {
    struct Seen {
        int banner = -1, cursor = -1, score_before = -1, score_after = -1;
        int continue_box = -1, pointer_on_no = -1, game_over = -1;
        bool fanfare = false, topped_out = false;
        uint64_t game_over_ms = 0, ended_ms = 0;
    } seen;

    at(100, [&] {
        seen.banner = slot(18, 145);
        for (int16_t s : headless::audio_recorded()) seen.fanfare |= s != 0;
        headless::key_press(win::VK_SPACE);  // ends the banner
    });
    at(200, [] {
        EXPECT_EQ(game.game_phase, PHASE_PLAY);
        // A prepared field: four v-shapes along the bottom, the fifth one row up, and a
        // stray panel so that the clear leaves the field not empty.
        for (int col = 0; col < 4; ++col) game.board[9][col].word = 4;
        game.board[8][4].word = 4;
        game.board[5][0].word = 1;
        headless::key_press(win::VK_RIGHT);
    });
    // Taps two steps apart at least: a key seen down in two samples in a row is held, not
    // pressed again.
    at(300, [] { headless::key_press(win::VK_RIGHT); });
    at(400, [] { headless::key_press(win::VK_DOWN); });
    at(500, [&] {
        EXPECT_EQ(game.cursor_col, 4);
        EXPECT_EQ(game.cursor_row, 8);
        seen.cursor = slot(127, 227);  // the lower half of the cursor, under an empty cell
        seen.score_before = shown_score();
        headless::key_press(win::VK_SPACE);  // swap the v-shape down into the line
    });
    at(550, [] { EXPECT_NE(game.swap_phase, 0); });
    at(800, [] {
        EXPECT_TRUE(game.game_flags & FLAG_CLEARING);
        EXPECT_EQ(game.board[9][4].word & (CELL_SHAPE | CELL_LINKED), 4 | CELL_LINKED);
    });
    at(5000, [&] {  // the clear of 120 steps is over
        EXPECT_EQ(game.score, 500);
        seen.score_after = shown_score();
        // Raise rows with NEXT until the field tops out.
        press_while(win::VK_RETURN, 150, [] { return game.game_phase == PHASE_PLAY; });
    });
    // Watch for the continue menu, then answer NO.
    std::function<void()> watch = [&] {
        seen.topped_out |= game.game_phase == PHASE_TOPPED_OUT;
        if (game.game_flags & FLAG_CONTINUE_MENU) {
            seen.continue_box = slot(25, 115);
            headless::key_press(win::VK_DOWN);
            headless::schedule_in(100, [&] {
                seen.pointer_on_no = slot(40, 182);
                headless::key_press(win::VK_SPACE);
            });
            headless::schedule_in(300, [&] {
                seen.game_over = slot(24, 145);
                seen.game_over_ms = headless::now_ms();
            });
            return;
        }
        headless::schedule_in(50, watch);
    };
    at(5000, watch);
    run();
    seen.ended_ms = headless::now_ms();

    EXPECT_EQ(result, 0);
    EXPECT_EQ(seen.banner, START_BANNER);
    EXPECT_TRUE(seen.fanfare);
    EXPECT_EQ(seen.cursor, CURSOR_CELL);
    EXPECT_EQ(seen.score_before, 0);
    EXPECT_EQ(seen.score_after, 500);
    EXPECT_TRUE(seen.topped_out);
    EXPECT_EQ(seen.continue_box, CONTINUE_BOX);
    EXPECT_EQ(seen.pointer_on_no, MENU_POINTER);
    EXPECT_EQ(seen.game_over, GAMEOVER_BANNER);
    // The banner stands about 152 steps of 32 ms, then the program ends by itself.
    EXPECT_GT(seen.ended_ms - seen.game_over_ms, 4000u);
    EXPECT_LT(seen.ended_ms - seen.game_over_ms, 6000u);
    EXPECT_GE(game.high_score, 500);
    EXPECT_NE(settings_text().find("HIGHTSCORE=" + std::to_string(game.high_score) + "\r\n"),
              std::string::npos)
        << settings_text();
}

}  // namespace
