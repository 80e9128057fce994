// The line link search: marks every panel that lies on a chain of lines from the left edge of
// the field to the right edge (or to a panel that is already linked).
//
// The field is a lattice of corner points; a panel joins the corner points its line touches.
// A search starts at every column-0 panel and walks from cell to cell through shared corner
// points, consuming the corners it uses in link_work, so that each cell is entered at most
// once per walk (recursion at most 50 deep).
#include "game/game.h"

namespace {

// Corner mask per shape bits; 5..7 never occur and carry no line.
constexpr int32_t MASK_OF_SHAPE[8] = {SHAPE_CORNERS[0],
                                      SHAPE_CORNERS[1],
                                      SHAPE_CORNERS[2],
                                      SHAPE_CORNERS[3],
                                      SHAPE_CORNERS[4],
                                      0,
                                      0,
                                      0};

// Corner through which each shape's line enters from the left.
constexpr int32_t LEFT_CORNER[8] = {0, CORNER_BL, CORNER_TL, CORNER_BL, CORNER_TL, 0, 0, 0};

constexpr int MAX_WALKS = FIELD_ROWS * FIELD_COLS + 1;  // a start row needs at most 51

struct Neighbour {
    int dr, dc;      // cell offset from the current cell
    int32_t facing;  // the neighbour's corner at the shared point
};

// The corners in exploration order, each with its neighbours in exploration order.
struct CornerWay {
    int32_t corner;
    bool right_side;  // a right corner: on the right edge in column 4
    Neighbour neighbours[3];
};
constexpr CornerWay CORNER_WAYS[4] = {
    {CORNER_TR, true, {{-1, 0, CORNER_BR}, {-1, 1, CORNER_BL}, {0, 1, CORNER_TL}}},
    {CORNER_BR, true, {{0, 1, CORNER_BL}, {1, 1, CORNER_TL}, {1, 0, CORNER_TR}}},
    {CORNER_BL, false, {{0, -1, CORNER_BR}, {1, -1, CORNER_TR}, {1, 0, CORNER_TL}}},
    {CORNER_TL, false, {{0, -1, CORNER_TR}, {-1, -1, CORNER_BR}, {-1, 0, CORNER_BL}}},
};

int32_t shape_of(int row, int col) {
    return game.board[row][col].word & CELL_SHAPE;
}

}  // namespace

void find_links() {
    game.game_flags &= ~FLAG_NEW_LINK;

    for (int i = 0; i < LINK_CELLS; ++i) game.link_base[i] = 0;
    for (int r = 0; r < FIELD_ROWS; ++r) {
        for (int c = 0; c < FIELD_COLS; ++c) {
            const int32_t word = game.board[r][c].word;
            // Fresh and incoming panels take no part; a linked panel still carries its line.
            if (word & (CELL_FRESH | CELL_INCOMING)) continue;
            game.link_base[r * FIELD_COLS + c] = MASK_OF_SHAPE[word & CELL_SHAPE];
        }
    }

    for (int row = 0; row < FIELD_ROWS; ++row) {
        if (shape_of(row, 0) != 0) search_row(row);
    }

    if (game.game_flags & FLAG_NEW_LINK) clear_points();
}

int search_row(int row) {
    int result = 0;
    // Every repeat follows a walk that linked a new panel, so the count is bounded anyway.
    for (int walk = 0; walk < MAX_WALKS; ++walk) {
        for (int i = 0; i < LINK_CELLS; ++i) game.link_work[i] = game.link_base[i];
        // The line enters through its left corner and never goes back out through it.
        game.link_work[row * FIELD_COLS] &= ~LEFT_CORNER[shape_of(row, 0)];
        result = walk_cell(row, 0);
        if (!(result & WALK_NEW_CONNECTION)) break;
    }
    return result;
}

int walk_cell(int row, int col) {
    Cell& cell = game.board[row][col];
    const int index = row * FIELD_COLS + col;
    // The whole cell is consumed; what is left of its mask are the corners to explore.
    const int32_t corners = game.link_work[index];
    game.link_work[index] = 0;

    int d = 0;
    auto connect = [&d, &cell]() {
        d |= WALK_CONNECTED;
        if (!(cell.word & CELL_LINKED)) d |= WALK_NEW_CONNECTION;
    };

    for (const CornerWay& way : CORNER_WAYS) {
        if (!(corners & way.corner)) continue;
        if (way.right_side && col == FIELD_COLS - 1) connect();  // the right edge
        for (const Neighbour& n : way.neighbours) {
            const int r = row + n.dr;
            const int c = col + n.dc;
            if (r < 0 || r >= FIELD_ROWS || c < 0 || c >= FIELD_COLS) continue;
            const int ni = r * FIELD_COLS + c;
            if (game.link_work[ni] & n.facing) {
                game.link_work[ni] &= ~n.facing;  // entered through this corner
                d |= walk_cell(r, c);
            } else if ((game.link_base[ni] & n.facing) && (game.board[r][c].word & CELL_LINKED)) {
                connect();  // a linked panel counts as a way to the right edge
            }
        }
    }

    // Marked only now, after every neighbour has been explored.
    if (d & WALK_CONNECTED) {
        if (!(cell.word & CELL_LINKED)) game.game_flags |= FLAG_NEW_LINK;
        game.game_flags |= FLAG_CLEARING;
        cell.word |= CELL_LINKED;
    }
    return d;
}
