// The eight sound effects over the one-voice player: their loading in order, the priority
// rule, and the pause through the game.
#include "platform/win/win_mm.h"
#include "tests/game/support.h"

namespace {

using test::SOUND_VALUE;

// The sample most recently pulled by the stream.
int16_t last_sample() {
    const auto& rec = headless::audio_recorded();
    return rec.empty() ? int16_t(-1) : rec.back();
}

class Sounds : public test::CoreTest {
   protected:
    void SetUp() override {
        CoreTest::SetUp();
        test::install_sounds();
        play_sound(SOUND_STOP);
    }
    // The id of the sound heard now, from the stream; -1 for silence.
    static int heard() {
        headless::advance_ms(5);
        const int16_t s = last_sample();
        return s == 0 ? -1 : s - SOUND_VALUE;
    }
    static void wait_out(int id) {
        headless::advance_ms(uint64_t(test::SOUND_SECONDS[id] * 1000) + 10);
    }
};

TEST_F(Sounds, LoadedInOrderAndPlayedById) {
    for (int id = 0; id < SOUND_COUNT; ++id) {
        EXPECT_EQ(play_sound(id, 0, 1), 1) << id;
        EXPECT_EQ(current_sound(), id);
        EXPECT_EQ(heard(), id);
    }
    EXPECT_EQ(play_sound(SOUND_STOP), -1);
    EXPECT_EQ(heard(), -1);
    for (int id : {-2, 8, 100}) EXPECT_EQ(play_sound(id, 0, 1), 0) << id;
    EXPECT_EQ(current_sound(), -1);
}

// A resource that cannot be found ends the loading: it and every later sound stay silent.
TEST_F(Sounds, MissingResourceSilencesTheRestOfTheLoadOrder) {
    test::install_sounds(4);  // the fifth in load order (the clear loop) is missing
    for (int id : {SOUND_MOVE, SOUND_SWAP, SOUND_FANFARE, SOUND_GAME_OVER}) {
        EXPECT_EQ(play_sound(id, 0, 1), 1) << id;
    }
    for (int id : {SOUND_CLEAR, SOUND_DANGER, SOUND_CONTINUE, SOUND_TOPPED_OUT}) {
        play_sound(SOUND_STOP);
        EXPECT_EQ(play_sound(id, 0, 1), 0) << id;
        EXPECT_EQ(current_sound(), -1);
        EXPECT_EQ(heard(), -1);
    }
}

TEST_F(Sounds, MoveRestartsItselfOnlyInKeyboardControl) {
    game.mouse_mode = 0;
    ASSERT_EQ(play_sound(SOUND_MOVE, 0, 20), 1);
    headless::advance_ms(50);
    EXPECT_EQ(play_sound(SOUND_MOVE, 0, 20), 1);  // cuts itself off and starts again
    headless::advance_ms(120);
    EXPECT_TRUE(platform::sound_playing());  // 170 ms in, but restarted at 50

    play_sound(SOUND_STOP);
    game.mouse_mode = 1;
    ASSERT_EQ(play_sound(SOUND_MOVE, 0, 20, game.mouse_mode == 1), 1);
    headless::advance_ms(50);
    EXPECT_EQ(play_sound(SOUND_MOVE, 0, 20, game.mouse_mode == 1), 0);  // dropped
    headless::advance_ms(120);
    EXPECT_FALSE(platform::sound_playing());
}

TEST_F(Sounds, ClicksWaitForTheFanfare) {
    ASSERT_EQ(play_sound(SOUND_FANFARE, 0, 2), 1);
    EXPECT_EQ(play_sound(SOUND_MOVE, 0, 20), 0);
    EXPECT_EQ(play_sound(SOUND_SWAP, 0, 10), 0);
    EXPECT_EQ(heard(), SOUND_FANFARE);
    EXPECT_EQ(current_sound(), SOUND_FANFARE);
    wait_out(SOUND_FANFARE);
    EXPECT_EQ(current_sound(), SOUND_FANFARE);  // the last started, though it has ended
    EXPECT_EQ(play_sound(SOUND_MOVE, 0, 20), 1);
    EXPECT_EQ(heard(), SOUND_MOVE);
}

TEST_F(Sounds, ClearLoopCutsTheDangerLoopWhichComesBackAfterTheStop) {
    start_danger_loop();
    EXPECT_EQ(current_sound(), SOUND_DANGER);
    start_danger_loop();  // refused: the danger loop never restarts itself
    EXPECT_EQ(play_sound(SOUND_DANGER, 1, 6), 0);
    EXPECT_EQ(play_sound(SOUND_MOVE, 0, 20), 0);
    EXPECT_EQ(play_sound(SOUND_SWAP, 0, 10), 0);
    EXPECT_EQ(heard(), SOUND_DANGER);
    EXPECT_EQ(play_sound(SOUND_CLEAR, 1, 5), 1);
    EXPECT_EQ(heard(), SOUND_CLEAR);
    start_danger_loop();  // refused while the clear loops
    EXPECT_EQ(current_sound(), SOUND_CLEAR);
    stop_danger_loop();  // not the current sound: nothing
    EXPECT_EQ(heard(), SOUND_CLEAR);
    headless::advance_ms(5000);
    EXPECT_EQ(heard(), SOUND_CLEAR);
    play_sound(SOUND_STOP);
    start_danger_loop();
    EXPECT_EQ(heard(), SOUND_DANGER);
    stop_danger_loop();
    EXPECT_EQ(current_sound(), -1);
    EXPECT_EQ(heard(), -1);
}

TEST_F(Sounds, ClearStartedDuringAJingleStaysSilent) {
    for (auto [jingle, priority] : {std::pair{SOUND_FANFARE, 1}, std::pair{SOUND_TOPPED_OUT, 2}}) {
        play_sound(SOUND_STOP);
        ASSERT_EQ(play_sound(jingle, 0, priority), 1);
        EXPECT_EQ(play_sound(SOUND_CLEAR, 1, 5), 0);
        EXPECT_EQ(heard(), jingle);
        play_sound(SOUND_STOP);  // the finish of the clear stops the jingle
        EXPECT_EQ(heard(), -1);
    }
}

TEST_F(Sounds, SwapCutsMoveButNotTheOtherWayRound) {
    ASSERT_EQ(play_sound(SOUND_MOVE, 0, 20), 1);
    EXPECT_EQ(play_sound(SOUND_SWAP, 0, 10), 1);
    EXPECT_EQ(play_sound(SOUND_MOVE, 0, 20), 0);
    EXPECT_EQ(heard(), SOUND_SWAP);
    // Equal priority may cut in.
    play_sound(SOUND_STOP);
    ASSERT_EQ(play_sound(SOUND_CONTINUE, 0, 1), 1);
    EXPECT_EQ(play_sound(SOUND_GAME_OVER, 0, 1), 1);
    EXPECT_EQ(heard(), SOUND_GAME_OVER);
}

TEST_F(Sounds, StopWhileNothingPlays) {
    EXPECT_EQ(play_sound(SOUND_STOP), -1);
    EXPECT_EQ(current_sound(), -1);
    EXPECT_EQ(play_sound(SOUND_MOVE, 0, 20), 1);  // the first attempt succeeds
}

// Through the game: the pause silences the clear, and resuming does not bring it back.
TEST_F(Sounds, PauseDuringAClear) {
    test::set_rows(9, {"44444"});
    game.board[0][0].word = 1;
    ticks(1);
    EXPECT_EQ(heard(), SOUND_CLEAR);
    set_pause(true);
    hand_over_sounds();
    EXPECT_EQ(heard(), -1);
    set_pause(false);
    hand_over_sounds();
    ticks(5);
    EXPECT_EQ(heard(), -1);
    EXPECT_EQ(game.clear_step, 1);
}

}  // namespace
