/*
 * Records the messages that reach windows of one class, so that tests can check what was delivered
 * and in what order. The window procedure appends to `logged`, offers the message to `on_message`
 * and falls back to the default procedure. pump() feeds queued messages into it and messages_of()
 * reads the log back. Log and hook are globals, so they are cleared before and after each test.
 */
#include "support.h"

namespace layer_test {

std::vector<Logged> logged;
std::function<bool(win::HWND, win::UINT, win::WPARAM, win::LPARAM, win::LRESULT*)> on_message;

namespace {
win::LRESULT logging_proc(win::HWND w, win::UINT m, win::WPARAM wp, win::LPARAM lp) {
    if (m != win::WM_ERASEBKGND) logged.push_back({w, m, wp, lp});
    win::LRESULT result = 0;
    // Logging comes first, so a message the hook handles is in the log all the same.
    if (on_message && on_message(w, m, wp, lp, &result)) return result;
    return win::DefWindowProcA(w, m, wp, lp);
}

void register_class(const char* name, win::UINT style) {
    win::WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = logging_proc;
    wc.lpszClassName = name;
    // ASSERT_NE returns from this function only; SetUp() goes on after a failure.
    ASSERT_NE(win::RegisterClassExA(&wc), 0);
}
}  // namespace

std::vector<win::UINT> messages_of(win::HWND window, std::vector<win::UINT> wanted) {
    std::vector<win::UINT> out;
    for (const Logged& l : logged) {
        if (window && l.window != window) continue;
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), l.message) == wanted.end())
            continue;
        out.push_back(l.message);
    }
    return out;
}

void LayerTest::SetUp() {
    headless::reset();
    logged.clear();
    on_message = nullptr;
    // The classes come after the reset, which leaves none registered.
    register_class("logged", win::CS_OWNDC);
    register_class("plain", 0);
}

void LayerTest::TearDown() {
    // Cleared before the reset, so that no message sent during it can reach a hook whose captured
    // locals are gone.
    on_message = nullptr;
    headless::reset();
    logged.clear();
}

win::HWND LayerTest::make_top(int x, int y, int width, int height, bool shown, win::HWND owner,
                              win::LONG style) {
    return win::CreateWindowExA(0, "logged", "top",
                                win::DWORD(style | (shown ? win::WS_VISIBLE : 0)), x, y, width,
                                height, owner, nullptr, nullptr, nullptr);
}

win::HWND LayerTest::make_child(win::HWND parent, int x, int y, int width, int height, bool shown,
                                int id) {
    // For a child window the menu parameter carries the control id.
    return win::CreateWindowExA(
        0, "logged", "child", win::DWORD(win::WS_CHILD | (shown ? win::WS_VISIBLE : 0)), x, y,
        width, height, parent, reinterpret_cast<win::HMENU>(intptr_t(id)), nullptr, nullptr);
}

void LayerTest::pump() {
    win::MSG m;
    while (win::PeekMessageA(&m, nullptr, 0, 0, win::PM_REMOVE)) {
        // A quit message is dropped and the loop goes on, so what is queued behind it is still
        // dispatched.
        if (m.message == win::WM_QUIT) continue;
        win::TranslateMessage(&m);
        win::DispatchMessageA(&m);
    }
}

}  // namespace layer_test
