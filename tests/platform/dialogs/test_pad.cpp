// Game pads in the layer: the reads and the stick's dead zone, and a pad in the modal loops of
// dialogs, key capture boxes and popup menus (the D-pad moves, the south button presses, the
// east button is Esc), read every 32 ms while a pad is attached and never without one.
#include "platform/own/pads.h"
#include "tests/platform/dialogs/layer_fixture.h"

namespace dialog_test {
namespace {

using namespace win;
using platform::PAD_DOWN;
using platform::PAD_EAST;
using platform::PAD_LEFT;
using platform::PAD_RIGHT;
using platform::PAD_SOUTH;
using platform::PAD_START;
using platform::PAD_UP;

constexpr int PAD = 7;  // the test's pad

// Held long enough for a read every 32 ms to see it.
constexpr uint64_t HOLD_MS = 40;

class PadTest : public DialogTest {
   protected:
    // A pad plugged in and read once, as the game step before the box would.
    void attach() {
        headless::pad_connect(PAD);
        platform::read_pads();
    }
    // The buttons pressed at `at_ms` and released HOLD_MS later, then a pause as long.
    static uint64_t tap(uint32_t bits, uint64_t at_ms) {
        after(at_ms, [bits] { headless::pad_press(PAD, bits); });
        after(at_ms + HOLD_MS, [bits] { headless::pad_release(PAD, bits); });
        return at_ms + 2 * HOLD_MS;
    }
    static HWND focus() { return GetFocus(); }
    // A box that the pad failed to close is closed at `at_ms`, so that the test fails instead
    // of waiting for ever (an attached pad keeps the loop reading, so it never stalls).
    static void close_by(uint64_t at_ms) {
        after(at_ms, [] {
            HWND box = FindWindowA(platform::DIALOG_CLASS, nullptr);
            if (box) PostMessageA(box, WM_CLOSE, 0, 0);
        });
    }
};

TEST_F(PadTest, ReadsGiveHeldAndNewlyPressedButtonsOfAllPads) {
    EXPECT_FALSE(platform::read_pads().attached);
    headless::pad_connect(1);
    headless::pad_connect(2);
    headless::pad_press(1, PAD_SOUTH);
    platform::PadInput in = platform::read_pads();
    EXPECT_TRUE(in.attached);
    EXPECT_EQ(in.held, PAD_SOUTH);
    EXPECT_EQ(in.pressed, PAD_SOUTH);
    headless::pad_press(2, PAD_START);
    in = platform::read_pads();
    EXPECT_EQ(in.held, PAD_SOUTH | PAD_START);
    EXPECT_EQ(in.pressed, PAD_START);  // the south button is held, no new press
    EXPECT_EQ(platform::last_pads().held, in.held);

    // A pad gone in the middle of a press leaves nothing held.
    headless::pad_disconnect(1);
    in = platform::read_pads();
    EXPECT_EQ(in.held, PAD_START);
    headless::pad_disconnect(2);
    in = platform::read_pads();
    EXPECT_EQ(in.held, 0u);
    EXPECT_FALSE(in.attached);
    // Plugged in again with the button down: a new press.
    headless::pad_connect(1);
    headless::pad_press(1, PAD_SOUTH);
    EXPECT_EQ(platform::read_pads().pressed, PAD_SOUTH);
}

TEST_F(PadTest, TheStickCountsPastItsDeadZoneAlongItsMainAxisOnly) {
    headless::pad_connect(PAD);
    const struct {
        int x, y;
        uint32_t held;  // starting from the centre
    } cases[] = {
        {0, 0, 0},
        {8000, -8000, 0},  // resting off centre
        {16000, 0, 0},     // just short of the threshold
        {20000, 0, PAD_RIGHT},
        {-20000, 0, PAD_LEFT},
        {0, -20000, PAD_UP},  // y grows downwards
        {0, 32767, PAD_DOWN},
        {-32768, 0, PAD_LEFT},
        {20000, 19000, PAD_RIGHT},  // diagonal: the greater axis
        {19000, -20000, PAD_UP},
        {20000, 20000, PAD_RIGHT | PAD_DOWN},  // exactly between: both
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stick " << c.x << ", " << c.y);
        headless::pad_stick(PAD, 0, 0);
        platform::read_pads();
        headless::pad_stick(PAD, c.x, c.y);
        EXPECT_EQ(platform::read_pads().held, c.held);
    }

    // Once taken, a direction holds until the stick comes back near the centre: wavering at
    // the edge gives one press, not many.
    headless::pad_stick(PAD, 0, 0);
    platform::read_pads();
    int presses = 0;
    for (int x : {20000, 12000, 17000, 10000, 18000, 9000, 30000}) {
        headless::pad_stick(PAD, x, 0);
        if (platform::read_pads().pressed & PAD_RIGHT) ++presses;
    }
    EXPECT_EQ(presses, 1);
    headless::pad_stick(PAD, 5000, 0);
    EXPECT_EQ(platform::read_pads().held, 0u);
    headless::pad_stick(PAD, 20000, 0);
    EXPECT_EQ(platform::read_pads().pressed, PAD_RIGHT);
    // A pad unplugged with its stick pushed, and plugged in again centred: nothing held.
    headless::pad_disconnect(PAD);
    platform::read_pads();
    headless::pad_connect(PAD);
    headless::pad_stick(PAD, 10000, 0);  // past the release point, short of the press point
    EXPECT_EQ(platform::read_pads().held, 0u);
}

TEST_F(PadTest, DpadMovesTheFocusSouthPressesEastCancels) {
    attach();
    // The focus, by id, after each move.
    static std::vector<int> seen;
    seen.clear();
    const auto note = [](uint64_t at) { after(at, [] { seen.push_back(GetDlgCtrlID(focus())); }); };
    uint64_t at = 10;
    for (uint32_t move : {PAD_RIGHT, PAD_RIGHT, PAD_LEFT}) note(at = tap(move, at));
    at = tap(PAD_SOUTH, at);        // presses Two
    note(at = tap(PAD_LEFT, at));   // OK
    note(at = tap(PAD_UP, at));     // radio A stands over OK
    at = tap(PAD_SOUTH, at);        // checks A
    note(at = tap(PAD_RIGHT, at));  // B: the focus only, no check
    note(at = tap(PAD_DOWN, at));   // Two stands under B
    at = tap(PAD_EAST, at);         // Esc: IDCANCEL, which this box ignores
    // The stick moves as the D-pad does.
    after(at, [] { headless::pad_stick(PAD, -30000, 0); });
    after(at + HOLD_MS, [] { headless::pad_stick(PAD, 0, 0); });
    note(at += 2 * HOLD_MS);
    bool a_checked = false, b_checked = true;
    after(at, [&] {
        a_checked = SendMessageA(item(ID_RADIO_A), BM_GETCHECK, 0, 0) == BST_CHECKED;
        b_checked = SendMessageA(item(ID_RADIO_B), BM_GETCHECK, 0, 0) == BST_CHECKED;
    });
    tap(PAD_SOUTH, at + 1);  // the focused OK closes the box
    close_by(at + 1000);
    EXPECT_EQ(run("TEST"), 7);
    EXPECT_EQ(seen, (std::vector<int>{ID_TWO, ID_THREE, ID_TWO, IDOK, ID_RADIO_A, ID_RADIO_B,
                                      ID_TWO, IDOK}));
    EXPECT_TRUE(a_checked);
    EXPECT_FALSE(b_checked);
    EXPECT_EQ(commands(), (std::vector<int>{ID_TWO, ID_RADIO_A, IDCANCEL, IDOK}));
}

TEST_F(PadTest, ABoxReadsAnAttachedPadEveryStepAndNoPadNever) {
    // No pad: the box sleeps until its input comes, reading nothing.
    int reads_before = headless::pad_reads();
    after(1000, [] { headless::key_press(VK_RETURN); });
    EXPECT_EQ(run("TEST"), 7);
    EXPECT_EQ(headless::pad_reads(), reads_before);

    // A pad: about one read per 32 ms, and a pad gone ends the reading.
    attach();
    reads_before = headless::pad_reads();
    int reads_in_second = 0;
    after(1000, [&] { reads_in_second = headless::pad_reads() - reads_before; });
    after(1001, [] { headless::pad_disconnect(PAD); });
    int reads_at_gone = 0;
    after(1100, [&] { reads_at_gone = headless::pad_reads(); });
    after(2100, [] { headless::key_press(VK_RETURN); });
    got.clear();
    EXPECT_EQ(run("TEST"), 7);
    EXPECT_GE(reads_in_second, 30);
    EXPECT_LE(reads_in_second, 32);
    EXPECT_EQ(headless::pad_reads(), reads_at_gone);
}

TEST_F(PadTest, ACaptureBoxTakesOnlyTheEastButtonAsItsEsc) {
    attach();
    static std::vector<WPARAM> hooked;
    static HHOOK hook;
    hooked.clear();
    handler = [](HWND box, UINT message, WPARAM, LPARAM) {
        if (message == WM_INITDIALOG) {
            hook = SetWindowsHookExA(
                WH_KEYBOARD,
                [](int, WPARAM key, LPARAM) -> LRESULT {
                    hooked.push_back(key);
                    return 1;
                },
                nullptr, GetCurrentThreadId());
            (void)box;
        }
        return false;
    };
    uint64_t at = 10;
    for (uint32_t bits : {PAD_SOUTH, PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT, PAD_START})
        at = tap(bits, at);
    size_t before_east = 99;
    after(at, [&] { before_east = hooked.size(); });
    at = tap(PAD_EAST, at);
    after(at, [] {
        UnhookWindowsHookEx(hook);
        PostMessageA(dialog(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(run("BARE"), 7);
    EXPECT_EQ(before_east, 0u);
    EXPECT_EQ(hooked, (std::vector<WPARAM>{VK_ESCAPE}));
    EXPECT_TRUE(commands().empty());  // nothing reached the box but through the hook
}

class PadMenuTest : public PadTest {
   protected:
    HMENU bar = nullptr;
    void SetUp() override {
        PadTest::SetUp();
        bar = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(MENU_ID));
        ASSERT_NE(bar, nullptr);
    }
    void TearDown() override {
        if (bar) DestroyMenu(bar);
        PadTest::TearDown();
    }
    std::vector<int> track() {
        layer_test::logged.clear();
        after(3000, [] {  // a menu that the pad failed to close
            if (FindWindowA(platform::MENU_CLASS, nullptr)) headless::key_press(VK_ESCAPE);
        });
        EXPECT_TRUE(
            TrackPopupMenu(GetSubMenu(bar, 0), TPM_RIGHTBUTTON, 150, 120, 0, owner, nullptr));
        pump();
        std::vector<int> ids;
        for (const layer_test::Logged& l : layer_test::logged) {
            if (l.window == owner && l.message == WM_COMMAND) ids.push_back(LOWORD(l.wparam));
        }
        return ids;
    }
};

TEST_F(PadMenuTest, DpadMovesTheHighlightSouthChoosesEastCancels) {
    attach();
    // Nothing highlighted yet: the south button chooses nothing; down, down skips the
    // separator; up goes back; the south button chooses.
    uint64_t at = tap(PAD_SOUTH, 10);
    at = tap(PAD_DOWN, at);
    at = tap(PAD_DOWN, at);
    at = tap(PAD_DOWN, at);
    at = tap(PAD_UP, at);
    std::string lit;
    after(at, [&] {
        lit = headless::read_text(FindWindowA(platform::MENU_CLASS, nullptr),
                                  platform::RGB_SELECTED_TEXT);
    });
    tap(PAD_SOUTH, at + 1);
    EXPECT_EQ(track(), (std::vector<int>{ITEM_SECOND}));
    EXPECT_EQ(lit, "Second");

    at = tap(PAD_EAST, tap(PAD_DOWN, 10));
    bool open_after_east = false;  // runs only while the menu still waits
    after(at, [&] { open_after_east = FindWindowA(platform::MENU_CLASS, nullptr) != nullptr; });
    EXPECT_TRUE(track().empty());
    EXPECT_FALSE(open_after_east);
}

}  // namespace
}  // namespace dialog_test
