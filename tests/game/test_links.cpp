// The link search: which panels a search links, and the flags it leaves.
#include "support.h"

namespace {

using test::board_text;
using test::count_linked;
using test::set_rows;

struct LinkCase {
    const char* name;
    int first_row;
    std::vector<std::string> rows;      // the set-up, from first_row down
    std::vector<std::string> expected;  // the same rows after one search ('L' = linked)
    bool new_link;                      // FLAG_NEW_LINK after the search
};
void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

const LinkCase LINK_CASES[] = {
    {"straight_line", 5, {"44444"}, {"4L4L4L4L4L"}, true},
    {"zigzag", 5, {"12121"}, {"1L2L1L2L1L"}, true},
    {"four_in_a_row", 9, {"4444."}, {"4444."}, false},
    {"bottom_edge", 9, {"33333"}, {"3L3L3L3L3L"}, true},
    {"dead_end_branch", 4, {".1...", "44444"}, {".1...", "4L4L4L4L4L"}, true},
    {"loop_on_a_line", 4, {"..3..", "44444"}, {"..3L..", "4L4L4L4L4L"}, true},
    {"joins_a_linked_line", 6, {"42...", "4L4L4L4L4L"}, {"4L2L...", "4L4L4L4L4L"}, true},
    {"branch_to_right_edge", 6, {"....1", "4L4L4L4L4L"}, {"....1L", "4L4L4L4L4L"}, true},
    {"fresh_panel_breaks_line", 5, {"444F44"}, {"44444"}, false},
    {"fresh_start_panel", 5, {"4F4444"}, {"44444"}, false},
    // Climbing, broken, several and backward chains.
    {"climbing_diagonal",
     5,
     {"....1", "...1.", "..1..", ".1...", "1...."},
     {"....1L", "...1L.", "..1L..", ".1L...", "1L...."},
     true},
    {"corners_do_not_meet", 5, {"44344"}, {"44344"}, false},
    {"last_panel_misses_the_edge_point", 9, {"44443"}, {"44443"}, false},
    {"two_lines", 2, {"44444", ".....", "12121"}, {"4L4L4L4L4L", ".....", "1L2L1L2L1L"}, true},
    {"linked_line_alone", 5, {"4L4L4L4L4L"}, {"4L4L4L4L4L"}, false},
    {"no_panel_in_column_0", 5, {".4444"}, {".4444"}, false},
    // (5,3) '\' goes down to the point (4,6), (6,4) '\' on to the edge.
    {"steps_down_a_row", 5, {"4442.", "....2"}, {"4L4L4L2L.", "....2L"}, true},
    // (6,1) '/' is entered through its right corner and leads back left, then down a row.
    {"steps_back_left", 5, {"42...", ".1...", ".4444"}, {"4L2L...", ".1L...", ".4L4L4L4L"}, true},
};

class LinkSearch : public test::CoreTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkSearch, LinksExactlyTheChain) {
    const LinkCase& c = GetParam();
    set_rows(c.first_row, c.rows);
    find_links();
    const auto text = board_text();
    for (size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_EQ(text[c.first_row + i], c.expected[i]) << "row " << c.first_row + i;
    }
    int expected_linked = 0;
    for (const auto& row : c.expected)
        for (char ch : row) expected_linked += ch == 'L';
    EXPECT_EQ(count_linked(), expected_linked);
    EXPECT_EQ((game.game_flags & FLAG_NEW_LINK) != 0, c.new_link);
    EXPECT_EQ((game.game_flags & FLAG_CLEARING) != 0, expected_linked > 0);
    EXPECT_EQ((game.game_flags & FLAG_POPUP) != 0, c.new_link);
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkSearch, ::testing::ValuesIn(LINK_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

using LinkSearchSteps = test::CoreTest;

// A panel that closes a loop with panels linked in the same search is linked one tick later.
TEST_F(LinkSearchSteps, LoopClosedBySameSearchLinksNextTick) {
    set_rows(3, {"1212.", "...1.", "33142", ".4..."});
    find_links();
    EXPECT_EQ(count_linked(), 10);
    EXPECT_EQ(board_text()[6], ".4...");
    EXPECT_EQ(board_text()[3], "1L2L1L2L.");
    EXPECT_EQ(board_text()[4], "...1L.");
    EXPECT_NE(game.game_flags & FLAG_NEW_LINK, 0);

    find_links();
    EXPECT_EQ(count_linked(), 11);
    EXPECT_EQ(board_text()[6], ".4L...");
    EXPECT_NE(game.game_flags & FLAG_NEW_LINK, 0);

    find_links();  // nothing more to link
    EXPECT_EQ(count_linked(), 11);
    EXPECT_EQ(game.game_flags & FLAG_NEW_LINK, 0);
    EXPECT_NE(game.game_flags & FLAG_CLEARING, 0);
}

// The first walk of a straight line reports a new connection, so the row is walked again; the
// last walk links nothing new and is what search_row returns.
TEST_F(LinkSearchSteps, SearchRowRepeatsUntilNothingNew) {
    set_rows(5, {"44444"});
    for (int i = 0; i < LINK_CELLS; ++i) game.link_base[i] = 0;
    for (int c = 0; c < FIELD_COLS; ++c) game.link_base[5 * FIELD_COLS + c] = CORNER_TL | CORNER_TR;

    for (int i = 0; i < LINK_CELLS; ++i) game.link_work[i] = game.link_base[i];
    game.link_work[25] &= ~CORNER_TL;
    EXPECT_EQ(walk_cell(5, 0), WALK_CONNECTED | WALK_NEW_CONNECTION);
    EXPECT_EQ(count_linked(), 5);

    EXPECT_EQ(search_row(5), WALK_CONNECTED);  // every panel is linked now
    set_rows(5, {"4444."});                    // unlinked again, with nothing at the right edge
    game.link_base[5 * FIELD_COLS + 4] = 0;
    EXPECT_EQ(search_row(5), 0);
    EXPECT_EQ(count_linked(), 0);
}

// Fresh and incoming panels are left out; the incoming row is never entered.
TEST_F(LinkSearchSteps, IncomingCellsTakeNoPart) {
    set_rows(9, {"4444."});
    game.incoming[4].word = 4;  // below the field: not part of the search
    find_links();
    EXPECT_EQ(count_linked(), 0);

    set_rows(9, {"44444"});
    game.board[9][3].word |= CELL_INCOMING;
    find_links();
    EXPECT_EQ(count_linked(), 0);
    game.board[9][3].word &= ~CELL_INCOMING;
    find_links();
    EXPECT_EQ(count_linked(), 5);
}

// Every search while a line stands sets FLAG_CLEARING again; only new panels set NEW_LINK and
// revalue the popup from the total.
TEST_F(LinkSearchSteps, GrowingLineRevaluesFromTotal) {
    set_rows(6, {".....", "44444"});
    game.cursor_col = 1;
    game.cursor_row = 3;
    find_links();
    EXPECT_EQ(game.popup_value, 500);
    EXPECT_EQ(game.popup_col, 1);
    EXPECT_EQ(game.popup_row, 3);

    game.game_flags &= ~(FLAG_CLEARING | FLAG_POPUP);
    game.popup_value = 0;
    find_links();  // nothing new
    EXPECT_NE(game.game_flags & FLAG_CLEARING, 0);
    EXPECT_EQ(game.game_flags & (FLAG_NEW_LINK | FLAG_POPUP), 0);
    EXPECT_EQ(game.popup_value, 0);

    set_rows(6, {"42..."});  // joins the linked line: 7 in all
    game.cursor_col = 4;
    game.cursor_row = 0;
    find_links();
    EXPECT_EQ(count_linked(), 7);
    EXPECT_EQ(game.popup_value, 7 * 3 * 100);
    EXPECT_EQ(game.popup_col, 4);
    EXPECT_EQ(game.popup_row, 0);
}

struct PointsCase {
    int linked;
    int32_t points;
};
void PrintTo(const PointsCase& c, std::ostream* os) {
    *os << c.linked << " linked";
}
class ClearPoints : public test::CoreTest, public ::testing::WithParamInterface<PointsCase> {};

TEST_P(ClearPoints, PayForTheLinkedTotal) {
    for (int i = 0; i < GetParam().linked; ++i) {
        game.board[i / FIELD_COLS][i % FIELD_COLS].word = 4 | CELL_LINKED;
    }
    game.popup_timer = 33;
    game.popup_rise = 7;
    clear_points();
    EXPECT_EQ(game.popup_value, GetParam().points);
    EXPECT_NE(game.game_flags & FLAG_POPUP, 0);
    EXPECT_EQ(game.popup_timer, 33);  // untouched here
    EXPECT_EQ(game.popup_rise, 7);
}

INSTANTIATE_TEST_SUITE_P(Table, ClearPoints,
                         ::testing::Values(PointsCase{5, 500}, PointsCase{6, 1200},
                                           PointsCase{7, 2100}, PointsCase{8, 3200},
                                           PointsCase{9, 4500}, PointsCase{10, 6000},
                                           PointsCase{11, 7700}, PointsCase{12, 9600},
                                           PointsCase{50, 230000}),
                         [](const auto& info) {
                             std::string name = "n";
                             name += std::to_string(info.param.linked);
                             return name;
                         });

}  // namespace
