// Key names of every code from -1 to 256, on a standard and on an NEC PC-98 keyboard.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "input/key_names.h"
#include "platform/own/keyboard_type.h"
#include "platform/win/win_user.h"

namespace {

// The names by code, written out from the list of the customization dialog's key names.
std::map<int, std::string> expected_names(bool nec) {
    std::map<int, std::string> names = {
        {8, "BACK"},      {9, "TAB"},       {12, "CLEAR"},  {13, "RETURN"},   {16, "SHIFT"},
        {17, "CONTROL"},  {18, "ALT"},      {19, "PAUSE"},  {20, "CAPS"},     {21, "KANA"},
        {23, "JUNJA"},    {24, "FINAL"},    {25, "KANJI"},  {27, "ESCAPE"},   {28, "CONVERT"},
        {29, "NCONVRT"},  {30, "ACCEPT"},   {31, "MDCHG"},  {32, "SPACE"},    {33, "PAGEUP"},
        {34, "PAGEDOWN"}, {35, "END"},      {36, "HOME"},   {37, "\x81\xA9"}, {38, "\x81\xAA"},
        {39, "\x81\xA8"}, {40, "\x81\xAB"}, {41, "SELECT"}, {42, "PRINT"},    {43, "EXECUTE"},
        {44, "SNAPSHT"},  {45, "INSERT"},   {46, "DELETE"}, {47, "HELP"},     {91, "LWIN"},
        {92, "RWIN"},     {93, "APPS"},     {106, "*"},     {107, "+"},       {108, ","},
        {109, "-"},       {110, "."},       {111, "/"},     {144, "NUMLOCK"}, {145, "SCROLL"},
        {146, "="},       {186, ":"},       {187, ";"},     {188, ","},       {189, "-"},
        {190, "."},       {191, "/"},       {192, "@"},     {219, "["},       {220, "\x5C"},
        {221, "]"},       {222, "^"},       {223, "_"},     {226, "_"},
    };
    for (int i = 0; i <= 9; ++i) names[48 + i] = std::string(1, char('0' + i));
    for (int i = 0; i < 26; ++i) names[65 + i] = std::string(1, char('A' + i));
    for (int i = 0; i <= 9; ++i) names[96 + i] = std::string("NUM").append(std::to_string(i));
    for (int i = 1; i <= 24; ++i) names[111 + i] = std::string("F").append(std::to_string(i));
    if (nec) {
        names[33] = "ROLLDOWN";
        names[34] = "ROLLUP";
    }
    return names;
}

struct KeyboardCase {
    const char* name;
    int subtype;  // what GetKeyboardType(1) reports
    bool nec;     // the PC-98 names are expected
};

void PrintTo(const KeyboardCase& c, std::ostream* out) {
    *out << c.name;
}

const KeyboardCase KEYBOARDS[] = {
    {"standard", 0, false},
    {"just_below_nec", 0x0CFF, false},
    {"nec_lowest", 0x0D00, true},
    {"nec_pc98", 0x0D01, true},
};

class KeyNames : public ::testing::TestWithParam<KeyboardCase> {
   protected:
    void TearDown() override { platform::set_keyboard_subtype(0); }
};

TEST_P(KeyNames, EveryCodeFromMinusOneTo256) {
    platform::set_keyboard_subtype(GetParam().subtype);
    ASSERT_EQ(win::GetKeyboardType(1), GetParam().subtype);
    std::map<int, std::string> names = expected_names(GetParam().nec);
    int named = 0;
    for (int code = -1; code <= 256; ++code) {
        const char* name = key_name(code);
        auto it = names.find(code);
        if (it == names.end()) {
            EXPECT_EQ(name, nullptr) << "code " << code << " gave \"" << name << '"';
        } else {
            ++named;
            ASSERT_NE(name, nullptr) << "code " << code;
            EXPECT_EQ(std::string(name), it->second) << "code " << code;
        }
    }
    EXPECT_EQ(named, 129);
}

INSTANTIATE_TEST_SUITE_P(Keyboards, KeyNames, ::testing::ValuesIn(KEYBOARDS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyNamesEdges, FarOutsideTheCodeRange) {
    for (int code : {-2147483647 - 1, -256, -8, 257, 300, 65535, 2147483647}) {
        EXPECT_EQ(key_name(code), nullptr) << code;
    }
}

TEST(KeyNamesEdges, KeyboardIsAskedAtEveryCall) {
    platform::set_keyboard_subtype(0x0D01);
    EXPECT_STREQ(key_name(33), "ROLLDOWN");
    platform::set_keyboard_subtype(0);
    EXPECT_STREQ(key_name(33), "PAGEUP");
}

TEST(KeyNamesEdges, StandardKeyboardOnLinux) {
    EXPECT_EQ(win::GetKeyboardType(1), 0);
    EXPECT_EQ(win::GetKeyboardType(0), 4);  // enhanced 101/102-key
}

}  // namespace
