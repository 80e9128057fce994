// The range checker itself: a fresh record passes, and every kind of fault it is there to
// catch is caught (a checker that never fires would make the soak worthless).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "game/game.h"
#include "settings/settings.h"
#include "tests/app/reliability/record_check.h"

namespace {

GameState fresh_record() {
    game = GameState{};
    new_game_reset();
    default_settings();
    return game;
}

TEST(RecordCheck, FreshGamePasses) {
    EXPECT_EQ(record_check::first_fault(fresh_record()), "");
}

// Every shift of the field moves swap_row up, a swap under way or not: between swaps it may
// lie far above the field; in a swap it is -1 at the least.
TEST(RecordCheck, SwapRowBetweenSwapsMayLieAboveTheField) {
    GameState g = fresh_record();
    g.swap_row = -40;
    EXPECT_EQ(record_check::first_fault(g), "");
    g.swap_phase = 30;
    g.swap_row = -1;
    EXPECT_EQ(record_check::first_fault(g), "");
}

// Both ends of every interval pass; one beyond either end is reported by name.
TEST(RecordCheck, EveryScalarRangeHoldsAtItsEndsAndFailsBeyond) {
    for (int i = 0; i < record_check::scalar_field_count(); ++i) {
        const record_check::ScalarRange& range = record_check::scalar_range(i);
        SCOPED_TRACE(range.name);
        GameState g = fresh_record();
        g.*range.field = range.low;
        EXPECT_EQ(record_check::first_fault(g), "");
        g.*range.field = range.high;
        EXPECT_EQ(record_check::first_fault(g), "");
        g.*range.field = range.low - 1;
        EXPECT_NE(record_check::first_fault(g).find(range.name), std::string::npos);
        if (range.high < INT32_MAX) {
            g.*range.field = range.high + 1;
            EXPECT_NE(record_check::first_fault(g).find(range.name), std::string::npos);
        }
    }
}

struct FaultCase {
    const char* name;
    std::function<void(GameState&)> spoil;
    const char* reported;  // a piece of the expected report
};
void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class RecordFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(RecordFaults, AreReported) {
    GameState g = fresh_record();
    GetParam().spoil(g);
    EXPECT_NE(record_check::first_fault(g).find(GetParam().reported), std::string::npos)
        << record_check::first_fault(g);
}

const FaultCase FAULTS[] = {
    {"UndefinedCellBit", [](GameState& g) { g.board[3][2].word = 1 | 0x0010; },
     "board cell word[17]"},
    {"ShapeFive", [](GameState& g) { g.board[9][4].word = 5; }, "board cell word[49]"},
    {"IncomingUndefinedBit", [](GameState& g) { g.incoming[1].word = CELL_INCOMING | 0x10000; },
     "incoming cell word[1]"},
    {"PendingWithoutLink",
     [](GameState& g) {
         g.board[0][0] = Cell{2, 3};
     },
     "pending without CELL_LINKED"},
    {"PendingWithMarks",
     [](GameState& g) {
         g.board[0][0] = Cell{2 | CELL_LINKED, 3 | CELL_FRESH};
     },
     "cell pending"},
    {"LinkWorkCornerBits", [](GameState& g) { g.link_work[7] = 16; }, "link_work[7]"},
    {"LinkBaseIncomingRow", [](GameState& g) { g.link_base[52] = 1; }, "link_base[52]"},
    {"SwapPhaseOffStep", [](GameState& g) { g.swap_phase = 45; }, "swap_phase"},
    {"SwapPhaseBeyond", [](GameState& g) { g.swap_phase = 180; }, "swap_phase"},
    {"RiseScroll", [](GameState& g) { g.rise_scroll = 6; }, "rise_scroll"},
    {"RiseSlide", [](GameState& g) { g.rise_slide = 128; }, "rise_slide"},
    {"CarriedPanel", [](GameState& g) { g.swap_lower = 0x100; }, "swap_lower"},
    {"UndefinedFlag", [](GameState& g) { g.game_flags |= 0x0400; }, "game_flags"},
    {"UndefinedInputBit", [](GameState& g) { g.input_pressed = INPUT_UP | 0x10; }, "input_pressed"},
    {"Phase", [](GameState& g) { g.game_phase = 3; }, "game_phase"},
    {"SwapRowAboveTheFieldInASwap",
     [](GameState& g) {
         g.swap_phase = 60;
         g.swap_row = -2;
     },
     "swap_row"},
    {"SwapRowBelowTheCursorRows", [](GameState& g) { g.swap_row = 9; }, "swap_row"},
};

INSTANTIATE_TEST_SUITE_P(All, RecordFaults, ::testing::ValuesIn(FAULTS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
