// The message log (platform/own/message_log.h) on our layer: one line per message a program's
// procedure gets, sent or taken from the queue, never twice for a dispatched one; and the
// line's form that both builds share.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/own/message_log.h"
#include "support.h"

namespace layer_test {
namespace {

using namespace win;

// Points the message log at a new temporary file for each fixture test, then reads the file back
// and compares it with the exact tab-separated text. Windows of the test layer supply the traffic,
// some of it sent and some posted and pumped. The last test needs neither window nor file: it
// hands fixed values straight to the line formatter.
class MessageLogTest : public LayerTest {
   protected:
    void SetUp() override {
        LayerTest::SetUp();
        // mkstemp overwrites the X's in place, so this must be a writable array. Only the name is
        // kept; the log is given the path, not the descriptor.
        char name[] = "/tmp/vornik-message-log-XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        path_ = name;
    }
    void TearDown() override {
        // Also runs after tests that stopped the log themselves or never started it, so a repeated
        // stop must do no harm.
        platform::stop_message_log();
        std::remove(path_.c_str());
        LayerTest::TearDown();
    }
    std::string log() const {
        std::ifstream in(path_);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string path_;
};

TEST_F(MessageLogTest, EachMessageOnceAsSentOrTakenFromTheQueueAndNothingOnceStopped) {
    HWND w = make_top(10, 10, 50, 40);
    HWND other = make_top(80, 10, 50, 40, false);
    // Drains what creating the windows queued, so that it cannot land in the compared text.
    pump();
    ASSERT_TRUE(platform::start_message_log(path_.c_str()));
    SendMessageA(w, WM_COMMAND, MAKEWPARAM(40006, 0), 0);
    // The other window appears in the line by name, not by handle value, which keeps the expected
    // text the same on every run.
    SendMessageA(w, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), LPARAM(other));
    PostMessageA(w, WM_KEYDOWN, 37, 1);
    PostMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, -2));
    pump();  // takes and dispatches them: one line each, at the taking
    platform::stop_message_log();
    SendMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_EQ(log(),
              "logged\tsend\tWM_COMMAND\t40006\t0\n"
              "logged\tsend\tWM_ACTIVATE\t0\tlogged\n"
              "logged\tqueue\tWM_KEYDOWN\t37\t1,0,0\n"
              "logged\tqueue\tWM_LBUTTONDOWN\t1\t30,-2\n");
}

TEST_F(MessageLogTest, AFileThatCannotBeWrittenIsRefused) {
    EXPECT_FALSE(platform::start_message_log("/nonexistent-folder/log"));
    HWND w = make_top(10, 10, 50, 40);
    SendMessageA(w, WM_COMMAND, 1, 0);  // nothing to write to, nothing breaks
}

// The form of a line, the same on both builds.
TEST(MessageLogLine, EachParameterInItsForm) {
    // Handle 7 becomes w7. A zero handle is expected as plain 0, not w0, so the formatter must
    // deal with it before asking for a name.
    const auto name_of = [](uintptr_t handle, char* out, size_t capacity) {
        std::snprintf(out, capacity, "w%lu", static_cast<unsigned long>(handle));
    };
    // Packed values are split into signed halves, low word first: 627 << 16 | 356 gives 356,627
    // and 0xFFFF0005 gives 5,-1. For the key, 0xC0390001 has repeat count 1 and both top bits set,
    // hence 1,1,1; the scan code 0x39 is not written.
    const struct {
        platform::LoggedMessage message;
        // Shows only in the LOGGED_OTHER line, as four hex digits.
        unsigned number;
        uintptr_t wparam, lparam;
        bool sent;
        const char* line;
    } CASES[] = {
        {platform::LOGGED_WM_SIZE, 0, 0, 627u << 16 | 356u, true, "f\tsend\tWM_SIZE\t0\t356,627\n"},
        {platform::LOGGED_OTHER, 0x86, 1, 2, true, "f\tsend\t0x0086\t-\t-\n"},
        {platform::LOGGED_WM_LBUTTONUP, 0, 0, 0xFFFF0005u, false,
         "f\tqueue\tWM_LBUTTONUP\t0\t5,-1\n"},
        {platform::LOGGED_WM_KEYUP, 0, 32, 0xC0390001u, false, "f\tqueue\tWM_KEYUP\t32\t1,1,1\n"},
        {platform::LOGGED_WM_ACTIVATE, 0, 2, 7, true, "f\tsend\tWM_ACTIVATE\t2\tw7\n"},
        {platform::LOGGED_WM_ACTIVATE, 0, 0, 0, true, "f\tsend\tWM_ACTIVATE\t0\t0\n"},
        {platform::LOGGED_WM_ACTIVATEAPP, 0, 5, 1234, true, "f\tsend\tWM_ACTIVATEAPP\t1\t-\n"},
        {platform::LOGGED_WM_CAPTURECHANGED, 0, 9, 0, true, "f\tsend\tWM_CAPTURECHANGED\t-\t0\n"},
    };
    for (const auto& c : CASES) {
        char line[256];
        platform::format_message_line(line, sizeof line, "f", c.sent, c.message, c.number, c.wparam,
                                      c.lparam, name_of);
        EXPECT_STREQ(line, c.line);
    }
}

}  // namespace
}  // namespace layer_test
