/*
 * Builds the state the core's tests start from and turns the board into text and back. The
 * fixture's SetUp releases keys, unloads sounds and resets the global game record, and a test may
 * then install sounds or lay out rows before stepping. Everything works on globals shared by the
 * tests, so what a test changes lasts until the next reset.
 */
#include "support.h"

#include <cstring>

#include "platform/services/resource_table.h"
#include "platform/win/win_user.h"
#include "settings/settings.h"
#include "tests/support/test_bytes.h"

namespace test {

namespace {
// Indexed by sound id, while sound_table is filled in load order; the table points into these
// buffers, so they must outlive its use.
std::vector<uint8_t> sound_images[SOUND_COUNT];
win::ResourceEntry sound_table[SOUND_COUNT];
}  // namespace

void install_sounds(int missing_from) {
    int count = 0;
    for (int order = 0; order < SOUND_COUNT && order < missing_from; ++order) {
        const int id = SOUND_LOAD_ORDER[order];
        // Id 0 lasts 0.154 s, so it gets 1698 frames, starting from SOUND_VALUE + 0.
        sound_images[id] =
            test_bytes::ramp_wave(frames_of(SOUND_SECONDS[id]), int16_t(SOUND_VALUE + id));
        sound_table[count++] =
            win::ResourceEntry{"WAV", win::MAKEINTRESOURCEA(SOUND_RESOURCE_IDS[id]),
                               sound_images[id].data(), win::DWORD(sound_images[id].size())};
    }
    platform::set_module_resources(sound_table, count);
    headless::set_audio_device(true);
    platform::sound_player_reset();
    load_sounds();
    headless::audio_clear();
}

void remove_sounds() {
    // One element only because C++ has no zero-length arrays; the count of 0 makes the table
    // empty.
    static const win::ResourceEntry none[1] = {};
    platform::set_module_resources(none, 0);
    load_sounds();
    platform::sound_player_reset();
}

void set_rows(int first_row, const std::vector<std::string>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string& text = rows[i];
        int col = 0;
        for (size_t k = 0; k < text.size() && col < FIELD_COLS; ++k) {
            const char ch = text[k];
            int32_t word = 0;
            if (ch >= '1' && ch <= '4') word = ch - '0';
            // Marks belong to the cell before them and take no column: "4L.1" fills three cells.
            while (k + 1 < text.size() && (text[k + 1] == 'L' || text[k + 1] == 'F')) {
                word |= text[k + 1] == 'L' ? CELL_LINKED : CELL_FRESH;
                ++k;
            }
            game.board[first_row + int(i)][col] = Cell{word, 0};
            ++col;
        }
    }
}

std::vector<std::string> board_text() {
    std::vector<std::string> rows;
    for (int r = 0; r < FIELD_ROWS; ++r) {
        std::string s;
        for (int c = 0; c < FIELD_COLS; ++c) {
            const int32_t w = game.board[r][c].word;
            s += (w & CELL_SHAPE) ? char('0' + (w & CELL_SHAPE)) : '.';
            if (w & CELL_LINKED) s += 'L';
        }
        rows.push_back(s);
    }
    return rows;
}

int count_linked() {
    int n = 0;
    for (auto& row : game.board)
        for (Cell& c : row)
            if (c.word & CELL_LINKED) ++n;
    return n;
}

void fresh_play() {
    // Wipes the settings held in the record too, so the defaults must follow.
    game = GameState{};
    default_settings();
    new_game_reset();
    game.game_phase = PHASE_PLAY;
    game.game_flags = 0;
}

void CoreTest::SetUp() {
    platform::keys_release_all();
    remove_sounds();
    play_sound(SOUND_STOP);
    sound_requests.count = 0;  // none left over from the test before
    fresh_play();
    // Seeded after fresh_play, so random draws made there cannot shift a test's sequence.
    random_seed = 1;
}

void CoreTest::TearDown() {
    platform::keys_release_all();
    remove_sounds();
}

}  // namespace test
