// rcembed SCRIPT OUTPUT: turns the resource script (resources/vornik.rc) into one C++ source
// that defines the program's resource table, platform::embedded_resources.
//
// Run by the build (resources/CMakeLists.txt) whenever the script or one of its files
// changes. Files are pulled in whole by the assembler (.incbin), so a large picture costs no
// compile time; menus and dialogs become initializers of the structures of
// platform/services/resource_table.h; icons are converted from .ico to straight RGBA rows; every
// text is converted from UTF-8 to code page 932. Errors name the script line and end with status 1.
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

struct token {
    enum kind_t { word, number, text } kind;
    std::string value;  // the word, the digits or the unescaped text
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

std::vector<token> split(const std::string& line) {
    std::vector<token> out;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            std::string s;
            ++i;
            for (;;) {
                if (i >= line.size()) fail("text without its closing quote");
                char d = line[i++];
                if (d == '"') break;
                if (d == '\\') {
                    if (i >= line.size()) fail("text without its closing quote");
                    char e = line[i++];
                    if (e == 'n') {
                        s += '\n';
                    } else if (e == '"' || e == '\\') {
                        s += e;
                    } else {
                        fail(std::string("unknown escape \\") + e);
                    }
                } else {
                    s += d;
                }
            }
            out.push_back({token::text, s});
        } else {
            size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r' &&
                   line[j] != '"' && line[j] != '#')
                ++j;
            std::string w = line.substr(i, j - i);
            bool digits = !w.empty();
            for (size_t k = (w[0] == '-' ? 1 : 0); k < w.size(); ++k)
                digits = digits && w[k] >= '0' && w[k] <= '9';
            if (w == "-") digits = false;
            out.push_back({digits ? token::number : token::word, w});
            i = j;
        }
    }
    return out;
}

long to_number(const token& t, const char* what) {
    if (t.kind != token::number) fail(std::string("expected a number for ") + what);
    return std::strtol(t.value.c_str(), nullptr, 10);
}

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

struct file_resource {
    long id;
    std::string type;  // as written; ICON is converted
    std::string path;  // absolute or relative to the working folder
    int line;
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
};

std::vector<file_resource> files;
std::vector<menu_resource> menus;
std::vector<dialog_resource> dialogs;

const char* control_kind(const std::string& w) {
    static const char* const KINDS[][2] = {
        {"defpushbutton", "CONTROL_DEFPUSHBUTTON"},
        {"pushbutton", "CONTROL_PUSHBUTTON"},
        {"groupbox", "CONTROL_GROUPBOX"},
        {"ltext", "CONTROL_LTEXT"},
        {"ctext", "CONTROL_CTEXT"},
        {"icon", "CONTROL_ICON"},
        {"autoradiobutton", "CONTROL_AUTORADIOBUTTON"},
    };
    for (const auto& k : KINDS)
        if (w == k[0]) return k[1];
    return nullptr;
}

const char* dialog_style(const std::string& w) {
    static const char* const STYLES[][2] = {
        {"popup", "win::WS_POPUP"},     {"caption", "win::WS_CAPTION"},
        {"sysmenu", "win::WS_SYSMENU"}, {"modalframe", "win::DS_MODALFRAME"},
        {"setfont", "win::DS_SETFONT"},
    };
    for (const auto& s : STYLES)
        if (w == s[0]) return s[1];
    return nullptr;
}

// `at X Y size W H` starting at tokens[i].
void read_place(const std::vector<token>& t, size_t i, long* x, long* y, long* cx, long* cy) {
    if (i + 5 >= t.size() || t[i].value != "at" || t[i + 3].value != "size")
        fail("expected: at X Y size W H");
    *x = to_number(t[i + 1], "x");
    *y = to_number(t[i + 2], "y");
    *cx = to_number(t[i + 4], "width");
    *cy = to_number(t[i + 5], "height");
}

std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

void read_script(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "rcembed: cannot read %s\n", path.c_str());
        std::exit(1);
    }
    const std::string folder = folder_of(path);
    enum { top, in_menu, in_dialog } state = top;
    int popup_depth = 0;
    std::string line;
    while (std::getline(in, line)) {
        ++line_number;
        std::vector<token> t = split(line);
        if (t.empty()) continue;
        const std::string& head = t[0].value;
        if (state == top) {
            if (t[0].kind == token::number) {
                if (t.size() != 3 || t[1].kind != token::word || t[2].kind != token::text)
                    fail("expected: ID TYPE \"FILE\"");
                std::string file = t[2].value;
                if (file.empty() || file[0] != '/') file = folder + "/" + file;
                files.push_back({to_number(t[0], "id"), t[1].value, file, line_number});
            } else if (head == "menu") {
                if (t.size() != 2) fail("expected: menu ID");
                menus.push_back({to_number(t[1], "menu id"), {}});
                state = in_menu;
                popup_depth = 0;
            } else if (head == "dialog") {
                if (t.size() != 8 || t[1].kind != token::text)
                    fail("expected: dialog \"NAME\" at X Y size W H");
                dialog_resource d;
                d.name = t[1].value;
                read_place(t, 2, &d.x, &d.y, &d.cx, &d.cy);
                dialogs.push_back(d);
                state = in_dialog;
            } else {
                fail("unknown statement '" + head + "'");
            }
        } else if (state == in_menu) {
            menu_resource& m = menus.back();
            if (head == "popup") {
                if (t.size() != 2 || t[1].kind != token::text) fail("expected: popup \"TEXT\"");
                m.items.push_back({"MENU_POPUP_BEGIN", to_cp932(t[1].value), true, 0});
                ++popup_depth;
            } else if (head == "item") {
                if (t.size() != 3 || t[1].kind != token::text) fail("expected: item \"TEXT\" ID");
                if (popup_depth == 0) fail("an item outside a popup");
                m.items.push_back(
                    {"MENU_ITEM", to_cp932(t[1].value), true, to_number(t[2], "command id")});
            } else if (head == "separator") {
                if (popup_depth == 0) fail("a separator outside a popup");
                m.items.push_back({"MENU_SEPARATOR", "", false, 0});
            } else if (head == "end") {
                if (popup_depth == 0) {
                    state = top;
                } else {
                    m.items.push_back({"MENU_POPUP_END", "", false, 0});
                    --popup_depth;
                }
            } else {
                fail("unknown menu statement '" + head + "'");
            }
        } else {
            dialog_resource& d = dialogs.back();
            if (head == "end") {
                if (d.font.empty()) fail("dialog \"" + d.name + "\" has no font");
                state = top;
            } else if (head == "style") {
                for (size_t i = 1; i < t.size(); ++i) {
                    const char* s = dialog_style(t[i].value);
                    if (!s) fail("unknown dialog style '" + t[i].value + "'");
                    d.styles.push_back(s);
                }
            } else if (head == "caption") {
                if (t.size() != 2 || t[1].kind != token::text) fail("expected: caption \"TEXT\"");
                d.has_caption = true;
                d.caption = to_cp932(t[1].value);
            } else if (head == "font") {
                if (t.size() != 3 || t[2].kind != token::text)
                    fail("expected: font POINTS \"FACE\"");
                d.point_size = to_number(t[1], "font size");
                d.font = to_cp932(t[2].value);
            } else if (const char* kind = control_kind(head)) {
                control c;
                c.kind = kind;
                if (t.size() < 10) fail("expected: KIND \"TEXT\" id ID at X Y size W H");
                if (c.kind == "CONTROL_ICON") {
                    c.text = std::to_string(to_number(t[1], "icon id"));
                } else {
                    if (t[1].kind != token::text) fail("expected the control's text in quotes");
                    c.text = to_cp932(t[1].value);
                }
                if (t[2].value != "id") fail("expected: id ID");
                c.id = t[3].value == "none" ? -1 : to_number(t[3], "control id");
                read_place(t, 4, &c.x, &c.y, &c.cx, &c.cy);
                for (size_t i = 10; i < t.size(); ++i) {
                    if (t[i].value == "tabstop") {
                        c.styles.push_back("win::WS_TABSTOP");
                    } else if (t[i].value == "group") {
                        c.styles.push_back("win::WS_GROUP");
                    } else {
                        fail("unknown control style '" + t[i].value + "'");
                    }
                }
                d.controls.push_back(c);
            } else {
                fail("unknown dialog statement '" + head + "'");
            }
        }
    }
    if (state != top) fail("the script ends inside a menu or dialog");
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
    };
    std::vector<key> seen;
    auto add = [&](std::string type, std::string name) {
        for (const key& k : seen)
            if (k.type == type && k.name == name)
                fail("resource " + type + " " + name + " is listed twice");
        seen.push_back({type, name});
    };
    auto numbered = [](long id) {
        std::string s = "#";
        s += std::to_string(id);
        return s;
    };
    line_number = 0;
    for (const file_resource& f : files)
        add(lower(f.type == "ICON" ? "#3" : f.type), numbered(f.id));
    for (const menu_resource& m : menus) add("#4", numbered(m.id));
    for (const dialog_resource& d : dialogs) add("#5", lower(d.name));
}

std::string generate(const std::string& script) {
    std::ostringstream o;
    o << "// Generated by tools/rcembed from " << script << ". Do not edit.\n"
      << "#include <cstdint>\n\n"
      << "#include \"platform/services/resource_table.h\"\n"
      << "#include \"platform/win/win_user.h\"\n\n";

    // Whole files, pulled in by the assembler.
    o << "__asm__(\n    \".pushsection .rodata.vornik_resources,\\\"a\\\",@progbits\\n\"\n";
    std::vector<size_t> sizes(files.size());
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
              << ", sizeof(win::IconImage)},\n";
        } else {
            o << "    {" << literal(f.type) << ", " << int_name(f.id) << ", vornik_resource_" << i
              << ", " << sizes[i] << "},\n";
        }
    }
    for (size_t m = 0; m < menus.size(); ++m)
        o << "    {win::RT_MENU, " << int_name(menus[m].id) << ", &menu_" << m
          << ", sizeof(win::MenuTemplate)},\n";
    for (size_t d = 0; d < dialogs.size(); ++d)
        o << "    {win::RT_DIALOG, " << literal(dialogs[d].name) << ", &dialog_" << d
          << ", sizeof(win::DialogTemplate)},\n";
    o << "};\n\n}  // namespace\n\n"
      << "namespace platform {\n"
      << "const win::ResourceEntry* const embedded_resources = table;\n"
      << "const int embedded_resource_count = int(sizeof table / sizeof table[0]);\n"
      << "}  // namespace platform\n";
    return o.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: rcembed SCRIPT OUTPUT.cpp\n");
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
