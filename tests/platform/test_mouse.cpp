// The pointer: hit testing through the outline and the children, capture, the cursor count,
// the context menu request.
#include "support.h"

namespace layer_test {
namespace {

using namespace win;

// An octagon inside a 100 x 100 window at (200, 100): its four corners are not the window's.
const POINT OUTLINE[] = {{30, 0},   {70, 0},   {100, 30}, {100, 70},
                         {70, 100}, {30, 100}, {0, 70},   {0, 30}};
constexpr int TOP_X = 200, TOP_Y = 100;

class MouseTest : public LayerTest {
   protected:
    void SetUp() override {
        LayerTest::SetUp();
        top = make_top(TOP_X, TOP_Y, 100, 100);
        child = make_child(top, 40, 40, 20, 20);
        HRGN outline = CreatePolygonRgn(OUTLINE, 8, WINDING);
        ASSERT_NE(outline, nullptr);
        ASSERT_TRUE(SetWindowRgn(top, outline, TRUE));
        pump();
        logged.clear();
    }
    HWND top = nullptr;
    HWND child = nullptr;
};

struct HitCase {
    const char* name;
    int x, y;    // screen
    int target;  // 0: nothing, 1: the top-level window, 2: the child
    int cx, cy;  // expected client coordinates in the target
};
void PrintTo(const HitCase& c, std::ostream* os) {
    *os << c.name;
}

class HitTest : public MouseTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTest, APressReachesWhatIsUnderThePointer) {
    const HitCase& c = GetParam();
    headless::click(c.x, c.y);
    pump();
    HWND expected = c.target == 1 ? top : c.target == 2 ? child : nullptr;
    std::vector<Logged> presses;
    for (const Logged& l : logged) {
        if (l.message == WM_LBUTTONDOWN || l.message == WM_LBUTTONUP) presses.push_back(l);
    }
    if (!expected) {
        EXPECT_TRUE(presses.empty());
        return;
    }
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0].window, expected);
    EXPECT_EQ(presses[0].message, UINT(WM_LBUTTONDOWN));
    EXPECT_EQ(presses[0].wparam & MK_LBUTTON, MK_LBUTTON);
    EXPECT_EQ(GET_X_LPARAM(presses[0].lparam), c.cx);
    EXPECT_EQ(GET_Y_LPARAM(presses[0].lparam), c.cy);
    EXPECT_EQ(presses[1].message, UINT(WM_LBUTTONUP));
    EXPECT_EQ(presses[1].wparam & MK_LBUTTON, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Points, HitTest,
    ::testing::Values(HitCase{"face", TOP_X + 50, TOP_Y + 10, 1, 50, 10},
                      HitCase{"top_left_corner", TOP_X + 2, TOP_Y + 2, 0, 0, 0},
                      HitCase{"bottom_right_corner", TOP_X + 97, TOP_Y + 97, 0, 0, 0},
                      HitCase{"just_inside_the_diagonal", TOP_X + 15, TOP_Y + 15, 1, 15, 15},
                      HitCase{"child", TOP_X + 45, TOP_Y + 55, 2, 5, 15},
                      HitCase{"child_last_pixel", TOP_X + 59, TOP_Y + 59, 2, 19, 19},
                      HitCase{"beside_the_child", TOP_X + 60, TOP_Y + 59, 1, 60, 59},
                      HitCase{"outside_the_window", TOP_X + 150, TOP_Y + 50, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MouseTest, TheNativeWindowHasTheOutline) {
    for (int y = 0; y < 100; y += 3) {
        for (int x = 0; x < 100; x += 3) {
            RECT r;
            GetWindowRect(top, &r);
            HRGN probe = CreatePolygonRgn(OUTLINE, 8, WINDING);
            EXPECT_EQ(headless::in_shape(top, x, y), PtInRegion(probe, x, y) != 0) << x << "," << y;
            DeleteObject(probe);
        }
    }
}

TEST_F(MouseTest, HiddenAndDisabledChildrenLetThePressThrough) {
    EnableWindow(child, FALSE);
    headless::click(TOP_X + 45, TOP_Y + 45);
    EnableWindow(child, TRUE);
    ShowWindow(child, SW_HIDE);
    headless::click(TOP_X + 46, TOP_Y + 46);
    pump();
    EXPECT_EQ(messages_of(top, {WM_LBUTTONDOWN}).size(), 2u);
    EXPECT_TRUE(messages_of(child, {WM_LBUTTONDOWN}).empty());
}

TEST_F(MouseTest, CaptureKeepsThePointerComingOutsideTheWindow) {
    headless::mouse_move(TOP_X + 50, TOP_Y + 10);
    headless::mouse_down();
    pump();
    EXPECT_EQ(SetCapture(top), nullptr);
    EXPECT_EQ(GetCapture(), top);
    logged.clear();
    headless::mouse_move(TOP_X - 30, TOP_Y - 40);  // over nothing of ours
    pump();
    auto moves = messages_of(top, {WM_MOUSEMOVE});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(logged.back().lparam), -30);
    EXPECT_EQ(GET_Y_LPARAM(logged.back().lparam), -40);
    EXPECT_EQ(logged.back().wparam & MK_LBUTTON, MK_LBUTTON);
    headless::mouse_move(TOP_X + 45, TOP_Y + 45);  // over the child: still the captor's
    headless::mouse_up();
    pump();
    EXPECT_TRUE(messages_of(child).empty());
    EXPECT_EQ(messages_of(top, {WM_MOUSEMOVE, WM_LBUTTONUP}).back(), UINT(WM_LBUTTONUP));
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(messages_of(top, {WM_CAPTURECHANGED}).size(), 1u);
    logged.clear();
    headless::mouse_move(TOP_X - 30, TOP_Y - 40);
    pump();
    EXPECT_TRUE(messages_of(nullptr, {WM_MOUSEMOVE}).empty());
}

TEST_F(MouseTest, DeactivationReleasesTheCapture) {
    SetCapture(top);
    headless::focus_lost();
    pump();
    EXPECT_EQ(GetCapture(), nullptr);
}

// The grab point stays under the pointer: the window moves itself to cursor - anchor.
TEST_F(MouseTest, ADragMovesTheWindowWithThePointer) {
    POINT anchor{0, 0};
    bool dragging = false;
    on_message = [&](HWND h, UINT m, WPARAM wp, LPARAM lp, LRESULT* result) {
        if (h != top) return false;
        if (m == WM_LBUTTONDOWN) {
            SetCapture(h);
            dragging = true;
            anchor = {LOWORD(lp), HIWORD(lp)};
        } else if (m == WM_MOUSEMOVE && (wp & MK_LBUTTON) && dragging) {
            POINT p;
            GetCursorPos(&p);
            SetWindowPos(h, nullptr, p.x - anchor.x, p.y - anchor.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER);
        } else if (m == WM_LBUTTONUP) {
            ReleaseCapture();
            dragging = false;
        } else {
            return false;
        }
        *result = 0;
        return true;
    };
    headless::mouse_move(TOP_X + 50, TOP_Y + 20);
    headless::mouse_down();
    pump();
    for (int step = 1; step <= 5; ++step) {
        headless::mouse_move(TOP_X + 50 + 30 * step, TOP_Y + 20 - 25 * step);
        pump();
        RECT r;
        GetWindowRect(top, &r);
        EXPECT_EQ(r.left, TOP_X + 30 * step);
        EXPECT_EQ(r.top, TOP_Y - 25 * step);  // through (.., 0) and above the screen
    }
    headless::mouse_up();
    pump();
    // The desktop has the window where the layer has it: a press hits the same face point.
    logged.clear();
    headless::click(TOP_X + 150 + 50, TOP_Y - 125 + 20);
    pump();
    ASSERT_FALSE(messages_of(top, {WM_LBUTTONDOWN}).empty());
}

// ---- Input that waited while the program was busy -------------------------------------------
// A desktop queues the pointer's events while the program is busy; the program then takes
// them all at once. Each must reach the window it would have reached had the program kept
// up: the capture taken or let go while handling one of them counts for those behind it.

// The top window takes the capture on a press and lets it go on the release.
void capture_on_press(HWND top) {
    on_message = [top](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (h == top && m == WM_LBUTTONDOWN) SetCapture(h);
        if (h == top && m == WM_LBUTTONUP) ReleaseCapture();
        return false;
    };
}

TEST_F(MouseTest, InputQueuedBehindAPressThatTakesTheCaptureGoesToTheCaptor) {
    capture_on_press(top);
    headless::mouse_move(TOP_X + 50, TOP_Y + 10);
    headless::mouse_down();
    headless::mouse_move(TOP_X + 45, TOP_Y + 45);  // over the child
    headless::mouse_move(TOP_X + 2, TOP_Y + 2);    // outside the outline
    headless::mouse_move(TOP_X + 50, TOP_Y + 50);  // over the child
    headless::mouse_up();
    pump();
    EXPECT_TRUE(messages_of(child).empty());
    // In the captor's client coordinates, where the pointer was.
    std::vector<std::pair<UINT, POINT>> got;
    for (const Logged& l : logged) {
        if (l.window == top && l.message >= WM_MOUSEMOVE && l.message <= WM_LBUTTONUP)
            got.push_back({l.message, {GET_X_LPARAM(l.lparam), GET_Y_LPARAM(l.lparam)}});
    }
    const std::pair<UINT, POINT> expected[] = {{WM_MOUSEMOVE, {50, 10}}, {WM_LBUTTONDOWN, {50, 10}},
                                               {WM_MOUSEMOVE, {45, 45}}, {WM_MOUSEMOVE, {2, 2}},
                                               {WM_MOUSEMOVE, {50, 50}}, {WM_LBUTTONUP, {50, 50}}};
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, expected[i].first) << i;
        EXPECT_EQ(got[i].second.x, expected[i].second.x) << i;
        EXPECT_EQ(got[i].second.y, expected[i].second.y) << i;
    }
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MouseTest, InputQueuedBehindTheReleaseThatEndsTheCaptureGoesWhereThePointerIs) {
    capture_on_press(top);
    headless::mouse_move(TOP_X + 50, TOP_Y + 10);
    headless::mouse_down();
    pump();
    ASSERT_EQ(GetCapture(), top);
    logged.clear();
    headless::mouse_up();
    headless::click(TOP_X + 45, TOP_Y + 45);  // on the child
    headless::click(TOP_X + 2, TOP_Y + 2);    // outside the outline: nothing of ours
    pump();
    EXPECT_EQ(messages_of(top, {WM_LBUTTONDOWN, WM_LBUTTONUP}), (std::vector<UINT>{WM_LBUTTONUP}));
    EXPECT_EQ(messages_of(child, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}),
              (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    for (const Logged& l : logged) {
        if (l.window == child && l.message == WM_LBUTTONDOWN) {
            EXPECT_EQ(GET_X_LPARAM(l.lparam), 5);
            EXPECT_EQ(GET_Y_LPARAM(l.lparam), 5);
        }
    }
    EXPECT_EQ(GetCapture(), nullptr);
}

// GetCursorPos while handling a message answers where the pointer was when that message was
// made, as long as later input waits; once nothing waits, where it is now.
TEST_F(MouseTest, TheCursorIsWhereItWasForTheMessageInHand) {
    std::vector<std::pair<UINT, POINT>> seen;
    on_message = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (h == top && (m == WM_MOUSEMOVE || m == WM_LBUTTONDOWN || m == WM_LBUTTONUP)) {
            POINT p{-1, -1};
            GetCursorPos(&p);
            seen.push_back({m, p});
        }
        return false;
    };
    headless::mouse_move(TOP_X + 50, TOP_Y + 10);
    headless::mouse_down();
    headless::mouse_move(TOP_X + 60, TOP_Y + 20);
    headless::mouse_up();
    headless::mouse_move(TOP_X + 300, TOP_Y + 200);  // over nothing of ours: no message
    pump();
    struct Expected {
        UINT message;
        int x, y;
    } expected[] = {{WM_MOUSEMOVE, TOP_X + 50, TOP_Y + 10},
                    {WM_LBUTTONDOWN, TOP_X + 50, TOP_Y + 10},
                    {WM_MOUSEMOVE, TOP_X + 60, TOP_Y + 20},
                    {WM_LBUTTONUP, TOP_X + 60, TOP_Y + 20}};
    ASSERT_EQ(seen.size(), std::size(expected));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, expected[i].message) << i;
        EXPECT_EQ(seen[i].second.x, expected[i].x) << i;
        EXPECT_EQ(seen[i].second.y, expected[i].y) << i;
    }
    POINT now{-1, -1};
    GetCursorPos(&now);
    EXPECT_EQ(now.x, TOP_X + 300);
    EXPECT_EQ(now.y, TOP_Y + 200);
}

TEST_F(MouseTest, TheCursorHasADisplayCount) {
    struct Step {
        BOOL show;
        int count;
        bool visible;
    } steps[] = {{FALSE, -1, false}, {FALSE, -2, false}, {TRUE, -1, false},
                 {TRUE, 0, true},    {TRUE, 1, true},    {FALSE, 0, true}};
    for (const Step& s : steps) {
        EXPECT_EQ(ShowCursor(s.show), s.count);
        EXPECT_EQ(headless::cursor_visible(), s.visible);
    }
}

TEST_F(MouseTest, ARightClickOnTheChildRequestsTheMenuFromTheParentWithScreenCoordinates) {
    headless::click(TOP_X + 45, TOP_Y + 50, backend::BUTTON_RIGHT);
    pump();
    EXPECT_EQ(messages_of(child, {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU}),
              (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU}));
    const Logged* menu = nullptr;
    for (const Logged& l : logged) {
        if (l.window == top && l.message == WM_CONTEXTMENU) menu = &l;
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->wparam, WPARAM(child));
    EXPECT_EQ(GET_X_LPARAM(menu->lparam), TOP_X + 45);
    EXPECT_EQ(GET_Y_LPARAM(menu->lparam), TOP_Y + 50);
}

TEST_F(MouseTest, ScreenCoordinatesLeftOfTheFirstMonitorAreNegative) {
    MoveWindow(top, -300, -50, 100, 100, TRUE);
    pump();
    headless::click(-250, -40, backend::BUTTON_RIGHT);
    pump();
    const Logged* menu = nullptr;
    for (const Logged& l : logged) {
        if (l.window == top && l.message == WM_CONTEXTMENU) menu = &l;
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GET_X_LPARAM(menu->lparam), -250);
    EXPECT_EQ(GET_Y_LPARAM(menu->lparam), -40);
    EXPECT_EQ(menu->wparam, WPARAM(top));
}

}  // namespace
}  // namespace layer_test
