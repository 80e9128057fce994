// The right-click menu, the high-score box and the key customization of the real program on a
// private X server, driven with xdotool like a player: a right click on the skin shows the
// menu; "High Score" opens its box, its text drawn in the dialogs' Japanese-capable face;
// "Keybord Custom", "Up" and a key rebind Up and its label shows the key; a key another
// action holds brings the Japanese message; "Exit" ends the program with the new binding in
// vornik.ini. Screenshots of the menu and the boxes are left in VORNIK_SCREENSHOT_DIR.
//
// The texts are checked against the same face rendered here, in this process, by the program's
// own SDL backend: what the screen shows must be exactly that.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/dialogs/dialog_internal.h"
#include "tests/platform/sdl/xserver.h"

namespace {

using sdltest::Geometry;

constexpr int SIZE = platform::UI_TEXT_SIZE;

// A picture of text as the program draws it on a dialog: the face's pixels over the dialog
// colour, cut to the text's ink.
struct Ink {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB
};

Ink render(const char* utf8) {
    const int w = backend::text_width(utf8, SIZE) + 4, h = backend::text_line_height(SIZE) + 4;
    std::vector<uint32_t> buffer(size_t(w) * size_t(h), 0xFF000000u | platform::RGB_FACE);
    backend::TextTarget target{buffer.data(), w, 0, 0, w, h, nullptr};
    backend::text_draw(target, 2, 2, utf8, SIZE, platform::RGB_TEXT);
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if ((buffer[size_t(y) * w + x] & 0xFFFFFF) == platform::RGB_FACE) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    Ink ink;
    if (right < 0) return ink;
    ink.width = right - left + 1;
    ink.height = bottom - top + 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            ink.pixels.push_back(buffer[size_t(y) * w + x] & 0xFFFFFF);
    return ink;
}

// Whether `ink` stands exactly somewhere inside (x0, y0, w, h) of the screenshot.
bool shows(const sdltest::Shot& shot, int x0, int y0, int w, int h, const Ink& ink) {
    if (ink.width == 0) return false;
    for (int y = std::max(0, y0); y + ink.height <= std::min(shot.height, y0 + h); ++y) {
        for (int x = std::max(0, x0); x + ink.width <= std::min(shot.width, x0 + w); ++x) {
            bool same = true;
            for (int iy = 0; iy < ink.height && same; ++iy) {
                for (int ix = 0; ix < ink.width; ++ix) {
                    if (shot.at(x + ix, y + iy) != ink.pixels[size_t(iy) * ink.width + ix]) {
                        same = false;
                        break;
                    }
                }
            }
            if (same) return true;
        }
    }
    return false;
}

// The fewest pixels that differ between `ink` and the screenshot at any place inside the area,
// for a failure's message.
int closest(const sdltest::Shot& shot, int x0, int y0, int w, int h, const Ink& ink) {
    int best = ink.width * ink.height;
    for (int y = std::max(0, y0); y + ink.height <= std::min(shot.height, y0 + h); ++y) {
        for (int x = std::max(0, x0); x + ink.width <= std::min(shot.width, x0 + w); ++x) {
            int wrong = 0;
            for (int iy = 0; iy < ink.height && wrong < best; ++iy)
                for (int ix = 0; ix < ink.width; ++ix)
                    wrong += shot.at(x + ix, y + iy) != ink.pixels[size_t(iy) * ink.width + ix];
            best = std::min(best, wrong);
        }
    }
    return best;
}

class DialogsOnADesktop : public sdltest::ProgramTest {
   protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (HasFatalFailure()) return;
        sdltest::Result r = sdltest::run({"sh", "-c", "command -v fc-match"});
        ASSERT_EQ(r.code, 0) << "fc-match is missing (scripts/install-deps installs it)";
        std::filesystem::create_directories(VORNIK_SCREENSHOT_DIR);
    }

    static unsigned long window(const std::string& name, int ms = 5000) {
        return sdltest::find_window(name, ms);
    }
    static bool gone(const std::string& name, int ms = 3000) {
        return sdltest::window_gone(name, ms);
    }
    static Geometry geometry(unsigned long id) { return sdltest::window_geometry(id); }

    // Waits until `test` holds on a fresh screenshot, at most `ms`.
    template <typename Test>
    static bool wait_for(int ms, Test test) {
        return sdltest::wait_until(
            ms,
            [&] {
                sdltest::Shot s;
                return sdltest::screenshot(&s) && test(s);
            },
            50);
    }

    static void save(const char* name, int x, int y, int w, int h) {
        sdltest::save_screenshot(std::string(VORNIK_SCREENSHOT_DIR) + "/" + name, x, y, w, h);
    }

    static void click(int x, int y, int button = 1) {
        EXPECT_TRUE(sdltest::xdotool(
            {"mousemove", std::to_string(x), std::to_string(y), "click", std::to_string(button)}));
    }

    static void keys(const std::vector<std::string>& names) {
        for (const std::string& k : names) {
            EXPECT_TRUE(sdltest::xdotool({"key", k}));
            sdltest::sleep_ms(60);  // one key after the other, as typed
        }
    }
};

// The user's language, which picks the refusal's text.
struct Language {
    const char* name;
    const char* lc_all;
    const char* refusal;  // the refusal's text in it (UTF-8)
};
void PrintTo(const Language& l, std::ostream* os) {
    *os << l.name;
}
class DialogsInALanguage : public DialogsOnADesktop,
                           public ::testing::WithParamInterface<Language> {};

TEST_P(DialogsInALanguage, MenuHighScoreKeyCustomAndExit) {
    const Language& language = GetParam();
    // The face the backend found has the Japanese characters: two different kanji come out
    // differently (a face without them draws the same empty box for both).
    const Ink kanji_a = render("既"), kanji_b = render("設");
    ASSERT_GT(kanji_a.width, 4);
    EXPECT_NE(kanji_a.pixels, kanji_b.pixels);
    sdltest::Result family = sdltest::run({"fc-match", "-f", "%{family}", "IPAPGothic:lang=ja"});
    std::printf("dialog face: %s\n", family.out.c_str());

    start({"SDL_AUDIODRIVER=dummy", std::string("LC_ALL=") + language.lc_all});
    if (HasFatalFailure()) return;
    // Shown and painted: its skin where the menu will be asked for.
    Geometry frame;
    ASSERT_TRUE(wait_for(5000,
                         [&](const sdltest::Shot& s) {
                             frame = this->frame();
                             return frame.x >= 0 && frame.x + SKIN_X < s.width &&
                                    frame.y + SKIN_Y < s.height &&
                                    s.at(frame.x + SKIN_X, frame.y + SKIN_Y) != 0xFFFFFF;
                         }))
        << "the frame window shows no skin" << ended();

    // The menu at the click.
    int mx = 0, my = 0;
    open_menu(&mx, &my);
    if (HasFatalFailure()) return;
    {
        sdltest::Shot s;
        ASSERT_TRUE(sdltest::screenshot(&s));
        for (const char* item : {"Pause", "Keybord Custom", "High Score", "Web", "Version", "Exit"})
            EXPECT_TRUE(shows(s, mx, my, 220, 220, render(item))) << item;
        save("menu.png", mx - 40, my - 40, 260, 260);
    }
    keys({"Down", "Down", "Down", "Return"});

    // "High Score" with its text in the dialogs' face.
    const unsigned long score_id = window("High Score");
    ASSERT_NE(score_id, 0u) << "no High Score box" << ended();
    const Geometry score = geometry(score_id);
    EXPECT_TRUE(wait_for(3000,
                         [&](const sdltest::Shot& s) {
                             return shows(s, score.x, score.y, score.width, score.height,
                                          render("High Score:      0."));
                         }))
        << "High Score: 0. not shown in the dialogs' face: " << [&] {
               sdltest::Shot s;
               sdltest::screenshot(&s);
               const Ink ink = render("High Score:      0.");
               return std::to_string(closest(s, score.x, score.y, score.width, score.height, ink)) +
                      " of " + std::to_string(ink.width * ink.height) + " pixels differ at best";
           }();
    EXPECT_TRUE(wait_for(1000, [&](const sdltest::Shot& s) {
        return shows(s, score.x, score.y, score.width, score.height, render("OK"));
    }));
    save("high_score.png", score.x - 10, score.y - 10, score.width + 20, score.height + 20);
    keys({"Return"});
    EXPECT_TRUE(gone("High Score"));

    // "Keybord Custom", then "Up", then W.
    choose_from_menu(MENU_KEY_CUSTOM);
    const unsigned long help_id = window("Key-bord Custom");
    ASSERT_NE(help_id, 0u) << "no Key-bord Custom box" << ended();
    const Geometry help = geometry(help_id);
    EXPECT_TRUE(wait_for(3000, [&](const sdltest::Shot& s) {
        return shows(s, help.x, help.y, help.width, help.height, render("Rotation")) &&
               shows(s, help.x, help.y, help.width, help.height, render("SPACE"));
    }));
    save("key_custom.png", help.x - 10, help.y - 10, help.width + 20, help.height + 20);

    const platform::DialogUnits u = platform::dialog_units(SIZE);
    auto dlu = [&](int x, int y, int* sx, int* sy) {
        *sx = help.x + (x * u.cx + 2) / 4;
        *sy = help.y + (y * u.cy + 4) / 8;
    };
    int up_x, up_y;
    dlu(81 + 25, 45 + 7, &up_x, &up_y);  // the middle of "Up"
    click(up_x, up_y);
    // The capture box, centred on the dialog: its raised frame's lit line at its top left.
    const int plate_w = (166 * u.cx + 2) / 4, plate_h = (54 * u.cy + 4) / 8;
    const int plate_x = help.x + help.width / 2 - plate_w / 2;
    const int plate_y = help.y + help.height / 2 - plate_h / 2;
    EXPECT_TRUE(wait_for(3000,
                         [&](const sdltest::Shot& s) {
                             return shows(s, plate_x, plate_y, plate_w, plate_h,
                                          render("ESC to CANSEL"));
                         }))
        << "no capture box" << ended();
    save("key_plate.png", plate_x - 10, plate_y - 10, plate_w + 20, plate_h + 20);
    keys({"w"});
    int label_x, label_y;
    dlu(85, 65, &label_x, &label_y);  // the label of Up
    EXPECT_TRUE(wait_for(3000, [&](const sdltest::Shot& s) {
        return shows(s, label_x, label_y, (45 * u.cx + 2) / 4, (8 * u.cy + 4) / 8 + 4, render("W"));
    })) << "Up's label does not show W";

    // Down to W too: refused, with the message in the user's language.
    int down_x, down_y;
    dlu(81 + 25, 79 + 7, &down_x, &down_y);
    click(down_x, down_y);
    EXPECT_TRUE(wait_for(3000,
                         [&](const sdltest::Shot& s) {
                             return shows(s, plate_x, plate_y, plate_w, plate_h,
                                          render("ESC to CANSEL"));
                         }))
        << "no capture box for Down" << ended();
    keys({"w"});
    // Its Japanese caption is no Latin-1 name for xdotool to find: the box is looked for on the
    // screen.
    const Ink refusal_text = render(language.refusal);
    EXPECT_TRUE(wait_for(
        3000,
        [&](const sdltest::Shot& s) { return shows(s, 0, 0, s.width, s.height, refusal_text); }))
        << "the refusal's text is not shown in the dialogs' face: " << [&] {
               sdltest::Shot s;
               sdltest::screenshot(&s);
               return std::to_string(closest(s, 0, 0, s.width, s.height, refusal_text)) + " of " +
                      std::to_string(refusal_text.width * refusal_text.height) +
                      " pixels differ at best";
           }();
    save((std::string("refusal_") + language.name + ".png").c_str(), help.x - 10,
         help.y + help.height / 2 - 80, help.width + 20, 160);
    keys({"Return"});
    EXPECT_TRUE(wait_for(3000, [&](const sdltest::Shot& s) {
        return !shows(s, 0, 0, s.width, s.height, refusal_text);
    })) << "the refusal stays";
    save("key_custom_after.png", help.x - 10, help.y - 10, help.width + 20, help.height + 20);

    int ok_x, ok_y;
    dlu(80 + 25, 190 + 7, &ok_x, &ok_y);
    click(ok_x, ok_y);
    EXPECT_TRUE(gone("Key-bord Custom"));

    // "Exit".
    choose_from_menu(MENU_EXIT);
    EXPECT_EQ(program_.wait_exit(5000), 0);
    const std::string ini = settings();
    EXPECT_NE(ini.find("UP=87\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("DOWN=40\r\n"), std::string::npos) << ini;
    const std::string errors = file("stderr.txt");
    EXPECT_EQ(errors.find("no font with Japanese characters"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(
    Languages, DialogsInALanguage,
    ::testing::Values(Language{"japanese", "ja_JP.UTF-8", "既に使用されているキーは設定出来ません"},
                      Language{"english", "en_US.UTF-8",
                               "This key is already in use and cannot be set."}),
    [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.name); });

}  // namespace
