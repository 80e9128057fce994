// The command-line parser: what it takes, what it refuses, and what it prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"

namespace {

// What one run of the parser left behind. In the cases below, status is -1 when the program should
// go on, 0 when help or version was printed, and 2 when the command line was refused.
struct Parsed {
    int status;
    Options options;
    std::string out, err;
};

// Takes the words by value so that it can put the program's name in front without touching the
// caller's list. Every caller passes string literals, so a settings pointer into one of them
// outlives the vector.
Parsed parse(std::vector<const char*> words) {
    words.insert(words.begin(), "vornik");
    Parsed p{};
    char *out_text = nullptr, *err_text = nullptr;
    size_t out_size = 0, err_size = 0;
    FILE* out = open_memstream(&out_text, &out_size);
    FILE* err = open_memstream(&err_text, &err_size);
    p.status = read_command_line(int(words.size()), words.data(), &p.options, out, err);
    // Closing comes before reading: open_memstream only promises a current pointer and size after
    // a flush or close. The buffers then belong to this function, which copies and frees them.
    fclose(out);
    fclose(err);
    p.out = out_text;
    p.err = err_text;
    free(out_text);
    free(err_text);
    return p;
}

// The expected text comes from print_usage itself, so rewording the usage does not break the
// comparisons in the refusal and help tests.
std::string usage() {
    char* text = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&text, &size);
    print_usage(f);
    fclose(f);
    std::string s = text;
    free(text);
    return s;
}

// Without a line break find gives npos, and substr then returns the whole string.
std::string first_line(const std::string& s) {
    return s.substr(0, s.find('\n'));
}

TEST(CommandLine, StartsWithWhatItWasGiven) {
    struct Case {
        std::vector<const char*> words;
        // 0 stands for a scale that was not given, as nullptr does for the settings file.
        int scale;
        const char* settings;
        bool mute;
    };
    const Case cases[] = {
        {{}, 0, nullptr, false},
        {{"--scale", "2"}, 2, nullptr, false},
        {{"--scale=4"}, 4, nullptr, false},
        {{"--scale", "1", "--scale", "3"}, 3, nullptr, false},  // the later one wins
        {{"--settings", "/tmp/a b.ini", "--mute"}, 0, "/tmp/a b.ini", true},
        {{"--settings=x.ini"}, 0, "x.ini", false},
        {{"game.sav", "+5", "--mute", "other"}, 0, nullptr, true},  // other words are ignored
        {{"--mute", "--", "--bogus", "-x"}, 0, nullptr, true},      // "--" ends the options
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        Parsed p = parse(c.words);
        EXPECT_EQ(p.status, -1);
        EXPECT_EQ(p.options.scale, c.scale);
        // Compares the text, not the addresses; two null pointers count as equal, but null and ""
        // do not.
        EXPECT_STREQ(p.options.settings, c.settings);
        EXPECT_EQ(p.options.mute, c.mute);
        EXPECT_FALSE(p.options.help || p.options.version);
        EXPECT_EQ(p.out, "");
        EXPECT_EQ(p.err, "");
    }
}

TEST(CommandLine, RefusesWithOneLineAndTheUsage) {
    struct Case {
        std::vector<const char*> words;
        const char* line;
    };
    // A value that is absent, or a next word starting with a dash, gives "needs": "--scale -1"
    // never reaches the range check. A value that is there but unusable, even an empty one, gives
    // "bad value" and is quoted.
    const Case cases[] = {
        {{"--bogus"}, "vornik: unknown option \"--bogus\""},
        {{"-x"}, "vornik: unknown option \"-x\""},
        {{"-"}, "vornik: unknown option \"-\""},
        {{"--Help"}, "vornik: unknown option \"--Help\""},
        {{"--scale-2"}, "vornik: unknown option \"--scale-2\""},
        {{"game.sav", "--bogus=1"}, "vornik: unknown option \"--bogus=1\""},
        {{"--scale"}, "vornik: --scale needs N (a whole number from 1 to 4)"},
        {{"--scale", "--mute"}, "vornik: --scale needs N (a whole number from 1 to 4)"},
        {{"--scale", "-1"}, "vornik: --scale needs N (a whole number from 1 to 4)"},
        {{"--scale", "0"}, "vornik: bad value for --scale: \"0\" (a whole number from 1 to 4)"},
        {{"--scale", "5"}, "vornik: bad value for --scale: \"5\" (a whole number from 1 to 4)"},
        {{"--scale", "2x"}, "vornik: bad value for --scale: \"2x\" (a whole number from 1 to 4)"},
        {{"--scale", "02"}, "vornik: bad value for --scale: \"02\" (a whole number from 1 to 4)"},
        {{"--scale", ""}, "vornik: bad value for --scale: \"\" (a whole number from 1 to 4)"},
        {{"--scale="}, "vornik: bad value for --scale: \"\" (a whole number from 1 to 4)"},
        {{"--settings"}, "vornik: --settings needs FILE (a file name)"},
        {{"--settings="}, "vornik: bad value for --settings: \"\" (a file name)"},
        {{"--mute=1"}, "vornik: --mute takes no value"},
        {{"--help=yes"}, "vornik: --help takes no value"},
        // A refusal wins over a request for the help or the version, wherever it stands.
        {{"--help", "--bogus"}, "vornik: unknown option \"--bogus\""},
        {{"--version", "--scale", "9"},
         "vornik: bad value for --scale: \"9\" (a whole number from 1 to 4)"},
    };
    const std::string text = usage();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        Parsed p = parse(c.words);
        EXPECT_EQ(p.status, 2);
        EXPECT_EQ(p.out, "");
        EXPECT_EQ(first_line(p.err), c.line);
        // The whole error output is pinned: the one line, its line break, then the usage and
        // nothing after it.
        EXPECT_EQ(p.err, std::string(c.line) + "\n" + text);
    }
}

TEST(CommandLine, HelpAndVersionPrintAndEnd) {
    const std::string text = usage();
    for (const char* word : {"--help", "-h"}) {
        // Valid options on both sides of the help word must not change the outcome.
        Parsed p = parse({"--mute", word, "--scale", "2"});
        EXPECT_EQ(p.status, 0) << word;
        EXPECT_EQ(p.out, text) << word;
        EXPECT_EQ(p.err, "") << word;
    }
    Parsed p = parse({"--version"});
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.out, std::string("vornik ") + PROJECT_VERSION + "\n");
    EXPECT_EQ(p.err, "");
    EXPECT_STREQ(VORNIK_VERSION, PROJECT_VERSION);
    // Both asked: the help, which names the version option too.
    EXPECT_EQ(parse({"--version", "--help"}).out, text);
}

TEST(CommandLine, UsageNamesEveryOptionWithinEightyColumns) {
    const std::string text = usage();
    // The leading and trailing spaces are part of the match, so "--mute " is not satisfied by a
    // longer option name that merely begins the same.
    for (const char* part :
         {"Usage: vornik [OPTION]...", "  -h, --help ", "      --version ", "      --scale N ",
          "      --settings FILE ", "      --mute ", "VORNIK_SCALE", "GDK_SCALE", "Xft.dpi",
          "XDG_CONFIG_HOME", "~/.config/vornik/vornik.ini"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // This has to be an ASSERT, which leaves the test: with npos, end + 1 wraps to 0 and the
        // loop would start over without end.
        ASSERT_NE(end, std::string::npos) << "the usage ends with a line break";
        // The length leaves out the line break, so 80 characters pass and 81 fail. It counts
        // bytes.
        EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
        start = end + 1;
    }
}

}  // namespace
