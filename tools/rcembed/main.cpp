// rcembed SCRIPT OUTPUT: turns the resource script (resources/vornik.rc) into one C++ source
// that defines the program's resource table, platform::embedded_resources.
//
// Run by the build (resources/CMakeLists.txt) whenever the script or one of its files
// changes. Files are pulled in whole by the assembler (.incbin), so a large picture costs no
// compile time; with --bytes first (rcembed --bytes SCRIPT OUTPUT) they are written as byte
// arrays instead, for a compiler whose assembler has no .incbin (WebAssembly); menus and dialogs
// become initializers of the structures of platform/services/resource_table.h; icons are
// converted from .ico to straight RGBA rows; every text is converted from UTF-8 to code page 932.
// Errors name the script line and end with status 1.
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef RCEMBED_FAILED
// The fuzzer's way back from an error (it includes this file): instead of ending the process.
[[noreturn]] void RCEMBED_FAILED();
#endif

namespace {

// ---- Reading the script ---------------------------------------------------------------

// The script is in the standard resource-script syntax, the part of it this program needs, so
// that the Windows build's resource compiler reads the same file: statements run across lines,
// arguments are separated by commas, blocks are BEGIN ... END (or { ... }), comments are // and
// /* */, and the directives are "#include <windows.h>" and "#pragma code_page(65001)" (the
// texts are UTF-8).
struct token {
    enum kind_t { word, number, text, comma, bar, open, close, end_of_script } kind;
    std::string value;  // the word, the digits or the unescaped text
    int line;
};

std::string script_path;
int line_number = 0;

[[noreturn]] void fail(const std::string& message) {
    if (line_number > 0) {
        std::fprintf(stderr, "%s:%d: %s\n", script_path.c_str(), line_number, message.c_str());
    } else {
        std::fprintf(stderr, "%s: %s\n", script_path.c_str(), message.c_str());
    }
#ifdef RCEMBED_FAILED
    RCEMBED_FAILED();
#endif
    std::exit(1);
}

bool is_word_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::string upper(std::string s) {
    for (char& c : s) c = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return s;
}

// The whole script as tokens, ending with one end_of_script.
std::vector<token> split(const std::string& script) {
    std::vector<token> out;
    size_t i = 0;
    int line = 1;
    bool code_page = false;
    bool line_start = true;  // only blanks so far on this line
    while (i < script.size()) {
        char c = script[i];
        line_number = line;
        if (c == '\n') {
            ++line, ++i, line_start = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '/' && i + 1 < script.size() && script[i + 1] == '/') {
            while (i < script.size() && script[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < script.size() && script[i + 1] == '*') {
            size_t close = script.find("*/", i + 2);
            if (close == std::string::npos) fail("a comment without its closing */");
            for (size_t k = i; k < close; ++k) line += script[k] == '\n';
            i = close + 2;
        } else if (c == '#') {
            if (!line_start) fail("'#' inside a line");
            size_t eol = script.find('\n', i);
            std::string directive = script.substr(i, eol == std::string::npos ? eol : eol - i);
            while (!directive.empty() && (directive.back() == '\r' || directive.back() == ' '))
                directive.pop_back();
            // The system's names of the styles come from <windows.h> for the resource
            // compiler; this tool knows the few it takes itself.
            if (directive == "#pragma code_page(65001)") {
                code_page = true;
            } else if (directive != "#include <windows.h>") {
                fail(
                    "the directives taken are #include <windows.h> and "
                    "#pragma code_page(65001)");
            }
            i = eol == std::string::npos ? script.size() : eol;
        } else if (c == '"') {
            if (!code_page) fail("a text before #pragma code_page(65001)");
            std::string s;
            ++i;
            for (;;) {
                if (i >= script.size() || script[i] == '\n') fail("text without its closing quote");
                char d = script[i++];
                if (d == '"') {
                    if (i < script.size() && script[i] == '"') {
                        s += '"';  // "" is a quote inside a text
                        ++i;
                        continue;
                    }
                    break;
                }
                if (d == '\\') {
                    if (i >= script.size()) fail("text without its closing quote");
                    char e = script[i++];
                    if (e == 'n') {
                        s += '\n';
                    } else if (e == 't') {
                        s += '\t';
                    } else if (e == '\\') {
                        s += e;
                    } else {
                        fail(std::string("unknown escape \\") + e);
                    }
                } else {
                    s += d;
                }
            }
            out.push_back({token::text, s, line});
        } else if (c == ',' || c == '|' || c == '{' || c == '}') {
            const token::kind_t k = c == ','   ? token::comma
                                    : c == '|' ? token::bar
                                    : c == '{' ? token::open
                                               : token::close;
            out.push_back({k, std::string(1, c), line});
            ++i;
        } else if (is_word_char(c) || c == '-') {
            size_t j = i + 1;
            while (j < script.size() && is_word_char(script[j])) ++j;
            std::string w = script.substr(i, j - i);
            bool digits = w != "-";
            for (size_t k = (w[0] == '-' ? 1 : 0); k < w.size(); ++k)
                digits = digits && w[k] >= '0' && w[k] <= '9';
            if (!digits && w[0] == '-') fail("'-' before a word");
            if (digits && w.size() > 9) fail("number too long: " + w);
            token t{digits ? token::number : token::word, digits ? w : upper(w), line};
            if (t.kind == token::word && (t.value == "BEGIN" || t.value == "END"))
                t.kind = t.value == "BEGIN" ? token::open : token::close;
            out.push_back(t);
            i = j;
        } else {
            fail(std::string("unexpected character '") + c + "'");
        }
        if (c != '\n' && c != ' ' && c != '\t' && c != '\r') line_start = false;
    }
    out.push_back({token::end_of_script, "", line});
    return out;
}

// Walks the tokens; every expectation names what it wanted.
struct reader {
    std::vector<token> t;
    size_t at = 0;

    const token& peek() const { return t[at]; }
    const token& next(const char* what) {
        const token& k = t[at];
        line_number = k.line;
        if (k.kind == token::end_of_script) fail(std::string("the script ends before ") + what);
        ++at;
        return k;
    }
    bool take(token::kind_t kind) {
        if (t[at].kind != kind) return false;
        line_number = t[at].line;
        ++at;
        return true;
    }
    bool take_word(const char* w) {
        if (t[at].kind != token::word || t[at].value != w) return false;
        line_number = t[at].line;
        ++at;
        return true;
    }
    void expect(token::kind_t kind, const char* what) {
        if (next(what).kind != kind) fail(std::string("expected ") + what);
    }
    long number(const char* what) {
        const token& k = next(what);
        if (k.kind != token::number) fail(std::string("expected a number for ") + what);
        return std::strtol(k.value.c_str(), nullptr, 10);
    }
    std::string text(const char* what) {
        const token& k = next(what);
        if (k.kind != token::text) fail(std::string("expected ") + what + " in quotes");
        return k.value;
    }
    // A comma, then a number.
    long then_number(const char* what) {
        expect(token::comma, "a comma");
        return number(what);
    }
    // Style names joined by '|'; `names` maps each to the program's constant.
    std::vector<std::string> styles(const char* const (*names)[2], size_t count) {
        std::vector<std::string> out;
        do {
            const token& k = next("a style name");
            const char* found = nullptr;
            for (size_t i = 0; i < count && k.kind == token::word; ++i)
                if (k.value == names[i][0]) found = names[i][1];
            if (!found) fail("unknown style '" + k.value + "'");
            out.push_back(found);
        } while (take(token::bar));
        return out;
    }
};

// UTF-8 to code page 932; a character the code page lacks is an error.
std::string to_cp932(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == iconv_t(-1)) fail("iconv has no CP932");
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t in_left = utf8.size();
    char* dst = out.data();
    size_t dst_left = out.size();
    size_t r = iconv(cd, &in, &in_left, &dst, &dst_left);
    iconv_close(cd);
    if (r == size_t(-1)) fail("text not convertible to code page 932: \"" + utf8 + "\"");
    out.resize(out.size() - dst_left);
    return out;
}

// ---- What the script describes --------------------------------------------------------

// The language of the resources that follow a LANGUAGE statement (primary | sub << 10); 0,
// neutral, before the first.
int current_language = 0;

struct file_resource {
    long id;
    std::string type;  // as written; ICON is converted
    std::string path;  // absolute or relative to the working folder
    int line;
    int language;
};

struct menu_item {
    std::string kind;  // MENU_ITEM, MENU_SEPARATOR, MENU_POPUP_BEGIN, MENU_POPUP_END
    std::string text;  // code page 932
    bool has_text;
    long id;
};
struct menu_resource {
    long id;
    std::vector<menu_item> items;
    int language;
};

struct control {
    std::string kind;  // CONTROL_...
    std::string text;  // code page 932; for an icon the resource id's digits
    long id;
    long x, y, cx, cy;
    std::vector<std::string> styles;  // WS_ names
};
struct dialog_resource {
    std::string name;
    long x, y, cx, cy;
    std::vector<std::string> styles;  // WS_ and DS_ names
    bool has_caption = false;
    std::string caption;
    std::string font;
    long point_size = 0;
    std::vector<control> controls;
    int language = 0;
};

struct string_resource {
    long id;
    std::string text;  // code page 932
    int language;
};

std::vector<file_resource> files;
std::vector<menu_resource> menus;
std::vector<dialog_resource> dialogs;
std::vector<string_resource> strings;

// LANGUAGE primary, sub: the names the script uses, as <windows.h> numbers them.
void read_language(reader& r) {
    static const char* const PRIMARY[][2] = {
        {"LANG_NEUTRAL", "0"}, {"LANG_ENGLISH", "9"}, {"LANG_JAPANESE", "17"}};
    static const char* const SUB[][2] = {
        {"SUBLANG_NEUTRAL", "0"}, {"SUBLANG_DEFAULT", "1"}, {"SUBLANG_ENGLISH_US", "1"}};
    auto one = [&](const char* const(*names)[2], size_t count, const char* what) {
        const token& k = r.next(what);
        for (size_t i = 0; i < count && k.kind == token::word; ++i)
            if (k.value == names[i][0]) return int(std::strtol(names[i][1], nullptr, 10));
        fail(std::string("unknown ") + what + " '" + k.value + "'");
    };
    const int primary = one(PRIMARY, std::size(PRIMARY), "language");
    r.expect(token::comma, "a comma");
    const int sub = one(SUB, std::size(SUB), "sublanguage");
    current_language = primary | sub << 10;
}

// STRINGTABLE BEGIN id [,] "text" ... END
void read_string_table(reader& r) {
    r.expect(token::open, "BEGIN");
    while (!r.take(token::close)) {
        const long id = r.number("the string's id");
        if (id < 0 || id > 65535) fail("a string id outside 0..65535");
        r.take(token::comma);
        strings.push_back({id, to_cp932(r.text("the string")), current_language});
    }
}

const char* control_kind(const std::string& w) {
    static const char* const KINDS[][2] = {
        {"DEFPUSHBUTTON", "CONTROL_DEFPUSHBUTTON"},
        {"PUSHBUTTON", "CONTROL_PUSHBUTTON"},
        {"GROUPBOX", "CONTROL_GROUPBOX"},
        {"LTEXT", "CONTROL_LTEXT"},
        {"CTEXT", "CONTROL_CTEXT"},
        {"ICON", "CONTROL_ICON"},
        {"AUTORADIOBUTTON", "CONTROL_AUTORADIOBUTTON"},
    };
    for (const auto& k : KINDS)
        if (w == k[0]) return k[1];
    return nullptr;
}

const char* const DIALOG_STYLES[][2] = {
    {"WS_POPUP", "win::WS_POPUP"},     {"WS_CAPTION", "win::WS_CAPTION"},
    {"WS_SYSMENU", "win::WS_SYSMENU"}, {"DS_MODALFRAME", "win::DS_MODALFRAME"},
    {"DS_SETFONT", "win::DS_SETFONT"},
};
const char* const CONTROL_STYLES[][2] = {
    {"WS_TABSTOP", "win::WS_TABSTOP"},
    {"WS_GROUP", "win::WS_GROUP"},
};

// The styles a control statement gives its control unasked, as the resource compiler has
// them: the table holds those and the ones written after the statement, so that a control
// is the same on Windows and here (the layer's dialogs add their kinds' own on top).
struct KindStyles {
    const char* kind;
    bool tab_stop, group;
};
const KindStyles KIND_STYLES[] = {
    {"CONTROL_DEFPUSHBUTTON", true, false},   {"CONTROL_PUSHBUTTON", true, false},
    {"CONTROL_AUTORADIOBUTTON", true, false}, {"CONTROL_LTEXT", false, true},
    {"CONTROL_CTEXT", false, true},           {"CONTROL_GROUPBOX", false, false},
    {"CONTROL_ICON", false, false},
};

std::vector<std::string> table_styles(const std::string& kind,
                                      const std::vector<std::string>& written) {
    bool tab_stop = false, group = false;
    for (const std::string& w : written) {
        tab_stop = tab_stop || w == "win::WS_TABSTOP";
        group = group || w == "win::WS_GROUP";
    }
    for (const KindStyles& k : KIND_STYLES) {
        if (kind != k.kind) continue;
        tab_stop = tab_stop || k.tab_stop;
        group = group || k.group;
    }
    std::vector<std::string> out;
    if (tab_stop) out.push_back("win::WS_TABSTOP");
    if (group) out.push_back("win::WS_GROUP");
    return out;
}

std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// POPUP "TEXT" BEGIN ... END, MENUITEM "TEXT", ID, MENUITEM SEPARATOR, up to the block's END.
void read_menu_block(reader& r, menu_resource& m, int depth) {
    r.expect(token::open, "BEGIN");
    while (!r.take(token::close)) {
        if (r.take_word("POPUP")) {
            m.items.push_back({"MENU_POPUP_BEGIN", to_cp932(r.text("the popup's text")), true, 0});
            read_menu_block(r, m, depth + 1);
            m.items.push_back({"MENU_POPUP_END", "", false, 0});
        } else if (r.take_word("MENUITEM")) {
            if (depth == 0) fail("an item outside a popup");
            if (r.take_word("SEPARATOR")) {
                m.items.push_back({"MENU_SEPARATOR", "", false, 0});
            } else {
                std::string text = to_cp932(r.text("the item's text"));
                m.items.push_back({"MENU_ITEM", text, true, r.then_number("the command id")});
            }
        } else {
            fail("expected POPUP, MENUITEM or END in a menu, not '" + r.next("END").value + "'");
        }
    }
}

void read_dialog(reader& r, dialog_resource& d) {
    d.x = r.number("x");
    d.y = r.then_number("y");
    d.cx = r.then_number("width");
    d.cy = r.then_number("height");
    for (;;) {
        if (r.take_word("STYLE")) {
            d.styles = r.styles(DIALOG_STYLES, std::size(DIALOG_STYLES));
        } else if (r.take_word("CAPTION")) {
            d.has_caption = true;
            d.caption = to_cp932(r.text("the caption"));
        } else if (r.take_word("FONT")) {
            d.point_size = r.number("the font size");
            r.expect(token::comma, "a comma");
            d.font = to_cp932(r.text("the font's face"));
        } else {
            break;
        }
    }
    if (d.font.empty()) fail("dialog \"" + d.name + "\" has no FONT");
    r.expect(token::open, "BEGIN");
    while (!r.take(token::close)) {
        const token& head = r.next("END");
        const char* kind = head.kind == token::word ? control_kind(head.value) : nullptr;
        if (!kind) fail("unknown control '" + head.value + "'");
        control c;
        c.kind = kind;
        if (c.kind == "CONTROL_ICON") {
            c.text = std::to_string(r.number("the icon's resource id"));
        } else {
            c.text = to_cp932(r.text("the control's text"));
        }
        c.id = r.then_number("the control id");
        if (c.id < -1 || c.id > 65535) fail("a control id outside 0..65535 (-1: none)");
        c.x = r.then_number("x");
        c.y = r.then_number("y");
        c.cx = r.then_number("width");
        c.cy = r.then_number("height");
        std::vector<std::string> written;
        if (r.take(token::comma)) written = r.styles(CONTROL_STYLES, std::size(CONTROL_STYLES));
        c.styles = table_styles(c.kind, written);
        d.controls.push_back(c);
    }
}

void read_script(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "rcembed: cannot read %s\n", path.c_str());
        std::exit(1);
    }
    std::ostringstream whole;
    whole << in.rdbuf();
    const std::string folder = folder_of(path);
    reader r{split(whole.str())};
    while (r.peek().kind != token::end_of_script) {
        if (r.take_word("LANGUAGE")) {
            read_language(r);
            continue;
        }
        if (r.take_word("STRINGTABLE")) {
            read_string_table(r);
            continue;
        }
        const token name = r.next("a resource");
        if (name.kind != token::number && name.kind != token::text)
            fail("expected a resource's id or \"NAME\", not '" + name.value + "'");
        const token& type = r.next("the resource's type");
        if (type.kind != token::word) fail("expected the resource's type");
        if (type.value == "MENU") {
            if (name.kind != token::number) fail("a menu takes a number id");
            menus.push_back({std::strtol(name.value.c_str(), nullptr, 10), {}, current_language});
            read_menu_block(r, menus.back(), 0);
        } else if (type.value == "DIALOG") {
            if (name.kind != token::text) fail("a dialog takes a \"NAME\"");
            dialog_resource d;
            d.name = name.value;
            d.language = current_language;
            dialogs.push_back(d);
            read_dialog(r, dialogs.back());
        } else {
            if (name.kind != token::number) fail("a file resource takes a number id");
            std::string file = r.text("the file's name");
            if (file.empty() || file[0] != '/') file = folder + "/" + file;
            files.push_back({std::strtol(name.value.c_str(), nullptr, 10), type.value, file,
                             type.line, current_language});
        }
    }
    line_number = 0;
}

// ---- Writing the table ----------------------------------------------------------------

// A C++ string literal of raw bytes: printable ASCII as is, the rest as octal escapes.
std::string literal(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            out += char(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

std::string int_name(long id) {
    return "reinterpret_cast<win::LPCSTR>(uintptr_t(" + std::to_string(id) + "))";
}

std::string styles(const std::vector<std::string>& s) {
    if (s.empty()) return "0";
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) out += (i ? " | " : "") + s[i];
    return out;
}

std::vector<unsigned char> read_file(const std::string& path, int line) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        line_number = line;
        fail("cannot read " + path);
    }
    std::ostringstream s;
    s << in.rdbuf();
    std::string data = s.str();
    return std::vector<unsigned char>(data.begin(), data.end());
}

uint32_t le(const std::vector<unsigned char>& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + size_t(i)];
    return v;
}

// The first image of a .ico file as RGBA rows, top row first. Only uncompressed 32-bit
// images are taken; their alpha is used as it stands.
std::vector<unsigned char> icon_rgba(const file_resource& f, int* width, int* height) {
    std::vector<unsigned char> b = read_file(f.path, f.line);
    line_number = f.line;
    if (b.size() < 22 || le(b, 0, 2) != 0 || le(b, 2, 2) != 1 || le(b, 4, 2) < 1)
        fail(f.path + " is not an icon file");
    const uint32_t size = le(b, 14, 4), at = le(b, 18, 4);
    if (uint64_t(at) + size > b.size() || size < 40) fail(f.path + ": image outside the file");
    const int w = int(le(b, at + 4, 4)), h2 = int(le(b, at + 8, 4));
    const int bits = int(le(b, at + 14, 2)), compression = int(le(b, at + 16, 4));
    const uint32_t header = le(b, at, 4);
    if (bits != 32 || compression != 0 || w <= 0 || w > 256 || h2 != 2 * w)
        fail(f.path + ": only square uncompressed 32-bit icon images are taken");
    const int h = w;
    if (uint64_t(header) + uint64_t(w) * h * 4 > size) fail(f.path + ": image cut short");
    std::vector<unsigned char> rgba(size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t src = at + header + size_t(((h - 1 - y) * w + x) * 4);
            unsigned char* dst = &rgba[size_t((y * w + x) * 4)];
            dst[0] = b[src + 2], dst[1] = b[src + 1], dst[2] = b[src], dst[3] = b[src + 3];
        }
    *width = w;
    *height = h;
    return rgba;
}

// The path as the assembler's .incbin takes it, inside a C++ string literal; paths that would
// need escaping are refused rather than escaped.
std::string asm_path(const file_resource& f) {
    for (unsigned char c : f.path)
        if (c < 0x20 || c == '"' || c == '\\' || c == 0x7F) {
            line_number = f.line;
            fail("a file path with quotes, backslashes or control characters: " + f.path);
        }
    return f.path;
}

std::string lower(std::string s) {
    for (char& c : s) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

void check_unique() {
    struct key {
        std::string type, name;
        int language;
    };
    std::vector<key> seen;
    auto add = [&](std::string type, std::string name, int language) {
        for (const key& k : seen)
            if (k.type == type && k.name == name && k.language == language)
                fail("resource " + type + " " + name + " is listed twice");
        seen.push_back({type, name, language});
    };
    auto numbered = [](long id) {
        std::string s = "#";
        s += std::to_string(id);
        return s;
    };
    line_number = 0;
    for (const file_resource& f : files)
        add(lower(f.type == "ICON" ? "#3" : f.type), numbered(f.id), f.language);
    for (const menu_resource& m : menus) add("#4", numbered(m.id), m.language);
    for (const dialog_resource& d : dialogs) add("#5", lower(d.name), d.language);
    for (const string_resource& t : strings) add("string", numbered(t.id), t.language);
}

bool as_bytes = false;  // --bytes: files as byte arrays, not .incbin

// The whole files as C++ byte arrays, under the names the table uses.
void generate_byte_arrays(std::ostringstream& o, std::vector<size_t>& sizes) {
    for (size_t i = 0; i < files.size(); ++i) {
        const file_resource& f = files[i];
        if (f.type == "ICON") continue;
        const std::vector<unsigned char> data = read_file(f.path, f.line);
        sizes[i] = data.size();
        o << "alignas(16) const unsigned char vornik_resource_" << i << "[] = {";
        for (size_t k = 0; k < data.size(); ++k)
            o << (k % 24 == 0 ? "\n    " : "") << int(data[k]) << ",";
        o << "0};\n\n";  // the zero keeps an empty file's array legal
    }
}

std::string generate(const std::string& script) {
    std::ostringstream o;
    o << "// Generated by tools/rcembed from " << script << ". Do not edit.\n"
      << "#include <cstdint>\n\n"
      << "#include \"platform/services/resource_table.h\"\n"
      << "#include \"platform/win/win_user.h\"\n\n";

    std::vector<size_t> sizes(files.size());
    if (as_bytes) {
        o << "namespace {\n\n";
        generate_byte_arrays(o, sizes);
        o << "}  // namespace\n\n";
    } else {
        // Whole files, pulled in by the assembler.
        o << "__asm__(\n    \".pushsection .rodata.vornik_resources,\\\"a\\\",@progbits\\n\"\n";
        for (size_t i = 0; i < files.size(); ++i) {
            const file_resource& f = files[i];
            if (f.type == "ICON") continue;
            sizes[i] = read_file(f.path, f.line).size();
            const std::string sym = "vornik_resource_" + std::to_string(i);
            o << "    \".balign 16\\n\"\n"
              << "    \".globl " << sym << "\\n\"\n"
              << "    \".hidden " << sym << "\\n\"\n"
              << "    \"" << sym << ":\\n\"\n"
              << "    \".incbin \\\"" << asm_path(f) << "\\\"\\n\"\n"
              << "    \".byte 0\\n\"\n";  // keeps each symbol distinct even for an empty file
        }
        o << "    \".popsection\\n\");\n\n";
        for (size_t i = 0; i < files.size(); ++i)
            if (files[i].type != "ICON")
                o << "extern \"C\" const unsigned char vornik_resource_" << i << "[];\n";
    }
    o << "\nnamespace {\n\n";

    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i].type != "ICON") continue;
        int w = 0, h = 0;
        std::vector<unsigned char> rgba = icon_rgba(files[i], &w, &h);
        o << "const uint8_t icon_" << i << "_rgba[] = {";
        for (size_t k = 0; k < rgba.size(); ++k)
            o << (k % 16 == 0 ? "\n    " : " ") << int(rgba[k]) << ",";
        o << "\n};\n"
          << "const win::IconImage icon_" << i << " = {" << w << ", " << h << ", icon_" << i
          << "_rgba};\n\n";
    }

    for (size_t m = 0; m < menus.size(); ++m) {
        o << "const win::MenuItemTemplate menu_" << m << "_items[] = {\n";
        for (const menu_item& it : menus[m].items)
            o << "    {win::" << it.kind << ", " << (it.has_text ? literal(it.text) : "nullptr")
              << ", " << it.id << "},\n";
        o << "};\n"
          << "const win::MenuTemplate menu_" << m << " = {menu_" << m << "_items, "
          << menus[m].items.size() << "};\n\n";
    }

    for (size_t d = 0; d < dialogs.size(); ++d) {
        const dialog_resource& dl = dialogs[d];
        o << "const win::DialogControlTemplate dialog_" << d << "_controls[] = {\n";
        for (const control& c : dl.controls) {
            std::string text =
                c.kind == "CONTROL_ICON" ? int_name(std::stol(c.text)) : literal(c.text);
            o << "    {win::" << c.kind << ", " << text << ", " << c.id << ", " << c.x << ", "
              << c.y << ", " << c.cx << ", " << c.cy << ", " << styles(c.styles) << "},\n";
        }
        o << "};\n"
          << "const win::DialogTemplate dialog_" << d << " = {\n"
          << "    " << styles(dl.styles) << ",\n"
          << "    " << dl.x << ", " << dl.y << ", " << dl.cx << ", " << dl.cy << ",\n"
          << "    " << (dl.has_caption ? literal(dl.caption) : "nullptr") << ",\n"
          << "    " << literal(dl.font) << ", " << dl.point_size << ",\n"
          << "    dialog_" << d << "_controls, " << dl.controls.size() << "};\n\n";
    }

    o << "const win::ResourceEntry table[] = {\n";
    for (size_t i = 0; i < files.size(); ++i) {
        const file_resource& f = files[i];
        if (f.type == "ICON") {
            o << "    {win::RT_ICON, " << int_name(f.id) << ", &icon_" << i
              << ", sizeof(win::IconImage), " << f.language << "},\n";
        } else {
            o << "    {" << literal(f.type) << ", " << int_name(f.id) << ", vornik_resource_" << i
              << ", " << sizes[i] << ", " << f.language << "},\n";
        }
    }
    for (size_t m = 0; m < menus.size(); ++m)
        o << "    {win::RT_MENU, " << int_name(menus[m].id) << ", &menu_" << m
          << ", sizeof(win::MenuTemplate), " << menus[m].language << "},\n";
    for (size_t d = 0; d < dialogs.size(); ++d)
        o << "    {win::RT_DIALOG, " << literal(dialogs[d].name) << ", &dialog_" << d
          << ", sizeof(win::DialogTemplate), " << dialogs[d].language << "},\n";
    for (const string_resource& t : strings)
        o << "    {win::RT_STRING, " << int_name(t.id) << ", " << literal(t.text) << ", "
          << t.text.size() << ", " << t.language << "},\n";
    o << "};\n\n}  // namespace\n\n"
      << "namespace platform {\n"
      << "const win::ResourceEntry* const embedded_resources = table;\n"
      << "const int embedded_resource_count = int(sizeof table / sizeof table[0]);\n"
      << "}  // namespace platform\n";
    return o.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--bytes") == 0) {
        as_bytes = true;
        ++argv;
        --argc;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: rcembed [--bytes] SCRIPT OUTPUT.cpp\n");
        return 2;
    }
    script_path = argv[1];
    read_script(script_path);
    check_unique();
    const std::string text = generate(script_path);
    FILE* out = std::fopen(argv[2], "wb");
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "rcembed: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
