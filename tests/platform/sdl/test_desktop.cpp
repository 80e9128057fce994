// The real backend's windows on an X server: the outline, where clicks go, dragging, closing.
#include <unistd.h>

#include <algorithm>
#include <initializer_list>
#include <ostream>

#include "tests/platform/sdl/xserver.h"

namespace sdltest {
namespace {

// The probe's geometry (probe.cpp): the frame at (100, 80), 240 x 200, an octagon with 60-pixel
// corner cuts; the child at (70, 70) in it, 100 x 60.
constexpr int FRAME_X = 100, FRAME_Y = 80;
constexpr uint32_t ROOT = 0xFFFFFF;   // Xvfb -wr
constexpr uint32_t FACE = 0xD02020;   // the frame's colour
constexpr uint32_t CHILD = 0x2040E0;  // the child's colour
constexpr uint32_t GREEN = 0x20C040;  // the probe's child after "recolour"

// A pixel of the frame (client coordinates) and the colour the screen must show there.
struct ShownPoint {
    int x, y;
    uint32_t colour;
    const char* what;
};

// Has the probe recolour its child and present that rectangle alone, waits until the screen
// shows it (the present comes at the probe's next turn of its loop), then checks each point.
void recolour_and_expect(Probe& probe, std::initializer_list<ShownPoint> points) {
    probe.send("recolour");
    ASSERT_FALSE(probe.wait_for("RECOLOURED").empty());
    Shot shot;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(screenshot(&shot));
        if (shot.at(FRAME_X + 120, FRAME_Y + 100) == GREEN) break;
        usleep(50000);
    }
    for (const ShownPoint& p : points) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(shot.at(FRAME_X + p.x, FRAME_Y + p.y), p.colour);
    }
}

std::string s(int v) {
    return std::to_string(v);
}

TEST_F(DesktopTest, BorderlessWindowIsShapedByItsRegion) {
    ASSERT_NO_FATAL_FAILURE(start_probe());
    const Result info = run({"xwininfo", "-id", std::to_string(probe_.xid()), "-shape"});
    ASSERT_EQ(info.code, 0);
    EXPECT_NE(info.out.find("Window shape extents:  240x200+0+0"), std::string::npos) << info.out;
    EXPECT_EQ(info.out.find("No window shape defined"), std::string::npos) << info.out;
    // No decoration: the window is its client area.
    EXPECT_NE(info.out.find("Absolute upper-left X:  100"), std::string::npos) << info.out;

    Shot shot;
    ASSERT_TRUE(screenshot(&shot));
    struct Point {
        int x, y;         // frame client coordinates
        uint32_t colour;  // expected on screen
        const char* what;
    };
    const Point points[] = {
        {2, 2, ROOT, "top-left corner, outside the cut"},
        {237, 2, ROOT, "top-right corner"},
        {2, 197, ROOT, "bottom-left corner"},
        {237, 197, ROOT, "bottom-right corner"},
        {25, 25, ROOT, "just outside the top-left cut"},
        {40, 40, FACE, "just inside the top-left cut"},
        {120, 5, FACE, "top edge"},
        {5, 100, FACE, "left edge"},
        {120, 100, CHILD, "the child"},
        {120, 180, FACE, "below the child"},
        {250, 100, ROOT, "right of the window"},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(shot.at(FRAME_X + p.x, FRAME_Y + p.y), p.colour);
    }
}

TEST_F(DesktopTest, ClicksReachOnlyTheWindowUnderTheOutline) {
    ASSERT_NO_FATAL_FAILURE(start_probe());
    struct Click {
        int x, y;              // frame client coordinates
        const char* expected;  // the probe's line, or null: the click passes to the root
    };
    // In this order: a click that wrongly reached the window would show before the next one.
    const Click clicks[] = {
        {3, 3, nullptr},   {120, 20, "LBUTTONDOWN 120 20"},     {236, 196, nullptr},
        {20, 20, nullptr}, {80, 90, "CHILD LBUTTONDOWN 10 20"}, {10, 100, "LBUTTONDOWN 10 100"},
    };
    std::vector<std::string> expected;
    for (const Click& c : clicks) {
        ASSERT_TRUE(xdotool({"mousemove", s(FRAME_X + c.x), s(FRAME_Y + c.y), "click", "1"}));
        if (c.expected) {
            expected.push_back(c.expected);
            ASSERT_FALSE(probe_.wait_for(c.expected).empty()) << c.expected;
        }
    }
    probe_.drain(200);
    std::vector<std::string> presses;
    for (const std::string& line : probe_.lines()) {
        if (line.find("LBUTTONDOWN") != std::string::npos) presses.push_back(line);
    }
    EXPECT_EQ(presses, expected);
    // A press on the child or a click in place moved nothing.
    probe_.send("rect");
    EXPECT_EQ(probe_.wait_for("RECT"), "RECT 100 80 340 280");
}

TEST_F(DesktopTest, DragMovesTheWindowWithThePointer) {
    ASSERT_NO_FATAL_FAILURE(start_probe());
    // Press on the face at (50, 30), then move in steps, one jump far outside the window's
    // old place (the capture keeps the moves coming) and back, and release.
    ASSERT_TRUE(xdotool({"mousemove", "150", "110", "mousedown", "1"}));
    ASSERT_FALSE(probe_.wait_for("LBUTTONDOWN 50 30").empty());
    for (int i = 1; i <= 8; ++i) {
        ASSERT_TRUE(xdotool({"mousemove", s(150 + 12 * i), s(110 + 9 * i)}));
    }
    ASSERT_TRUE(xdotool({"mousemove", "600", "460"}));
    probe_.send("rect");
    EXPECT_EQ(probe_.wait_for("RECT"), "RECT 550 430 790 630");
    ASSERT_TRUE(xdotool({"mousemove", "420", "330"}));
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    EXPECT_EQ(probe_.wait_for("DRAGEND"), "DRAGEND 370 300");

    // The desktop agrees, and the window kept its outline while moving.
    const Result info = run({"xwininfo", "-id", std::to_string(probe_.xid()), "-shape"});
    EXPECT_NE(info.out.find("Absolute upper-left X:  370"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Absolute upper-left Y:  300"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Window shape extents:  240x200+0+0"), std::string::npos);
    Shot shot;
    ASSERT_TRUE(screenshot(&shot));
    EXPECT_EQ(shot.at(370 + 120, 300 + 20), FACE);
    EXPECT_EQ(shot.at(370 + 2, 300 + 2), ROOT);
    EXPECT_EQ(shot.at(100 + 120, 80 + 20), ROOT) << "the old place is left empty";

    // The drag is over: moving the pointer moves nothing now.
    ASSERT_TRUE(xdotool({"mousemove", "200", "200"}));
    probe_.send("rect");
    EXPECT_EQ(probe_.wait_for("RECT"), "RECT 370 300 610 500");
}

TEST_F(DesktopTest, CursorPositionIsTheServersDuringADrag) {
    ASSERT_NO_FATAL_FAILURE(start_probe());
    ASSERT_TRUE(xdotool({"mousemove", "150", "110", "mousedown", "1"}));
    ASSERT_FALSE(probe_.wait_for("LBUTTONDOWN").empty());
    ASSERT_TRUE(xdotool({"mousemove", "333", "222"}));
    probe_.send("cursor");
    EXPECT_EQ(probe_.wait_for("CURSOR"), "CURSOR 333 222");
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    ASSERT_FALSE(probe_.wait_for("DRAGEND").empty());
}

TEST_F(DesktopTest, PopupHoldingTheCaptureGetsEveryClick) {
    ASSERT_NO_FATAL_FAILURE(start_probe());
    probe_.send("popup");
    ASSERT_FALSE(probe_.wait_for("POPUP SHOWN").empty());
    // Outside every window, and on the frame's face: both go to the popup, in its client
    // coordinates (it sits at (420, 60)).
    ASSERT_TRUE(xdotool({"mousemove", "50", "400", "click", "1"}));
    EXPECT_EQ(probe_.wait_for("POPUP LBUTTONDOWN"), "POPUP LBUTTONDOWN -370 340");
    ASSERT_TRUE(xdotool({"mousemove", "220", "100", "click", "1"}));
    EXPECT_EQ(probe_.wait_for("POPUP LBUTTONDOWN"), "POPUP LBUTTONDOWN -200 40");
    ASSERT_TRUE(xdotool({"mousemove", "430", "70", "click", "1"}));
    EXPECT_EQ(probe_.wait_for("POPUP LBUTTONDOWN"), "POPUP LBUTTONDOWN 10 10");
    // Released, the frame gets its own clicks again.
    probe_.send("release");
    ASSERT_FALSE(probe_.wait_for("RELEASED").empty());
    ASSERT_TRUE(xdotool({"mousemove", "220", "100", "click", "1"}));
    EXPECT_FALSE(probe_.wait_for("LBUTTONDOWN 120 20").empty());
    // The popup never took the focus from the frame.
    for (const std::string& line : probe_.lines()) EXPECT_NE(line, "ACTIVATEAPP 0");
}

// A present of the child's rectangle alone reaches the screen, and the rest of the window
// keeps what was shown before.
TEST_F(DesktopTest, APartialPresentChangesOnlyThatPartOnScreen) {
    ASSERT_NO_FATAL_FAILURE(start_probe());
    recolour_and_expect(probe_, {
                                    {70, 70, GREEN, "the child's top-left pixel"},
                                    {169, 129, GREEN, "the child's bottom-right pixel"},
                                    {120, 100, GREEN, "the child's middle"},
                                    {69, 100, FACE, "left of the child"},
                                    {170, 100, FACE, "right of the child"},
                                    {120, 69, FACE, "above the child"},
                                    {120, 130, FACE, "below the child"},
                                    {40, 40, FACE, "inside the top-left cut"},
                                    {2, 2, ROOT, "outside the outline"},
                                });
}

// A resize makes SDL replace the window surface the layer draws into: the window is shown
// whole at its new size, and a later partial present still reaches the screen. The program's
// own resize and the desktop's.
struct ResizeCase {
    const char* name;
    bool by_desktop;  // xdotool resizes the X window; else the probe's SetWindowPos
};
void PrintTo(const ResizeCase& c, std::ostream* out) {
    *out << c.name;
}
class ResizeTest : public DesktopTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeTest, TheWindowShowsWholeAtItsNewSizeAndLaterPresentsStillShow) {
    constexpr int W = 200, H = 160;
    ASSERT_NO_FATAL_FAILURE(start_probe());
    if (GetParam().by_desktop) {
        ASSERT_EQ(run({"xdotool", "windowsize", std::to_string(probe_.xid()), std::to_string(W),
                       std::to_string(H)})
                      .code,
                  0);
    } else {
        probe_.send("resize " + std::to_string(W) + " " + std::to_string(H));
        ASSERT_FALSE(probe_.wait_for("RESIZED").empty());
    }
    for (int i = 0; i < 40; ++i) {
        probe_.send("rect");
        if (probe_.wait_for("RECT") == "RECT 100 80 300 240") break;
        usleep(50000);
    }
    recolour_and_expect(probe_, {
                                    {70, 70, GREEN, "the child's top-left pixel"},
                                    {169, 129, GREEN, "the child's bottom-right pixel"},
                                    {40, 40, FACE, "inside the top-left cut"},
                                    {190, 100, FACE, "the new right edge"},
                                    {120, 150, FACE, "the new bottom edge"},
                                    {210, 100, ROOT, "right of the new size"},
                                    {120, 170, ROOT, "below the new size"},
                                });
}

const ResizeCase RESIZE_CASES[] = {{"ByTheProgram", false}, {"ByTheDesktop", true}};
INSTANTIATE_TEST_SUITE_P(Cases, ResizeTest, ::testing::ValuesIn(RESIZE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopTest, DesktopsRequestToEndClosesTheWindow) {
    ASSERT_NO_FATAL_FAILURE(start_probe());
    // SIGTERM is SDL's quit request: the program's windows get WM_CLOSE and it ends normally.
    EXPECT_EQ(probe_.terminate(), 0);
    const auto& lines = probe_.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "DESTROY"), lines.end());
}

}  // namespace
}  // namespace sdltest
