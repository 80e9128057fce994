// Thread keyboard hooks: every key event passes them first, newest first, and one that
// answers non-zero throws the event away.
#include "tests/platform/dialogs/layer_fixture.h"

namespace dialog_test {
namespace {

using namespace win;
using layer_test::messages_of;

// The tests install plain functions as keyboard hooks on the thread of the `owner` window, feed it
// synthetic key events, and compare what the hooks recorded with the key messages logged for
// `owner`. A hook procedure cannot carry any state of its own, so tests and procedures share the
// variables below: the tests preset the answers, the procedures fill the vectors. Where keys are
// sent, the log is cleared first and pump() runs before the checks.
struct Seen {
    int code;
    WPARAM key;
    LPARAM flags;
};
std::vector<Seen> seen_first, seen_second;
LRESULT answer_first = 0, answer_second = 0;
HHOOK first_hook = nullptr, second_hook = nullptr;
bool unhook_inside = false;

// The event is recorded before the hook removes itself, so the removing call still counts. With a
// zero answer the result is that of the rest of the chain, not plainly zero.
LRESULT first_proc(int code, WPARAM w, LPARAM l) {
    seen_first.push_back({code, w, l});
    if (unhook_inside) UnhookWindowsHookEx(first_hook);
    return answer_first ? answer_first : CallNextHookEx(first_hook, code, w, l);
}

LRESULT second_proc(int code, WPARAM w, LPARAM l) {
    seen_second.push_back({code, w, l});
    return answer_second ? answer_second : CallNextHookEx(second_hook, code, w, l);
}

class HookTest : public DialogTest {
   protected:
    void SetUp() override {
        DialogTest::SetUp();
        seen_first.clear();
        seen_second.clear();
        answer_first = answer_second = 0;
        unhook_inside = false;
        first_hook = second_hook = nullptr;
    }
    // Only handles that are not null are unhooked here, so a test whose hook is already gone must
    // set its variable to null itself.
    void TearDown() override {
        if (first_hook) UnhookWindowsHookEx(first_hook);
        if (second_hook) UnhookWindowsHookEx(second_hook);
        DialogTest::TearDown();
    }
    HHOOK install(HOOKPROC proc) {
        return SetWindowsHookExA(WH_KEYBOARD, proc, nullptr,
                                 GetWindowThreadProcessId(owner, nullptr));
    }
    std::vector<UINT> keys_of_owner() { return messages_of(owner, {WM_KEYDOWN, WM_KEYUP}); }
};

TEST_F(HookTest, OnlyKeyboardHooksOfTheProgramsThread) {
    const DWORD thread = GetWindowThreadProcessId(owner, nullptr);
    EXPECT_EQ(thread, GetCurrentThreadId());
    // Both a thread other than the caller's and 0, which in Win32 means every thread of the
    // desktop, must be refused.
    EXPECT_EQ(SetWindowsHookExA(WH_KEYBOARD, first_proc, nullptr, thread + 1), nullptr);
    EXPECT_EQ(SetWindowsHookExA(WH_KEYBOARD, first_proc, nullptr, 0), nullptr);
    EXPECT_EQ(SetWindowsHookExA(WH_KEYBOARD + 1, first_proc, nullptr, thread), nullptr);
    EXPECT_EQ(SetWindowsHookExA(WH_KEYBOARD, nullptr, nullptr, thread), nullptr);
    // The refusal has to be switched off again before the last install, which shows that the same
    // call succeeds without it.
    platform::refuse_hooks(true);
    EXPECT_EQ(install(first_proc), nullptr);
    platform::refuse_hooks(false);
    first_hook = install(first_proc);
    EXPECT_NE(first_hook, nullptr);
}

TEST_F(HookTest, EveryKeyEventPassesTheHookFirstAndNonZeroSwallowsIt) {
    first_hook = install(first_proc);
    answer_first = 1;
    layer_test::logged.clear();
    headless::key_down(VK_TAB);
    headless::key_repeat(VK_TAB);
    headless::key_up(VK_TAB);
    pump();
    ASSERT_EQ(seen_first.size(), 3u);
    for (const Seen& s : seen_first) {
        EXPECT_EQ(s.code, 0);
        EXPECT_EQ(s.key, WPARAM(VK_TAB));
    }
    // The flags a key message would carry: repeat count 1, bit 30 "was down", bit 31 "up".
    EXPECT_EQ(seen_first[0].flags, 1);
    EXPECT_EQ(seen_first[1].flags, LPARAM(1) | (LPARAM(1) << 30));
    // Bit 31 is the sign bit of a 32-bit value, so both sides are cut to DWORD: 1 + 0x40000000 +
    // 0x80000000 = 0xC0000001, whatever the width of LPARAM.
    EXPECT_EQ(DWORD(seen_first[2].flags), DWORD(1u | (1u << 30) | (1u << 31)));
    EXPECT_TRUE(keys_of_owner().empty());

    answer_first = 0;  // passes them on now
    headless::key_press(VK_RETURN);
    pump();
    EXPECT_EQ(keys_of_owner(), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
}

TEST_F(HookTest, NewestFirstAndCallNextHookExGoesOn) {
    first_hook = install(first_proc);
    second_hook = install(second_proc);
    layer_test::logged.clear();
    headless::key_press('Q');
    pump();
    EXPECT_EQ(seen_second.size(), 2u);
    EXPECT_EQ(seen_first.size(), 2u);  // reached through the newer hook's CallNextHookEx
    EXPECT_EQ(keys_of_owner().size(), 2u);

    // The newer one swallowing: the older one never sees it.
    answer_second = 1;
    // The first press left two entries here, one for down and one for up; they must go before
    // emptiness can prove anything.
    seen_first.clear();
    layer_test::logged.clear();
    headless::key_press('Q');
    pump();
    EXPECT_TRUE(seen_first.empty());
    EXPECT_TRUE(keys_of_owner().empty());
}

TEST_F(HookTest, UnhookingStopsIt) {
    first_hook = install(first_proc);
    // Were the hook still in place, this answer would make it swallow the key, and the owner's two
    // messages would be missing.
    answer_first = 1;
    EXPECT_TRUE(UnhookWindowsHookEx(first_hook));
    EXPECT_FALSE(UnhookWindowsHookEx(first_hook));
    first_hook = nullptr;
    layer_test::logged.clear();
    headless::key_press('Q');
    pump();
    EXPECT_TRUE(seen_first.empty());
    EXPECT_EQ(keys_of_owner().size(), 2u);
}

TEST_F(HookTest, AHookMayRemoveItselfWhileItRuns) {
    first_hook = install(first_proc);
    answer_first = 1;
    unhook_inside = true;
    layer_test::logged.clear();
    headless::key_press('Q');  // the press is swallowed, the hook is gone for the release
    pump();
    EXPECT_EQ(seen_first.size(), 1u);
    EXPECT_EQ(keys_of_owner(), (std::vector<UINT>{WM_KEYUP}));
    // The procedure has already unhooked this handle, so TearDown must not see it.
    first_hook = nullptr;
    EXPECT_EQ(CallNextHookEx(nullptr, 0, 0, 0), 0);
}

TEST_F(HookTest, AResetTakesTheChainAway) {
    first_hook = install(first_proc);
    answer_first = 1;
    // Only the base's SetUp runs, so answer_first stays 1: a hook that outlived the reset would
    // both record the key and swallow it.
    DialogTest::SetUp();  // the desktop's reset, as between two tests
    first_hook = nullptr;
    layer_test::logged.clear();
    headless::key_press('Q');
    pump();
    EXPECT_TRUE(seen_first.empty());
    EXPECT_EQ(keys_of_owner().size(), 2u);
    second_hook = install(second_proc);
    EXPECT_NE(second_hook, nullptr);
}

}  // namespace
}  // namespace dialog_test
