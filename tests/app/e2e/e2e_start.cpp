// Starting the real program: every start plays another game (the random generator is seeded
// from the clock since the machine started); without a display it says so in one line and
// ends at once with status 1, leaving vornik.ini alone; without a sound card it says so in
// one line and plays on, and where sound works it says nothing; without the text library the
// same.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/play_screen.h"
#include "tests/app/e2e/e2e_checks.h"
#include "tests/platform/sdl/xserver.h"

namespace {

using sdltest::Geometry;
using sdltest::Shot;

constexpr int FIELD_X = 15, FIELD_Y = 65, CELL_WIDTH = 28, CELL_HEIGHT = 18;
constexpr int CURSOR_COLUMN = 2;  // where a game's cursor starts

// The play screen's pixels of field row `row`, in the columns `from` to `to`.
std::vector<uint32_t> row_pixels(const std::vector<uint32_t>& screen, int row, int from = 0,
                                 int to = 4) {
    std::vector<uint32_t> out;
    for (int y = FIELD_Y + CELL_HEIGHT * row; y < FIELD_Y + CELL_HEIGHT * (row + 1); ++y)
        for (int x = FIELD_X + CELL_WIDTH * from; x < FIELD_X + CELL_WIDTH * (to + 1); ++x)
            out.push_back(screen[size_t(y) * SCREEN_WIDTH + x]);
    return out;
}

// Row 8 beside the cursor's column, which the cursor may cover.
bool row_8_as(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    return row_pixels(a, 8, 0, CURSOR_COLUMN - 1) == row_pixels(b, 8, 0, CURSOR_COLUMN - 1) &&
           row_pixels(a, 8, CURSOR_COLUMN + 1, 4) == row_pixels(b, 8, CURSOR_COLUMN + 1, 4);
}

class Start : public sdltest::ProgramTest {
   protected:
    // Plays until the first row has risen and stands still, with nothing above it; its
    // pixels. The game is left to itself: no key, the pointer away from the window.
    std::vector<uint32_t> first_row() {
        EXPECT_TRUE(sdltest::xdotool({"mousemove", "790", "690"}));
        const bool playing = wait_for_shot(8000, [](const Shot& s, const Geometry& f) {
            return !e2e::shows(s, f.x, f.y, "start") && !e2e::shows(s, f.x, f.y, "pause");
        });
        EXPECT_TRUE(playing) << "GAME START did not end by itself" << ended();
        const Geometry f = frame();
        const std::vector<uint32_t> empty = e2e::play_screen(shot(), f.x, f.y);
        std::vector<uint32_t> found;
        std::vector<uint32_t> last;
        int still = 0;  // shots in a row with the same field
        const bool risen = sdltest::wait_until(
            12000,
            [&] {
                const Geometry g = frame();
                Shot s;
                if (!sdltest::screenshot(&s)) return false;
                std::vector<uint32_t> screen = e2e::play_screen(s, g.x, g.y);
                // Still for four shots (past the new row's blink), row 8 still empty.
                still = screen == last ? still + 1 : 0;
                last = screen;
                if (!row_8_as(screen, empty)) return false;
                if (row_pixels(screen, 9) == row_pixels(empty, 9)) return false;
                found = row_pixels(screen, 9);
                return still >= 3;
            },
            150);
        EXPECT_TRUE(risen) << "no row rose and stood still";
        return found;
    }
};

TEST_F(Start, EveryStartBuildsOtherRows) {
    // Three starts: the chance that three seeds a few seconds apart build the same first row
    // is below one in a million; the same seed builds it every time.
    std::vector<std::vector<uint32_t>> rows;
    for (int i = 0; i < 3; ++i) {
        start();
        if (HasFatalFailure()) return;
        rows.push_back(first_row());
        program_.kill();
        ASSERT_TRUE(sdltest::window_gone("VORNIK"));
        std::filesystem::remove(folder() / "vornik.ini");
    }
    ASSERT_FALSE(rows[0].empty());
    EXPECT_FALSE(rows[0] == rows[1] && rows[1] == rows[2])
        << "three starts built the same first row";
}

// ---- No display ----------------------------------------------------------------------------

struct NoDisplayCase {
    const char* name;
    const char* display;  // DISPLAY for the program; null: unset; "refused": a server that
                          // refuses it
    const char* reason;   // what the line says after "cannot open the display: "
};

void PrintTo(const NoDisplayCase& c, std::ostream* out) {
    *out << c.name;
}

class NoDisplay : public sdltest::ProgramTest,
                  public ::testing::WithParamInterface<NoDisplayCase> {};

// A display number that no server on this machine answers.
std::string unanswered_display() {
    for (int n = 4321;; ++n) {
        char socket[64], lock[64], name[16];
        std::snprintf(socket, sizeof socket, "/tmp/.X11-unix/X%d", n);
        std::snprintf(lock, sizeof lock, "/tmp/.X%d-lock", n);
        std::snprintf(name, sizeof name, ":%d", n);
        if (access(socket, F_OK) != 0 && access(lock, F_OK) != 0) return name;
    }
}

TEST_P(NoDisplay, OneLineStatusOneAndTheSettingsLeftAlone) {
    const NoDisplayCase& c = GetParam();
    const std::string settings = "UP=87\r\nHIGHTSCORE=1234\r\n";  // not what a save writes
    write_file("vornik.ini", settings);

    std::vector<std::string> env{"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"};
    sdltest::XServer refusing;
    std::string display = c.display ? c.display : "";
    if (display == "refused") {
        // Only clients with this cookie may connect; the program has none.
        const std::string cookies = (folder() / "home" / "cookies").string();
        ASSERT_EQ(sdltest::run({"xauth", "-f", cookies, "add", ":0", ".",
                                "0123456789abcdef0123456789abcdef"})
                      .code,
                  0);
        ASSERT_TRUE(refusing.start("640x480x24", {"-auth", cookies}));
        display = std::string(":").append(std::to_string(refusing.display()));
        env.push_back("XAUTHORITY=" + (folder() / "home" / "none").string());
    } else if (display == "unanswered") {
        display = unanswered_display();
    }
    env.push_back(c.display ? "DISPLAY=" + display : "DISPLAY");

    launch(env);
    if (HasFatalFailure()) return;
    const int status = program_.wait_exit(10000);
    const int64_t took = sdltest::now_ms() - started_ms_;
    std::printf("%s: ended %lld ms after its start\n", c.name, static_cast<long long>(took));
    EXPECT_EQ(status, 1) << file("stderr.txt");

    const std::string expected = std::string("vornik: cannot open the display: ") + c.reason;
    const std::string said = file("stderr.txt");
    EXPECT_EQ(said.rfind(expected, 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(file("vornik.ini"), settings);
    EXPECT_FALSE(std::filesystem::exists(folder() / "config" / "vornik")) << "a settings folder";
}

INSTANTIATE_TEST_SUITE_P(
    Start, NoDisplay,
    ::testing::Values(NoDisplayCase{"Unset", nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
                      NoDisplayCase{"NoServer", "unanswered", "no display server answers"},
                      NoDisplayCase{"Refused", "refused", "Authorization required"}),
    [](const ::testing::TestParamInfo<NoDisplayCase>& info) {
        return std::string(info.param.name);
    });

// ---- Sound -------------------------------------------------------------------------------

// Whether this machine has a sound card that ALSA could open.
bool has_sound_card() {
    const std::string cards = sdltest::read_file("/proc/asound/cards");
    return !cards.empty() && cards.find("no soundcards") == std::string::npos;
}

// A start that could not have everything: the game plays on all the same.
class DegradedStart : public sdltest::ProgramTest {
   protected:
    // GAME START shows, and Enter ends it.
    void expect_the_game_answers() {
        EXPECT_TRUE(wait_for_shot(5000, [](const Shot& s, const Geometry& f) {
            return e2e::shows(s, f.x, f.y, "start");
        }));
        EXPECT_TRUE(sdltest::xdotool({"key", "Return"}));
        EXPECT_TRUE(wait_for_shot(5000, [](const Shot& s, const Geometry& f) {
            return !e2e::shows(s, f.x, f.y, "start");
        })) << "the game does not answer";
    }
};

using Sound = DegradedStart;

TEST_F(Sound, WithoutACardOneLineAndTheGamePlaysOn) {
    if (has_sound_card()) GTEST_SKIP() << "this machine has a sound card";
    start({"SDL_AUDIODRIVER"});  // SDL's own choice, as a player's start
    if (HasFatalFailure()) return;
    const std::string line = "vornik: no audio device; playing without sound\n";
    EXPECT_TRUE(sdltest::wait_until(10000, [&] { return file("stderr.txt") == line; }))
        << file("stderr.txt");
    expect_the_game_answers();
    EXPECT_EQ(program_.terminate(5000), 0);
    EXPECT_EQ(file("stderr.txt"), line);
}

TEST_F(Sound, WhereSoundWorksNothingIsSaid) {
    start();  // SDL's disk driver, which would announce itself
    if (HasFatalFailure()) return;
    std::string detail;
    EXPECT_TRUE(sdltest::wait_until(
        10000, [&] { return e2e::audio_holds((folder() / "audio.raw").string(), 142, &detail); },
        100))
        << "the fanfare did not play: " << detail;
    EXPECT_EQ(program_.terminate(5000), 0);
    EXPECT_EQ(file("stderr.txt"), "");
}

// ---- Text --------------------------------------------------------------------------------

using Text = DegradedStart;

// SDL_ttf is opened at the first text, not at start: when it cannot be (a file that is no
// library stands in for it, first on the library path) the game has started all the same, its
// menu opens without text, one line says why, and the game plays on.
TEST_F(Text, WithoutTheTextLibraryOneLineAndTheGamePlaysOn) {
    std::filesystem::create_directories(folder() / "libs");
    write_file("libs/libSDL2_ttf-2.0.so.0", "not a library\n");
    start({"LD_LIBRARY_PATH=" + (folder() / "libs").string()});
    if (HasFatalFailure()) return;
    open_menu();  // every item of it is text
    if (HasFatalFailure()) return;
    const std::string start_of_line = "vornik: cannot load libSDL2_ttf-2.0.so.0 (";
    EXPECT_TRUE(sdltest::wait_until(5000, [&] { return !file("stderr.txt").empty(); }));
    EXPECT_TRUE(sdltest::xdotool({"key", "Escape"}));  // the menu closes
    expect_the_game_answers();
    EXPECT_EQ(program_.terminate(5000), 0);
    const std::string said = file("stderr.txt");
    EXPECT_EQ(said.rfind(start_of_line, 0), 0u) << said;
    EXPECT_NE(said.find("): dialog texts will not show\n"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
