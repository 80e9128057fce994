// The dialogs' text on the headless face: what the layer draws reads back as it was given,
// in code page 932 on the way in and UTF-8 on the way out.
#include "tests/platform/dialogs/layer_fixture.h"

namespace dialog_test {
namespace {

using namespace win;

struct TextCase {
    const char* name;
    const char* cp932;  // what is drawn
    const char* utf8;   // what reads back
};
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class TextRoundTrip : public DialogTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextRoundTrip, DrawnTextReadsBack) {
    const TextCase& c = GetParam();
    HWND w = make_top(0, 0, 300, 60);
    pump();
    HDC dc = GetDC(w);
    platform::fill_rect(dc, {0, 0, 300, 60}, platform::RGB_FACE);
    platform::draw_text(dc, 5, 5, c.cp932, platform::UI_TEXT_SIZE, 0x000000);
    ReleaseDC(w, dc);
    pump();
    EXPECT_EQ(headless::read_text(w), c.utf8);
    EXPECT_EQ(headless::read_text(w, 0x123456), "");  // nothing of another colour
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextRoundTrip,
    ::testing::Values(TextCase{"ascii", "High Score:      0.", "High Score:      0."},
                      TextCase{"narrow_and_wide", "il.,:;!'| MW", "il.,:;!'| MW"},
                      TextCase{"arrows", "\x81\xa9\x81\xaa\x81\xa8\x81\xab", "←↑→↓"},
                      TextCase{"kana", "\x83\x47\x83\x89\x81\x5b", "エラー"},
                      TextCase{"yen_sign_byte", "\\", "\\"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(DialogTest, WidthsAddUpAndWrappedLinesReadInOrder) {
    const int size = platform::UI_TEXT_SIZE;
    EXPECT_EQ(platform::text_width("ab", size),
              platform::text_width("a", size) + platform::text_width("b", size));
    EXPECT_LT(platform::text_width(" ", size), platform::text_width("M", size));
    HWND w = make_top(0, 0, 300, 100);
    pump();
    HDC dc = GetDC(w);
    platform::fill_rect(dc, {0, 0, 300, 100}, platform::RGB_FACE);
    const int width = platform::text_width("one two", size);
    const int used = platform::draw_text_box(dc, {0, 0, width, 100}, "one two three\nfour", size,
                                             true, false, false);
    ReleaseDC(w, dc);
    pump();
    EXPECT_EQ(headless::read_text(w), "one two\nthree\nfour");
    EXPECT_EQ(used, 3 * platform::line_height(size));
}

}  // namespace
}  // namespace dialog_test
