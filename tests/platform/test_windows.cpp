// Windows: creation and destruction messages, geometry, styles, parents and owners.
#include "platform/own/own_page.h"
#include "support.h"

namespace layer_test {
namespace {

using namespace win;

// Checks the layer's Win32 window calls against a headless backend. Tests make windows of the
// "logged" class, act on them, then compare the recorded messages, the geometry and the handles
// with what is expected. A test sets on_message to answer a message itself: returning true ends
// the handling with *result, returning false leaves it to the default. Since logged keeps growing,
// a test that cares about one step clears it just before, and calls pump first where queued work
// could blur the result. The last tests cover which addresses ShellExecuteA passes to the backend
// and how the one allowed page is set and withdrawn.
class WindowTest : public LayerTest {};

TEST_F(WindowTest, CreationSendsCreateThenSizeAndChildrenMadeInCreateComeBetween) {
    HWND child = nullptr;
    on_message = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        // The child is of the same class, so its own WM_CREATE comes through this hook too.
        // Without the WS_CHILD test each child would make another without end.
        if (m == WM_CREATE && !(GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) {
            child = make_child(h, 5, 5, 20, 10, false);
        }
        return false;
    };
    HWND top = CreateWindowExA(0, "logged", "VORNIK", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(child, nullptr);
    // Stops the test here if fewer came, since entries 0 to 4 are indexed below.
    ASSERT_GE(logged.size(), 5u);
    EXPECT_EQ(logged[0].window, top);
    EXPECT_EQ(logged[0].message, UINT(WM_CREATE));
    EXPECT_EQ(logged[1].window, child);
    EXPECT_EQ(logged[1].message, UINT(WM_CREATE));
    EXPECT_EQ(logged[2].window, child);
    EXPECT_EQ(logged[2].message, UINT(WM_SIZE));
    EXPECT_EQ(logged[2].lparam, MAKELPARAM(20, 10));
    EXPECT_EQ(logged[3].window, top);  // told of the child as its creation ends
    EXPECT_EQ(logged[3].message, UINT(WM_PARENTNOTIFY));
    EXPECT_EQ(logged[3].wparam, MAKEWPARAM(WM_CREATE, 0));
    EXPECT_EQ(logged[3].lparam, LPARAM(child));
    // The top window's own WM_SIZE comes fifth because its WM_CREATE has to return first, and the
    // child is created completely inside that call.
    EXPECT_EQ(logged[4].window, top);
    EXPECT_EQ(logged[4].message, UINT(WM_SIZE));
    EXPECT_EQ(logged[4].lparam, MAKELPARAM(640, 480));
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_EQ(r.left, 64);
    EXPECT_EQ(r.top, 48);
    EXPECT_TRUE(IsWindowVisible(top));
    EXPECT_FALSE(IsWindowVisible(child));
    EXPECT_EQ(GetParent(child), top);
    EXPECT_EQ(GetParent(top), nullptr);
}

TEST_F(WindowTest, ACloseSentFromItsOwnCreateYieldsNoWindow) {
    on_message = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT* result) {
        if (m != WM_CREATE) return false;
        SendMessageA(h, WM_CLOSE, 0, 0);  // its default handling destroys
        *result = 0;
        return true;
    };
    HWND w = make_top(0, 0, 10, 10);
    EXPECT_EQ(w, nullptr);
    // WM_SIZE is in the filter only to show that it is absent: once the window is destroyed in
    // WM_CREATE, creation must not go on to size it. The null handle stands for messages of
    // whichever window, as no handle was returned to ask for.
    EXPECT_EQ(messages_of(nullptr, {WM_CREATE, WM_CLOSE, WM_DESTROY, WM_SIZE}),
              (std::vector<UINT>{WM_CREATE, WM_CLOSE, WM_DESTROY}));
    EXPECT_TRUE(headless::top_level_windows().empty());
}

TEST_F(WindowTest, CreateReturningMinusOneYieldsNoWindow) {
    on_message = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* result) {
        if (m != WM_CREATE) return false;
        *result = -1;
        return true;
    };
    EXPECT_EQ(make_top(0, 0, 10, 10), nullptr);
    // Refusing the creation still destroys the half-made window, so it gets exactly one WM_DESTROY
    // in which to release what it took in WM_CREATE.
    EXPECT_EQ(messages_of(nullptr, {WM_DESTROY}).size(), 1u);
}

TEST_F(WindowTest, UnknownClassOrMissingParentYieldsNoWindow) {
    EXPECT_EQ(
        CreateWindowExA(0, "no such class", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    // The class exists here, so the failure can only come from WS_CHILD without a parent.
    EXPECT_EQ(CreateWindowExA(0, "logged", "", DWORD(WS_CHILD), 0, 0, 1, 1, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
}

TEST_F(WindowTest, DestroySendsDestroyToTheWindowThenItsChildrenAndOwnedWindowsGoFirst) {
    HWND top = make_top(0, 0, 100, 100);
    HWND child = make_child(top, 0, 0, 10, 10);
    HWND grandchild = make_child(child, 0, 0, 5, 5);
    // Owned, not a child: it is a top-level window whose last link to top is ownership, and it
    // must still go when top goes.
    HWND owned = make_top(200, 0, 50, 50, true, top);
    pump();
    logged.clear();
    EXPECT_TRUE(DestroyWindow(top));
    std::vector<HWND> order;
    for (const Logged& l : logged) {
        if (l.message == WM_DESTROY) order.push_back(l.window);
    }
    // Parents hear WM_DESTROY before their descendants, so a handler can still reach its children;
    // the owned window is finished before its owner hears anything.
    EXPECT_EQ(order, (std::vector<HWND>{owned, top, child, grandchild}));
    for (HWND w : {top, child, grandchild, owned}) EXPECT_FALSE(IsWindow(w));
    // The handle is stale by now, and a second destroy must fail rather than act on it.
    EXPECT_FALSE(DestroyWindow(top));
    EXPECT_TRUE(headless::top_level_windows().empty());
}

TEST_F(WindowTest, CloseByDefaultDestroys) {
    HWND w = make_top(0, 0, 10, 10);
    SendMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(w));
}

// A window that always returns to one size, as the skinned frame does in WM_SIZE.
TEST_F(WindowTest, SizeIsSentOnlyWhenTheSizeChanges) {
    on_message = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT* result) {
        if (m != WM_SIZE) return false;
        RECT r;
        GetWindowRect(h, &r);
        // This call re-enters the hook through a nested WM_SIZE. The recursion ends only because a
        // move to the size already held sends none.
        MoveWindow(h, r.left, r.top, 356, 627, TRUE);
        *result = 0;
        return true;
    };
    HWND w = CreateWindowExA(0, "logged", "", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    // The first WM_SIZE (640 x 480) moves it to 356 x 627: one more WM_SIZE, then no change.
    EXPECT_EQ(messages_of(w, {WM_SIZE}).size(), 2u);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 64);
    EXPECT_EQ(r.top, 48);
    EXPECT_EQ(r.right - r.left, 356);
    EXPECT_EQ(r.bottom - r.top, 627);
    logged.clear();
    // SWP_NOSIZE makes the two zeros ignored, so this is a pure move and must not report a size.
    SetWindowPos(w, nullptr, 100, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(messages_of(w, {WM_SIZE}).empty());
    // The position is applied before WM_SIZE goes out, so the hook reads 100, 90 from
    // GetWindowRect and restores only the size. That is why left stays 100 below while the width
    // is 356 again.
    MoveWindow(w, 100, 90, 200, 200, TRUE);  // undone at once
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right - r.left, 356);
    EXPECT_EQ(r.left, 100);
    pump();
    headless::Frame f = headless::last_frame(w);
    EXPECT_EQ(f.width, 356);
    EXPECT_EQ(f.height, 627);
}

TEST_F(WindowTest, BorderlessWindowCoordinatesAreClientCoordinates) {
    HWND top = make_top(30, 40, 200, 100);
    HWND child = make_child(top, 75, 20, 50, 30);
    RECT r;
    // A client rectangle starts at 0, 0, so right and bottom are its width and height. They equal
    // the full 200 x 100 because no border is taken off.
    GetClientRect(top, &r);
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(r.bottom, 100);
    GetWindowRect(child, &r);
    // Screen position is the parent's plus the child's offset: 30 + 75 = 105 across and 40 + 20 =
    // 60 down.
    EXPECT_EQ(r.left, 105);
    EXPECT_EQ(r.top, 60);
    POINT p{105, 60};
    ScreenToClient(child, &p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    p = {30, 40};
    ScreenToClient(top, &p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    // p is 0, 0 from the conversion above, so this asks where the child's own origin lies on the
    // screen.
    ClientToScreen(child, &p);
    EXPECT_EQ(p.x, 105);
}

TEST_F(WindowTest, StyleWordsAreKept) {
    HWND w = CreateWindowExA(0, "logged", "VORNIK", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
    EXPECT_EQ(GetWindowLongA(w, GWL_STYLE), WS_VISIBLE);
    // The call returns the previous word and replaces it whole, so WS_VISIBLE is lost because 3
    // does not contain it.
    EXPECT_EQ(SetWindowLongA(w, GWL_STYLE, 3), WS_VISIBLE);
    EXPECT_EQ(GetWindowLongA(w, GWL_STYLE), 3);
    EXPECT_FALSE(IsWindowVisible(w));  // the bit went with the new style
    ShowWindow(w, SW_SHOW);
    // ShowWindow adds the visible bit to the word and leaves the other bits as they were set.
    EXPECT_EQ(GetWindowLongA(w, GWL_STYLE), 3 | WS_VISIBLE);
    EXPECT_EQ(SetWindowLongA(w, GWL_EXSTYLE, 0), 0);
    EXPECT_EQ(SetWindowLongA(w, GWL_USERDATA, 77), 0);
    EXPECT_EQ(GetWindowLongA(w, GWL_USERDATA), 77);
    pump();
    EXPECT_TRUE(headless::is_shown(w));
}

TEST_F(WindowTest, CaptionAndOwnerReachTheNativeWindow) {
    HWND owner = make_top(0, 0, 100, 100);
    HWND box = make_top(10, 10, 40, 30, true, owner, WS_POPUP | WS_CAPTION);
    pump();
    EXPECT_EQ(GetParent(box), owner);  // a popup's parent is its owner
    EXPECT_EQ(GetWindow(box, GW_OWNER), owner);
    // Both count as top-level, owner first: ownership does not make the box a child.
    EXPECT_EQ(headless::top_level_windows(), (std::vector<HWND>{owner, box}));
    // Without SWP_NOMOVE the zeros are a real position, while SWP_NOSIZE keeps the 40 x 30 size,
    // hence right is 0 + 40 below. Without SWP_NOZORDER, HWND_TOPMOST takes effect.
    SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    EXPECT_TRUE(headless::is_topmost(box));
    RECT r;
    GetWindowRect(box, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 40);
}

TEST_F(WindowTest, ClassesAreRegisteredOnceAndFindable) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "LOGGED";  // names compare without regard to case
    // The fixture's "logged" class already holds this name, so the duplicate is refused with a
    // zero atom.
    EXPECT_EQ(RegisterClassExA(&wc), 0);
    wc.lpszClassName = "other";
    // The name is new, so only the wrong structure size can cause the refusal; the same name is
    // accepted once cbSize is right.
    wc.cbSize = 0;
    EXPECT_EQ(RegisterClassExA(&wc), 0);
    wc.cbSize = sizeof wc;
    EXPECT_NE(RegisterClassExA(&wc), 0);
    HWND w = CreateWindowExA(0, "Other", "name", 0, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(FindWindowA("other", nullptr), w);
    EXPECT_EQ(FindWindowA(nullptr, "name"), w);
    EXPECT_FALSE(UnregisterClassA("other", nullptr));  // in use
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClassA("other", nullptr));
}

TEST_F(WindowTest, TextAndChildIds) {
    HWND top = make_top(0, 0, 50, 50);
    HWND a = make_child(top, 0, 0, 5, 5, true, 1017);
    HWND b = make_child(top, 10, 0, 5, 5, true, 1);
    EXPECT_EQ(GetDlgCtrlID(a), 1017);
    // Siblings are walked in the order they were made: a, then b, then null at the end.
    EXPECT_EQ(GetWindow(top, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), nullptr);
    EXPECT_TRUE(SetWindowTextA(a, "High Score:      0."));
    char text[64];
    // The count leaves out the terminating zero. With a buffer of 5 below, 4 characters are copied
    // and the fifth byte holds the terminator.
    EXPECT_EQ(GetWindowTextA(a, text, sizeof text), 19);
    EXPECT_STREQ(text, "High Score:      0.");
    EXPECT_EQ(GetWindowTextA(a, text, 5), 4);
    EXPECT_STREQ(text, "High");
    EXPECT_EQ(messages_of(a, {WM_SETTEXT}).size(), 1u);
}

TEST_F(WindowTest, EnableWindowSendsEnableAndDropsTheFocus) {
    HWND top = make_top(0, 0, 50, 50);
    HWND c = make_child(top, 0, 0, 5, 5);
    pump();
    SetFocus(c);
    EXPECT_EQ(GetFocus(), c);
    // The result tells whether the window was disabled before the call, not whether the call
    // worked.
    EXPECT_FALSE(EnableWindow(c, FALSE));  // was enabled
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_FALSE(IsWindowEnabled(c));
    EXPECT_EQ(SetFocus(c), nullptr);     // a disabled window takes no focus
    EXPECT_TRUE(EnableWindow(c, TRUE));  // was disabled
    // One for disabling and one for enabling; the refused SetFocus between them adds none.
    EXPECT_EQ(messages_of(c, {WM_ENABLE}).size(), 2u);
}

// What the system tells a window of its children, its showing, its disabling and its
// region, and when.
TEST_F(WindowTest, AncestorsHearOfAChildsCreationDestructionAndPresses) {
    HWND top = make_top(0, 0, 100, 100);
    pump();
    logged.clear();
    HWND child = make_child(top, 10, 10, 20, 20, true, 7);
    HWND quiet = CreateWindowExA(WS_EX_NOPARENTNOTIFY, "logged", "", WS_CHILD | WS_VISIBLE, 40, 40,
                                 5, 5, top, reinterpret_cast<HMENU>(intptr_t(8)), nullptr, nullptr);
    ASSERT_NE(quiet, nullptr);
    ASSERT_EQ(messages_of(top, {WM_PARENTNOTIFY}).size(), 1u);  // not of the quiet one
    for (const Logged& l : logged) {
        if (l.message != WM_PARENTNOTIFY) continue;
        // The low word carries the event and the high word the child's id, here 7.
        EXPECT_EQ(l.wparam, MAKEWPARAM(WM_CREATE, 7));
        EXPECT_EQ(l.lparam, LPARAM(child));
    }
    // A press on the child: its ancestors first, with the point in their coordinates.
    pump();
    logged.clear();
    // The point lies in the child, which covers 10 to 30 both ways. In the child's coordinates it
    // would be 5, 6, but top stands at 0, 0 and so must be told 15, 16.
    headless::mouse_move(15, 16);
    headless::mouse_down();
    pump();
    EXPECT_EQ(messages_of(nullptr, {WM_PARENTNOTIFY, WM_LBUTTONDOWN}),
              (std::vector<UINT>{WM_PARENTNOTIFY, WM_LBUTTONDOWN}));
    for (const Logged& l : logged) {
        if (l.message != WM_PARENTNOTIFY) continue;
        EXPECT_EQ(l.window, top);
        EXPECT_EQ(l.wparam, MAKEWPARAM(WM_LBUTTONDOWN, 0));
        EXPECT_EQ(l.lparam, MAKELPARAM(15, 16));
    }
    headless::mouse_up();
    pump();
    // Destroyed: told before the child's WM_DESTROY; not when it goes with its parent.
    logged.clear();
    DestroyWindow(child);
    EXPECT_EQ(messages_of(nullptr, {WM_PARENTNOTIFY, WM_DESTROY}),
              (std::vector<UINT>{WM_PARENTNOTIFY, WM_DESTROY}));
    EXPECT_EQ(logged[0].wparam, MAKEWPARAM(WM_DESTROY, 7));
    HWND last = make_child(top, 0, 0, 5, 5);
    // Cleared after making the child, whose creation has itself just sent top a WM_PARENTNOTIFY.
    logged.clear();
    DestroyWindow(top);
    EXPECT_FALSE(IsWindow(last));
    EXPECT_TRUE(messages_of(nullptr, {WM_PARENTNOTIFY}).empty());
}

TEST_F(WindowTest, ShowingDisablingAndAReshapeAreToldAsTheSystemTellsThem) {
    HWND w = make_top(0, 0, 60, 50, false);
    logged.clear();
    ShowWindow(w, SW_SHOW);
    ShowWindow(w, SW_SHOW);  // already shown: nothing to tell
    ShowWindow(w, SW_HIDE);
    ShowWindow(w, SW_SHOWNORMAL);  // not told, as the system does not tell it then
    // Four calls but two messages: the first show and the hide.
    EXPECT_EQ(messages_of(w, {WM_SHOWWINDOW}).size(), 2u);
    EXPECT_EQ(logged[0].message, UINT(WM_SHOWWINDOW));
    EXPECT_EQ(logged[0].wparam, WPARAM(TRUE));
    pump();

    // Disabled: WM_CANCELMODE first, whose default handling lets the capture go.
    SetCapture(w);
    logged.clear();
    EnableWindow(w, FALSE);
    EXPECT_EQ(messages_of(w, {WM_CANCELMODE, WM_ENABLE}),
              (std::vector<UINT>{WM_CANCELMODE, WM_ENABLE}));
    EXPECT_EQ(GetCapture(), nullptr);
    EnableWindow(w, TRUE);

    // A region given with a redraw: the window is told its size again.
    logged.clear();
    const POINT corners[] = {{0, 0}, {60, 0}, {60, 50}};
    SetWindowRgn(w, CreatePolygonRgn(corners, 3, WINDING), FALSE);
    EXPECT_TRUE(messages_of(w, {WM_SIZE}).empty());
    // A second region is made because the window owns the first once SetWindowRgn has accepted it.
    SetWindowRgn(w, CreatePolygonRgn(corners, 3, WINDING), TRUE);
    ASSERT_EQ(messages_of(w, {WM_SIZE}).size(), 1u);
    for (const Logged& l : logged) {
        if (l.message == WM_SIZE) {
            EXPECT_EQ(l.lparam, MAKELPARAM(60, 50));
        }
    }
}

TEST_F(WindowTest, ShellOpensOnlyWebAddresses) {
    struct Case {
        const char* verb;
        const char* file;
        bool opened;
    } cases[] = {
        {"open", "https://vornik.example/", true},  {"open", "HTTP://vornik.example/a?b=c", true},
        {nullptr, "http://vornik.example/", true},  {"open", "file:///etc/passwd", false},
        {"open", "/usr/bin/xterm", false},          {"open", "javascript:alert(1)", false},
        {"edit", "https://vornik.example/", false}, {"open", "", false},
    };
    for (const Case& c : cases) {
        // Marks the backend's record, so a refused address is seen to leave it untouched instead
        // of matching an earlier case.
        backend::open_address("before");
        intptr_t r = reinterpret_cast<intptr_t>(
            ShellExecuteA(nullptr, c.verb, c.file, nullptr, nullptr, SW_SHOWNORMAL));
        // ShellExecuteA reports success with a value above 32 and errors with 32 or less.
        EXPECT_EQ(r > 32, c.opened) << c.file;
        EXPECT_STREQ(headless::opened_address(), c.opened ? c.file : "before") << c.file;
    }
}

// The program's own page is the one file:// address that opens, exactly as it was given.
TEST_F(WindowTest, ShellOpensTheOwnPageAndNoOtherFile) {
    const char* page = "file:///opt/vornik/doc/manual.html";
    ASSERT_TRUE(platform::allow_own_page(page));
    struct Case {
        const char* file;
        bool opened;
    } cases[] = {
        {"file:///opt/vornik/doc/manual.html", true},
        {"file:///opt/vornik/doc/manual.html#menu", false},
        {"FILE:///opt/vornik/doc/manual.html", false},
        {"file:///opt/vornik/doc/manual.htm", false},
        {"file:///etc/passwd", false},
        {"https://vornik.example/", true},
    };
    // A fragment, another letter case or a shorter extension is enough for refusal, while web
    // addresses open as before.
    for (const Case& c : cases) {
        backend::open_address("before");
        intptr_t r = reinterpret_cast<intptr_t>(
            ShellExecuteA(nullptr, "open", c.file, nullptr, nullptr, SW_SHOWNORMAL));
        EXPECT_EQ(r > 32, c.opened) << c.file;
        EXPECT_STREQ(headless::opened_address(), c.opened ? c.file : "before") << c.file;
    }
    // Only a file:// address can be allowed; anything else, or nothing, allows none.
    const char* const others[] = {"https://vornik.example/", "/opt/vornik/doc/manual.html", "",
                                  nullptr};
    for (const char* other : others) {
        // Allowed afresh each round, so the failed call that follows has something to withdraw:
        // afterwards even the page itself no longer opens.
        ASSERT_TRUE(platform::allow_own_page(page));
        EXPECT_FALSE(platform::allow_own_page(other)) << (other ? other : "null");
        EXPECT_LE(reinterpret_cast<intptr_t>(
                      ShellExecuteA(nullptr, "open", page, nullptr, nullptr, SW_SHOWNORMAL)),
                  32);
    }
    // The scheme is right and the address is 8 + 4100 = 4108 characters, so it is the length that
    // gets it refused.
    const std::string too_long = "file:///" + std::string(4100, 'a');
    EXPECT_FALSE(platform::allow_own_page(too_long.c_str()));
}

}  // namespace
}  // namespace layer_test
