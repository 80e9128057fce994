// The message queue: order of sent, posted and paint messages, the quit, peeking, waiting.
#include "support.h"

namespace layer_test {
namespace {

using namespace win;

constexpr UINT FIRST = WM_USER + 1, SECOND = WM_USER + 2, LATE = WM_USER + 3,
               AFTER_QUIT = WM_USER + 4, SENT = WM_USER + 10;

class QueueTest : public LayerTest {};

// The quit is posted between SECOND and AFTER_QUIT, and LATE joins the queue only while FIRST is
// being handled. The loop therefore hands out FIRST and SECOND, then stops at the quit; AFTER_QUIT
// and LATE are left for the pump below.
TEST_F(QueueTest, SentBeforePostedPaintLastQuitAfterWhatWasPostedBeforeIt) {
    HWND w = make_top(10, 10, 50, 40);
    pump();  // creation, activation and the first paint
    logged.clear();
    on_message = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == FIRST) {
            SendMessageA(h, SENT, 0, 0);  // handled at once, inside FIRST
            PostMessageA(h, LATE, 0, 0);  // queued behind everything so far
        }
        return false;
    };
    PostMessageA(w, FIRST, 0, 0);
    PostMessageA(w, SECOND, 0, 0);
    // Only marks the window as needing paint, so its early place among these calls gives the
    // WM_PAINT no early place in the queue.
    InvalidateRect(w, nullptr, FALSE);
    PostQuitMessage(7);
    PostMessageA(w, AFTER_QUIT, 0, 0);

    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0)) DispatchMessageA(&m);
    // GetMessageA fills in m even when it returns 0 to end the loop, so the quit and its exit code
    // can be read here.
    EXPECT_EQ(m.message, UINT(WM_QUIT));
    EXPECT_EQ(m.wParam, WPARAM(7));
    EXPECT_EQ(messages_of(w), (std::vector<UINT>{FIRST, SENT, SECOND}));

    // What was posted after the quit, and during it, is still there; the paint comes last.
    logged.clear();
    pump();
    EXPECT_EQ(messages_of(w), (std::vector<UINT>{AFTER_QUIT, LATE, WM_PAINT}));
    // A quit still pending would make this true, so none is left over from the loop.
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, PaintOnlyWhileTheWindowHasAnUpdateRegion) {
    HWND w = make_top(0, 0, 30, 30);
    pump();
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
    RECT r{5, 6, 10, 12};
    InvalidateRect(w, &r, FALSE);
    RECT got;
    ASSERT_TRUE(GetUpdateRect(w, &got, FALSE));
    EXPECT_EQ(got.left, 5);
    EXPECT_EQ(got.bottom, 12);
    // A WM_PAINT that is taken but not handled stays: it is made again.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_PAINT));
    // Nothing was dispatched since the last peek, so the update region is still there and yields a
    // second WM_PAINT despite PM_REMOVE.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_PAINT));
    DispatchMessageA(&m);  // the default handling validates
    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
}

// The invalidation is kept although no paint comes of it: the peek finds nothing while
// GetUpdateRect still reports a region.
TEST_F(QueueTest, HiddenWindowsGetNoPaint) {
    HWND w = make_top(0, 0, 30, 30, false);
    InvalidateRect(w, nullptr, TRUE);
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_TRUE(GetUpdateRect(w, nullptr, FALSE));
}

TEST_F(QueueTest, ParentsPaintBeforeChildren) {
    HWND top = make_top(0, 0, 100, 100);
    HWND child = make_child(top, 10, 10, 20, 20);
    pump();
    logged.clear();
    // With the child invalidated first, painting in order of invalidation would log it before its
    // parent and fail the test.
    InvalidateRect(child, nullptr, FALSE);
    InvalidateRect(top, nullptr, FALSE);
    pump();
    EXPECT_EQ(messages_of(nullptr, {WM_PAINT}), (std::vector<UINT>{WM_PAINT, WM_PAINT}));
    // Unlike the filtered list above, this counts every logged entry, so the two paints are the
    // only ones and the indexing below stays in range.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].window, top);
    EXPECT_EQ(logged[1].window, child);
}

TEST_F(QueueTest, PeekWithoutRemovingLeavesTheMessageForGetMessage) {
    HWND w = make_top(0, 0, 10, 10);
    pump();
    PostMessageA(w, FIRST, 3, 4);
    MSG a, b, c;
    ASSERT_TRUE(PeekMessageA(&a, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&b, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(GetMessageA(&c, nullptr, 0, 0));
    for (const MSG* m : {&a, &b, &c}) {
        EXPECT_EQ(m->message, FIRST);
        EXPECT_EQ(m->hwnd, w);
        EXPECT_EQ(m->wParam, WPARAM(3));
        EXPECT_EQ(m->lParam, LPARAM(4));
    }
    EXPECT_FALSE(PeekMessageA(&a, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(QueueTest, MessagesOfADestroyedWindowAreDropped) {
    HWND a = make_top(0, 0, 10, 10);
    HWND b = make_top(20, 0, 10, 10);
    pump();
    PostMessageA(a, FIRST, 0, 0);
    PostMessageA(b, SECOND, 0, 0);
    // Both messages are already queued at this point, so destroying the first window has to take
    // out FIRST and leave SECOND for the other.
    DestroyWindow(a);
    logged.clear();
    pump();
    EXPECT_EQ(messages_of(nullptr, {FIRST, SECOND}), (std::vector<UINT>{SECOND}));
    EXPECT_FALSE(PostMessageA(a, FIRST, 0, 0));
}

// Waiting: "until a message arrives or ms pass", on the virtual clock.
struct WaitCase {
    const char* name;
    int action_at;     // ms from the start of the wait at which a message is posted; -1: none
    DWORD timeout;     // ms
    DWORD result;      // expected
    uint64_t elapsed;  // expected virtual ms spent
};
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

class WaitTest : public LayerTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTest, EndsAtTheEarlierOfMessageAndTimeout) {
    const WaitCase& c = GetParam();
    HWND w = make_top(0, 0, 10, 10);
    pump();
    const uint64_t start = headless::now_ms();
    // Without this check the -1 would be cast to the largest uint64_t and wrap the sum to start -
    // 1, a time already past.
    if (c.action_at >= 0) {
        headless::schedule(start + uint64_t(c.action_at), [w] { PostMessageA(w, FIRST, 0, 0); });
    }
    // With no handles, WAIT_OBJECT_0 plus the handle count is WAIT_OBJECT_0 itself, and it means
    // that a message arrived.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, c.timeout, QS_ALLINPUT), c.result);
    EXPECT_EQ(headless::now_ms() - start, c.elapsed);
}

// A message due at 20 ms still beats a timeout of 20, while one due at 21 comes too late and the
// wait ends at 20. The names become part of the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Waits, WaitTest,
                         ::testing::Values(WaitCase{"nothing_comes", -1, 20, WAIT_TIMEOUT, 20},
                                           WaitCase{"message_first", 5, 20, WAIT_OBJECT_0, 5},
                                           WaitCase{"message_at_the_deadline", 20, 20,
                                                    WAIT_OBJECT_0, 20},
                                           WaitCase{"message_too_late", 21, 20, WAIT_TIMEOUT, 20},
                                           WaitCase{"already_waiting", 0, 20, WAIT_OBJECT_0, 0},
                                           WaitCase{"zero_timeout", -1, 0, WAIT_TIMEOUT, 0},
                                           WaitCase{"no_limit", 300, INFINITE, WAIT_OBJECT_0, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueueTest, WaitEndsForInjectedInput) {
    HWND w = make_top(0, 0, 10, 10);
    pump();
    ASSERT_EQ(GetActiveWindow(), w);
    const uint64_t start = headless::now_ms();
    headless::schedule(start + 12, [] { headless::key_down(VK_SPACE); });
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT), WAIT_OBJECT_0);
    EXPECT_EQ(headless::now_ms() - start, 12u);
    MSG m;
    // The wait only reports the message and leaves it in the queue, so it still has to be fetched.
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, UINT(WM_KEYDOWN));
    EXPECT_EQ(m.wParam, WPARAM(VK_SPACE));
    headless::key_up(VK_SPACE);
}

TEST_F(QueueTest, WaitingOnHandlesIsRefused) {
    HANDLE h = reinterpret_cast<HANDLE>(intptr_t(1));
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &h, FALSE, 10, QS_ALLINPUT), WAIT_FAILED);
}

TEST_F(QueueTest, GetMessageSleepsUntilTheNextScheduledAction) {
    HWND w = make_top(0, 0, 10, 10);
    pump();
    const uint64_t start = headless::now_ms();
    headless::schedule(start + 250, [w] { PostMessageA(w, SECOND, 0, 0); });
    MSG m;
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, SECOND);
    EXPECT_EQ(headless::now_ms() - start, 250u);
}

TEST_F(QueueTest, TheStallHandlerMayScheduleMore) {
    HWND w = make_top(0, 0, 10, 10);
    pump();
    int stalls = 0;
    // Runs when the wait finds nothing scheduled. It supplies the post 5 ms ahead that lets
    // GetMessageA return, so one call is enough. The inner lambda copies w because it runs after
    // the handler has returned.
    headless::on_stall([&] {
        ++stalls;
        headless::schedule_in(5, [w] { PostMessageA(w, FIRST, 0, 0); });
    });
    MSG m;
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, FIRST);
    EXPECT_EQ(stalls, 1);
}

using QueueDeathTest = QueueTest;

// Death tests need a second process: the browser build's suites run in one.
#ifdef GTEST_HAS_DEATH_TEST
TEST_F(QueueDeathTest, AWaitWithoutLimitAndNothingScheduledEndsTheTest) {
    // This style starts the test program afresh for the child process instead of continuing from a
    // fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            MSG m;
            GetMessageA(&m, nullptr, 0, 0);
        },
        "waits for input without a time limit");
}
#endif

}  // namespace
}  // namespace layer_test
