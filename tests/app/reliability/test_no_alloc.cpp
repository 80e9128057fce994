// No allocation while the game runs: the real entry on the headless desktop, played for 10 000
// ticks with their paints after start-up, with every heap allocation of the process counted
// (operator new and the C allocator, see alloc_counter.h). Both counts must stay 0.
//
// A scripted player acts once per tick's worth of time: random presses of the bound keys, or
// random pointer moves and left clicks over the play screen in mouse control; in the continue
// menu it answers YES, so that the program runs the whole time (top-outs, the menu and new
// games included). Its own work (injecting events, scheduling its next turn) is not counted:
// counting pauses while it acts. Right clicks are left out: they go through the popup menu,
// which is loaded for each click and is not play.
//
// The same with the game recorded as it goes: the recording writes from fixed buffers.
//
// To find an allocation that this test reports, run it with VORNIK_ALLOC_TRAP=1 under gdb:
// the first counted allocation stops the program there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>

#include "app/app.h"
#include "app/session.h"
#include "game/game.h"
#include "platform/headless/headless.h"
#include "platform/win/win.h"
#include "platform/windowing/window_internal.h"
#include "render/play_screen.h"
#include "sound/sound.h"
#include "tests/render/test_sheet.h"
#include "tests/support/alloc_counter.h"

namespace {

constexpr long TICKS = 10000;           // ticks counted
constexpr uint64_t START_UP_MS = 1000;  // the program runs this long before counting starts

// The continue menu's YES box, play-screen pixels (its middle).
constexpr int YES_X = 84;
constexpr int YES_Y = 150;

struct ModeCase {
    const char* name;
    int mouse_mode;  // written to vornik.ini before the start
    bool recorded;   // the game is recorded (--record) as it goes
};
void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}

class NoAllocation : public ::testing::TestWithParam<ModeCase> {
   protected:
    std::filesystem::path folder;
    std::filesystem::path old_folder;

    void SetUp() override {
        if (!alloc_counter::available()) GTEST_SKIP() << "allocations are not counted under ASan";
        headless::reset();
        headless::audio_clear();
        play_sound(SOUND_STOP);
        app_active = 0;
        screen_window = nullptr;
        screen_active = 0;
        cursor_shown = 1;

        // The program's resources, with the made-up sheet; without embedded ones, plain
        // stand-ins for the skin and the sounds.
        const bool embedded = platform::embedded_resource_count > 0;
        int count = 0;
        const win::ResourceEntry* table =
            test_sheet::table(platform::embedded_resources, platform::embedded_resource_count,
                              &count, false, !embedded, !embedded);
        platform::set_module_resources(table, count);

        old_folder = std::filesystem::current_path();
        char name[] = "/tmp/vornik-alloc-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        std::filesystem::current_path(folder);
    }

    void TearDown() override {
        alloc_counter::stop();
        if (folder.empty()) return;
        headless::reset();
        platform::set_module_resources(nullptr, 0);
        std::filesystem::current_path(old_folder);
        std::filesystem::remove_all(folder);
    }
};

// The player, one turn per tick's worth of time.
class Player {
   public:
    explicit Player(uint32_t seed) : random_(seed) {}

    void turn() {
        win::RECT r = {};
        win::GetWindowRect(screen_window, &r);
        if (game.mouse_mode) {
            mouse_turn(r.left, r.top);
        } else {
            key_turn();
        }
    }

   private:
    bool chance(int per_mille) { return int(random_() % 1000) < per_mille; }

    void key_turn() {
        static const int KEYS[7] = {win::VK_UP,    win::VK_DOWN,   win::VK_LEFT, win::VK_RIGHT,
                                    win::VK_SPACE, win::VK_RETURN, 'S'};
        static const int DOWN_PER_MILLE[7] = {60, 60, 70, 70, 90, 15, 3};
        if (game.game_flags & FLAG_CONTINUE_MENU) {
            for (int i = 0; i < 7; ++i) release(i, KEYS[i]);
            headless::key_press(game.continue_choice == 1 ? win::VK_UP : win::VK_SPACE);
            return;
        }
        for (int i = 0; i < 7; ++i) {
            const int down =
                KEYS[i] == 'S' && (game.game_flags & FLAG_PAUSED) ? 300 : DOWN_PER_MILLE[i];
            if (held_[i]) {
                if (chance(450)) release(i, KEYS[i]);
            } else if (chance(down)) {
                headless::key_down(KEYS[i]);
                held_[i] = true;
            }
        }
    }

    void release(int i, int key) {
        if (!held_[i]) return;
        headless::key_up(key);
        held_[i] = false;
    }

    void mouse_turn(int left, int top) {
        if (game.game_flags & FLAG_CONTINUE_MENU) {
            headless::click(left + YES_X, top + YES_Y);
            return;
        }
        if (chance(400)) {
            headless::mouse_move(left + int(random_() % SCREEN_WIDTH),
                                 top + int(random_() % SCREEN_HEIGHT));
        }
        if (chance(80)) headless::click(headless::mouse_x(), headless::mouse_y());
        if (chance(3)) headless::key_press('S');  // the pause works in mouse control too
        if ((game.game_flags & FLAG_PAUSED) && chance(300)) headless::key_press('S');
    }

    std::mt19937 random_;
    bool held_[7] = {};
};

// The counter sees what it is there to see: operator new, and the C allocator called directly.
void* volatile kept;  // the allocations below must happen, not be optimised away
TEST(AllocCounter, CountsNewAndMalloc) {
    if (!alloc_counter::available()) GTEST_SKIP() << "allocations are not counted under ASan";
    alloc_counter::reset();
    alloc_counter::start();
    kept = new int(7);
    delete static_cast<int*>(kept);
    kept = std::malloc(24);
    std::free(kept);
    kept = std::calloc(3, 8);
    std::free(kept);
    alloc_counter::stop();
    kept = std::malloc(24);  // not counted
    std::free(kept);
    EXPECT_EQ(alloc_counter::new_calls(), 1);
    EXPECT_EQ(alloc_counter::malloc_calls(), 3);  // new's own malloc, malloc, calloc
}

TEST_P(NoAllocation, TenThousandTicksAndPaintsAfterStartUp) {
    {
        std::ofstream ini("vornik.ini", std::ios::binary);
        ini << "MOUSE=" << GetParam().mouse_mode << "\r\n";
    }
    alloc_counter::trap_on_first(std::getenv("VORNIK_ALLOC_TRAP") != nullptr);
    alloc_counter::reset();

    Player player(4242);
    long turns = 0;
    uint64_t paints_at_start = 0;
    uint64_t paints_at_end = 0;
    int presents_at_start = 0;
    int presents_at_end = 0;
    int32_t phases_seen = 0;  // one bit per phase value met at a turn
    long new_games = 0;
    std::function<void()> step;
    step = [&] {
        alloc_counter::stop();
        win::HWND frame = win::GetParent(screen_window);
        if (turns == 0) {
            paints_at_start = screen_window->paints;
            presents_at_start = headless::last_frame(frame).presents;
        }
        if (turns == TICKS) {
            paints_at_end = screen_window->paints;
            presents_at_end = headless::last_frame(frame).presents;
            headless::close(frame);
            return;  // counting stays off through the shut-down
        }
        phases_seen |= 1 << game.game_phase;
        if (game.game_flags & FLAG_CONTINUE_MENU) ++new_games;
        player.turn();
        headless::audio_clear();  // keeps the recorded stream within what it already holds
        ++turns;
        headless::schedule_in(STEP_INTERVAL_MS, step);
        alloc_counter::start();
    };
    headless::schedule_in(START_UP_MS, step);
    // A program still running long after the last turn is stuck.
    headless::schedule_in(START_UP_MS + (TICKS + 200) * STEP_INTERVAL_MS, [] {
        alloc_counter::stop();
        ADD_FAILURE() << "the program did not end";
        headless::close(nullptr);
    });

    if (GetParam().recorded) {
        ASSERT_TRUE(record_open("game.vrec", stderr));
    }
    start_up();
    const int result = win_main(win::GetModuleHandleA(nullptr), nullptr, nullptr, 0);
    alloc_counter::stop();
    if (GetParam().recorded) {
        FILE* out = std::tmpfile();
        EXPECT_EQ(session_end(out, stderr), 0);
        std::fclose(out);
        EXPECT_GT(std::filesystem::file_size("game.vrec"), 1000u);
    }

    EXPECT_EQ(result, 0);
    ASSERT_EQ(turns, TICKS) << "the game ended before the measurement did";
    // Every tick was painted, and the frames that changed were shown: the count covered the
    // paints and the presents too.
    EXPECT_GE(paints_at_end - paints_at_start, uint64_t(TICKS - 1));
    EXPECT_GT(presents_at_end - presents_at_start, TICKS / 10);
    EXPECT_NE(phases_seen & (1 << PHASE_PLAY), 0);
    EXPECT_NE(phases_seen & (1 << PHASE_TOPPED_OUT), 0) << "the run never topped out";
    EXPECT_GT(new_games, 0) << "the run never reached the continue menu";
    EXPECT_EQ(alloc_counter::new_calls(), 0) << "operator new during play";
    EXPECT_EQ(alloc_counter::malloc_calls(), 0) << "malloc during play";
}

INSTANTIATE_TEST_SUITE_P(Modes, NoAllocation,
                         ::testing::Values(ModeCase{"Keyboard", 0, false},
                                           ModeCase{"Mouse", 1, false},
                                           ModeCase{"KeyboardRecorded", 0, true},
                                           ModeCase{"MouseRecorded", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
