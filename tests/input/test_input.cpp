// The asynchronous key state and the sampling of the bound keys.
#include "input/sample_input.h"
#include "platform/win/win_user.h"
#include "tests/game/support.h"

namespace {

using test::tap;

struct KeyStateCase {
    const char* name;
    std::vector<std::pair<bool, bool>> events;  // (down, repeat) on the key, in order
    uint16_t first, second;                     // two queries after them
};
void PrintTo(const KeyStateCase& c, std::ostream* os) {
    *os << c.name;
}
const KeyStateCase KEY_STATE_CASES[] = {
    {"untouched", {}, 0x0000, 0x0000},
    {"held", {{true, false}}, 0x8001, 0x8000},
    {"tapped", {{true, false}, {false, false}}, 0x0001, 0x0000},
    {"tapped_twice",
     {{true, false}, {false, false}, {true, false}, {false, false}},
     0x0001,
     0x0000},
    {"repeats_are_no_press", {{true, true}, {true, true}}, 0x8000, 0x8000},
    {"released", {{true, false}, {false, false}, {false, false}}, 0x0001, 0x0000},
};
class KeyState : public ::testing::TestWithParam<KeyStateCase> {};

TEST_P(KeyState, DownNowAndPressedSinceTheLastQuery) {
    platform::keys_release_all();
    for (auto [down, repeat] : GetParam().events) platform::key_event('K', down, repeat);
    EXPECT_EQ(uint16_t(win::GetAsyncKeyState('K')), GetParam().first);
    EXPECT_EQ(uint16_t(win::GetAsyncKeyState('K')), GetParam().second);
    EXPECT_EQ(win::GetAsyncKeyState('J'), 0);  // other keys untouched
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyState, ::testing::ValuesIn(KEY_STATE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyStateEdges, ReleaseAllAndCodesOutOfRange) {
    platform::key_event(win::VK_SPACE, true, false);
    platform::key_event(7, true, false);
    platform::keys_release_all();
    EXPECT_EQ(win::GetAsyncKeyState(win::VK_SPACE), 0);
    EXPECT_EQ(win::GetAsyncKeyState(7), 0);
    for (int code : {-1, 256, 300, 65535}) {
        platform::key_event(code, true, false);  // ignored
        EXPECT_EQ(win::GetAsyncKeyState(code), 0) << code;
    }
    platform::key_event(255, true, false);
    EXPECT_EQ(uint16_t(win::GetAsyncKeyState(255)), 0x8001);
    platform::key_event(0, true, false);
    EXPECT_EQ(uint16_t(win::GetAsyncKeyState(0)), 0x8001);
    platform::keys_release_all();
}

using Sampling = test::CoreTest;

TEST_F(Sampling, BoundKeysBecomeInputBits) {
    const struct {
        int key;
        int32_t bit;
    } bindings[] = {{win::VK_UP, INPUT_UP},
                    {win::VK_DOWN, INPUT_DOWN},
                    {win::VK_LEFT, INPUT_LEFT},
                    {win::VK_RIGHT, INPUT_RIGHT},
                    {win::VK_SPACE, INPUT_ROTATE},
                    {win::VK_RETURN, INPUT_NEXT},
                    {'S', INPUT_PAUSE}};
    for (const auto& b : bindings) {
        tap(b.key);
        sample_input();
        EXPECT_EQ(game.input_pressed, b.bit) << b.key;
        EXPECT_EQ(game.input_held, b.bit);
        sample_input();  // released: all words empty
        EXPECT_EQ(game.input_held | game.input_pressed | game.input_previous, 0);
    }
}

TEST_F(Sampling, HeldKeyPressesOnceAndAgainAfterRelease) {
    platform::key_event(win::VK_LEFT, true, false);
    sample_input();
    EXPECT_EQ(game.input_pressed, INPUT_LEFT);
    for (int i = 0; i < 5; ++i) {
        platform::key_event(win::VK_LEFT, true, true);  // auto-repeat
        sample_input();
        EXPECT_EQ(game.input_pressed, 0);
        EXPECT_EQ(game.input_held, INPUT_LEFT);
        EXPECT_EQ(game.input_previous, INPUT_LEFT);
    }
    // A second key while the first is held: only it is new.
    platform::key_event(win::VK_UP, true, false);
    sample_input();
    EXPECT_EQ(game.input_pressed, INPUT_UP);
    EXPECT_EQ(game.input_held, INPUT_LEFT | INPUT_UP);
    platform::key_event(win::VK_UP, false, false);
    platform::key_event(win::VK_LEFT, false, false);
    sample_input();
    EXPECT_EQ(game.input_previous, 0);
    platform::key_event(win::VK_LEFT, true, false);
    sample_input();
    EXPECT_EQ(game.input_pressed, INPUT_LEFT);
}

// A tap between two samples is one press, whatever the sample sees of the key afterwards.
TEST_F(Sampling, TapBetweenSamplesIsOnePress) {
    tap(win::VK_SPACE);
    tap(win::VK_RETURN);
    sample_input();
    EXPECT_EQ(game.input_pressed, INPUT_ROTATE | INPUT_NEXT);
    sample_input();
    EXPECT_EQ(game.input_pressed, 0);
    // Released keys leave nothing behind; a key still held in the sample before is no press.
    tap(win::VK_SPACE);
    sample_input();
    tap(win::VK_SPACE);
    sample_input();
    EXPECT_EQ(game.input_pressed, 0);
    EXPECT_EQ(game.input_held, INPUT_ROTATE);
}

// The device's drawn buttons sample as keys: held, one press; pressed and let go between two
// samples, still one press; a box's end leaves one still held as held, no new press.
TEST_F(Sampling, DrawnButtonsAreSampledAsKeys) {
    press_device_button(INPUT_LEFT);
    sample_input();
    EXPECT_EQ(game.input_pressed, INPUT_LEFT);
    sample_input();
    EXPECT_EQ(game.input_pressed, 0);
    EXPECT_EQ(game.input_held, INPUT_LEFT);
    release_device_buttons();
    sample_input();
    EXPECT_EQ(game.input_held, 0);

    press_device_button(INPUT_ROTATE);  // shorter than a step
    release_device_buttons();
    sample_input();
    EXPECT_EQ(game.input_pressed, INPUT_ROTATE);
    sample_input();
    EXPECT_EQ(game.input_held | game.input_pressed, 0);

    press_device_button(INPUT_NEXT);
    forget_key_presses();
    sample_input();
    EXPECT_EQ(game.input_pressed, 0);
    EXPECT_EQ(game.input_held, INPUT_NEXT);
    release_device_buttons();
    sample_input();
}

TEST_F(Sampling, RebindingTakesEffectAtTheNextSample) {
    game.key_rotate = 'X';
    tap(win::VK_SPACE);
    sample_input();
    EXPECT_EQ(game.input_pressed, 0);
    tap('X');
    sample_input();
    EXPECT_EQ(game.input_pressed, INPUT_ROTATE);
    game.key_next = 0x1234;  // a code no key reaches
    sample_input();
    EXPECT_EQ(game.input_held, 0);
}

// Two bindings on one key: the first poll takes the press; the key counts for both while down.
TEST_F(Sampling, SameKeyBoundTwice) {
    game.key_up = 'Z';
    game.key_pause = 'Z';
    tap('Z');
    sample_input();
    EXPECT_EQ(game.input_pressed, INPUT_UP);
    sample_input();
    platform::key_event('Z', true, false);
    sample_input();
    EXPECT_EQ(game.input_pressed, INPUT_UP | INPUT_PAUSE);
    platform::keys_release_all();
}

}  // namespace
