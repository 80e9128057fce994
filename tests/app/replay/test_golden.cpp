// The golden games: whole games recorded by the scripted player (clears, a top-out answered
// YES, another answered NO, game over; in keyboard and in mouse control), committed with the
// final line their recording printed. Replaying each must print that line: a change to a rule
// shows as a changed hash, and the replay names the checkpoint where it first parts.
//
// To make them again after a deliberate change of the rules:
//   VORNIK_GOLDEN_OUT=tests/app/replay/golden build/tests/app/replay/test_replay
//       --gtest_also_run_disabled_tests --gtest_filter='*MakeGolden*'
// (one command line).
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/app/replay/replay_fixture.h"

namespace replay_test {
namespace {

struct GoldenGame {
    const char* name;
    PlayerPlan plan;
};
void PrintTo(const GoldenGame& g, std::ostream* os) {
    *os << g.name;
}

const GoldenGame GOLDEN_GAMES[] = {
    {"keyboard", PlayerPlan{false, 2, 21}},
    {"keyboard_three_clears", PlayerPlan{false, 3, 23}},
    {"mouse", PlayerPlan{true, 2, 22}},
};

std::string golden_path(const std::string& folder, const GoldenGame& g, const char* ending) {
    return folder + "/" + g.name + ending;
}

class Golden : public ReplayProgram, public ::testing::WithParamInterface<GoldenGame> {};

TEST_P(Golden, ReplaysToItsLine) {
    const GoldenGame& g = GetParam();
    std::ifstream in(golden_path(VORNIK_GOLDEN_DIR, g, ".line"));
    std::string expected;
    std::getline(in, expected);
    ASSERT_FALSE(expected.empty()) << "no golden line for " << g.name;
    ASSERT_TRUE(run_session(false, golden_path(VORNIK_GOLDEN_DIR, g, ".vrec"))) << errors;
    EXPECT_EQ(line, expected + "\n") << errors;
    EXPECT_EQ(status, 0) << errors;
    EXPECT_FALSE(settings_written());
}

INSTANTIATE_TEST_SUITE_P(Games, Golden, ::testing::ValuesIn(GOLDEN_GAMES),
                         [](const auto& info) { return std::string(info.param.name); });

// Writes the golden games (see the top of this file); not run otherwise.
class MakeGolden : public ReplayProgram, public ::testing::WithParamInterface<GoldenGame> {};

TEST_P(MakeGolden, DISABLED_Record) {
    const char* out = std::getenv("VORNIK_GOLDEN_OUT");
    ASSERT_NE(out, nullptr) << "set VORNIK_GOLDEN_OUT to the folder of the golden games";
    const GoldenGame& g = GetParam();
    record_game(golden_path(out, g, ".vrec"), g.plan);
    ASSERT_EQ(status, 0) << errors;
    EXPECT_GE(player_log().clears, g.plan.clears_per_game);
    EXPECT_EQ(player_log().continues, 2);
    EXPECT_EQ(line.find("score=0 "), std::string::npos) << line;
    std::ofstream(golden_path(out, g, ".line")) << line;
}

INSTANTIATE_TEST_SUITE_P(Games, MakeGolden, ::testing::ValuesIn(GOLDEN_GAMES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace replay_test
