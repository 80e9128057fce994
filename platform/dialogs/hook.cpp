// Thread keyboard hooks (WH_KEYBOARD): every key event of the program passes the installed
// hooks, newest first, before any window sees it; a hook that returns non-zero throws the
// event away. The chain sits in the layer's key filter (window_internal.h).
#include "platform/dialogs/dialog_internal.h"
#include "platform/win/win_dialog.h"

namespace win {
struct HookRec {
    HOOKPROC proc;  // null once removed
};
}  // namespace win

namespace platform {
namespace {

constexpr int MAX_HOOKS = 16;
constexpr int HC_ACTION = 0;

struct HookState {
    // Newest first. Records are never freed (a hook may remove itself while it runs); one
    // out of the chain is taken again by the next hook.
    win::HookRec pool[MAX_HOOKS];
    win::HookRec* chain[MAX_HOOKS];
    int count = 0;
    bool refuse = false;  // tests: SetWindowsHookExA fails
};
HookState hooks;

int index_of(win::HHOOK hook) {
    for (int i = 0; i < hooks.count; ++i) {
        if (hooks.chain[i] == hook) return i;
    }
    return -1;
}

// The hooks from position `from` on, until one throws the event away.
win::LRESULT call_from(int from, int code, win::WPARAM wparam, win::LPARAM lparam) {
    if (from < 0 || from >= hooks.count) return 0;
    win::HookRec* hook = hooks.chain[from];
    return hook->proc ? hook->proc(code, wparam, lparam) : 0;
}

bool run_hooks(win::WPARAM virtual_key, win::LPARAM key_flags) {
    return call_from(0, HC_ACTION, virtual_key, key_flags) != 0;
}

bool installed() {
    return key_filter() == run_hooks;
}

}  // namespace

void refuse_hooks(bool refuse) {
    hooks.refuse = refuse;
}

}  // namespace platform

namespace win {

HHOOK SetWindowsHookExA(int id, HOOKPROC proc, HINSTANCE module, DWORD thread_id) {
    using platform::hooks;
    (void)module;
    // Only keyboard hooks of the program's own thread exist here.
    if (id != WH_KEYBOARD || !proc || thread_id != GetCurrentThreadId() || hooks.refuse)
        return nullptr;
    // A reset of the window system took the chain away: it starts again empty.
    if (!platform::installed()) hooks.count = 0;
    if (hooks.count == platform::MAX_HOOKS) return nullptr;
    HookRec* rec = nullptr;
    for (HookRec& r : hooks.pool) {
        if (platform::index_of(&r) < 0) {
            rec = &r;
            break;
        }
    }
    if (!rec) return nullptr;
    rec->proc = proc;
    for (int i = hooks.count; i > 0; --i) hooks.chain[i] = hooks.chain[i - 1];
    hooks.chain[0] = rec;
    ++hooks.count;
    platform::set_key_filter(platform::run_hooks);
    return rec;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam) {
    const int at = platform::index_of(hook);
    if (at < 0) return 0;
    return platform::call_from(at + 1, code, wparam, lparam);
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    using platform::hooks;
    const int at = platform::index_of(hook);
    if (at < 0 || !platform::installed()) return FALSE;
    hook->proc = nullptr;
    for (int i = at; i + 1 < hooks.count; ++i) hooks.chain[i] = hooks.chain[i + 1];
    --hooks.count;
    if (hooks.count == 0) platform::set_key_filter(nullptr);
    return TRUE;
}

}  // namespace win
