// The whole program on the headless desktop with a recording or a replay session around its
// entry, as main() makes them, and the final line it prints.
#pragma once

#include <cstdio>
#include <string>

#include "app/session.h"
#include "tests/app/program_fixture.h"
#include "tests/app/replay/player.h"

namespace replay_test {

class ReplayProgram : public ProgramFixture {
   protected:
    std::string line;    // what session_end printed on standard output
    std::string errors;  // and on standard error
    int status = 0;      // session_end's result

    // Runs the entry with the session opened by `open` (record_open or replay_open on
    // `path`); false when the session was refused (then `errors` says why).
    bool run_session(bool record, const std::string& path) {
        FILE* err = std::tmpfile();
        const bool opened =
            record ? record_open(path.c_str(), err) : replay_open(path.c_str(), err);
        if (opened) {
            run();
            FILE* out = std::tmpfile();
            status = session_end(out, err);
            line = read_all(out);
        }
        errors = read_all(err);
        return opened;
    }

    // Records a game played by the scripted player; the control mode comes from vornik.ini.
    void record_game(const std::string& path, const PlayerPlan& plan) {
        write_settings(plan.mouse ? "MOUSE=1\r\n" : "MOUSE=0\r\n");
        start_player(plan);
        ASSERT_TRUE(run_session(true, path)) << errors;
    }

    void write_settings(const std::string& text) const {
        FILE* f = std::fopen((folder / "vornik.ini").c_str(), "wb");
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }

    static std::string read_all(FILE* f) {
        std::string s;
        std::rewind(f);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) s.append(buffer, n);
        std::fclose(f);
        return s;
    }
};

}  // namespace replay_test
