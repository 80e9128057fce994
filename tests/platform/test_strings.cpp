// LoadStringA and the language a resource is found in: the user's, as the locale variables
// name it, then the neutral version, then English.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/services/resource_table.h"
#include "platform/win/win.h"

namespace {

using namespace win;

// The primary language fills the low ten bits and the sublanguage starts at bit 10; the shift
// binds tighter than the |. LANG_JAPANESE, 0x11, thus gives 0x411.
constexpr WORD JAPANESE = LANG_JAPANESE | 1 << 10;
constexpr WORD ENGLISH_US = LANG_ENGLISH | 1 << 10;

// Each string is an entry of its own, with its length counted without the closing zero. The ids
// differ in the languages they offer: 200 has no neutral version, 202 no English one, and 201 and
// 203 exist in a single language.
const ResourceEntry TABLE[] = {
    {RT_STRING, MAKEINTRESOURCEA(200), "ja text", 7, JAPANESE},
    {RT_STRING, MAKEINTRESOURCEA(200), "en text", 7, ENGLISH_US},
    {RT_STRING, MAKEINTRESOURCEA(201), "only english", 12, ENGLISH_US},
    {RT_STRING, MAKEINTRESOURCEA(202), "ja", 2, JAPANESE},
    {RT_STRING, MAKEINTRESOURCEA(202), "neutral", 7, LANG_NEUTRAL},
    {RT_STRING, MAKEINTRESOURCEA(203), "only japanese", 13, JAPANESE},
};

struct LocaleCase {
    const char* name;
    const char* lc_all;  // null: unset
    const char* lc_messages;
    const char* lang;
    const char* id200;  // what string 200 reads in that language
    const char* id202;
};

class Strings : public ::testing::TestWithParam<LocaleCase> {
   protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            const char* v = std::getenv(NAMES[i]);
            // The text is copied because a later setenv may invalidate the pointer from getenv;
            // nullopt keeps unset apart from empty, so TearDown can restore either.
            kept_[i] = v ? std::optional<std::string>(v) : std::nullopt;
        }
        platform::set_module_resources(TABLE, int(std::size(TABLE)));
    }
    void TearDown() override {
        platform::set_module_resources(nullptr, 0);
        for (int i = 0; i < 3; ++i) set(i, kept_[i] ? kept_[i]->c_str() : nullptr);
    }
    static void set(int i, const char* v) {
        if (v) {
            setenv(NAMES[i], v, 1);
        } else {
            unsetenv(NAMES[i]);
        }
    }
    static std::string load(UINT id) {
        // This text exposes a call that writes nothing: a returned 0 would not match the 11
        // characters still in the buffer.
        char buffer[32] = "not touched";
        int n = LoadStringA(GetModuleHandleA(nullptr), id, buffer, int(sizeof buffer));
        EXPECT_EQ(n, int(std::string(buffer).size()));
        return buffer;
    }
    // In order of precedence; the index is shared by set() and kept_.
    static constexpr const char* NAMES[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> kept_[3];
};

TEST_P(Strings, TheFirstLocaleVariableGivenChoosesTheLanguage) {
    const LocaleCase& c = GetParam();
    set(0, c.lc_all), set(1, c.lc_messages), set(2, c.lang);
    EXPECT_EQ(load(200), c.id200);
    EXPECT_EQ(load(202), c.id202);
    // A string in one language only is found in every language.
    EXPECT_EQ(load(201), "only english");
    EXPECT_EQ(load(203), "only japanese");
}

// German has no entries in the table, so all_over_messages falls back to English for 200 and to
// neutral for 202, although both weaker variables ask for Japanese. A bare "ja" is enough, and
// ja_JP.eucJP selects the same strings as ja_JP.UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Locales, Strings,
    ::testing::Values(
        LocaleCase{"nothing_set", nullptr, nullptr, nullptr, "en text", "neutral"},
        LocaleCase{"lang_japanese", nullptr, nullptr, "ja_JP.UTF-8", "ja text", "ja"},
        LocaleCase{"lang_english", nullptr, nullptr, "en_US.UTF-8", "en text", "neutral"},
        LocaleCase{"lang_c", nullptr, nullptr, "C", "en text", "neutral"},
        LocaleCase{"messages_over_lang", nullptr, "ja_JP.eucJP", "de_DE.UTF-8", "ja text", "ja"},
        LocaleCase{"all_over_messages", "de_DE.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", "en text",
                   "neutral"},
        LocaleCase{"all_japanese", "ja", "en_US.UTF-8", nullptr, "ja text", "ja"},
        // An empty variable counts as not set.
        LocaleCase{"empty_all_passes_on", "", "", "ja_JP.UTF-8", "ja text", "ja"}),
    [](const ::testing::TestParamInfo<LocaleCase>& info) { return std::string(info.param.name); });

TEST(StringsOfTheTable, AShortBufferGetsTheTextCutAndAMissingStringNothing) {
    platform::set_module_resources(TABLE, int(std::size(TABLE)));
    setenv("LC_ALL", "C", 1);
    char buffer[5] = "xxxx";
    // Five bytes hold four characters and the closing zero, so "only english" is cut to "only" and
    // the result is 4, not 12.
    EXPECT_EQ(LoadStringA(GetModuleHandleA(nullptr), 201, buffer, 5), 4);
    EXPECT_STREQ(buffer, "only");
    EXPECT_EQ(LoadStringA(GetModuleHandleA(nullptr), 999, buffer, 5), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(LoadStringA(GetModuleHandleA(nullptr), 201, buffer, 0), 0);
    unsetenv("LC_ALL");
    platform::set_module_resources(nullptr, 0);
}

}  // namespace
