// The SDL backend's text: the dialogs' face found through fontconfig, drawn with SDL2_ttf.
//
// The program's dialogs ask for a Japanese proportional gothic. We ask fontconfig for
// "IPAPGothic" with lang "ja"; fontconfig always answers with some face (an unknown family
// gives DejaVu Sans), so the answer is only taken when it really has the characters the
// program shows. Otherwise any Japanese-capable sans will do; with none installed, the texts
// are drawn with whatever face there is (Latin only) and standard error says why once.
//
// Fontconfig and SDL_ttf are opened when the first text is measured or drawn, not when the
// program starts: with what they bring (FreeType, HarfBuzz, GLib and more) they were a fifth of
// the dynamic loader's work before the first frame, and a game is mostly played without a box.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/backend.h"

namespace sdl_backend {
namespace {

// The libraries by their run-time names (the ABI the headers above describe).
constexpr const char* FONTCONFIG_LIBRARY = "libfontconfig.so.1";
constexpr const char* TTF_LIBRARY = "libSDL2_ttf-2.0.so.0";

// clang-format off
#define FONTCONFIG_CALLS(X)                                                                     \
    X(FcInit) X(FcNameParse) X(FcConfigSubstitute) X(FcDefaultSubstitute) X(FcFontMatch)        \
    X(FcFontSort) X(FcFontRenderPrepare) X(FcFontSetDestroy) X(FcPatternDestroy)                \
    X(FcPatternGetCharSet) X(FcPatternGetString) X(FcPatternGetInteger) X(FcCharSetHasChar)
#define TTF_CALLS(X)                                                                            \
    X(TTF_Init) X(TTF_WasInit) X(TTF_OpenFontIndex) X(TTF_CloseFont) X(TTF_SetFontHinting)      \
    X(TTF_FontHeight) X(TTF_SizeUTF8) X(TTF_RenderUTF8_Blended)
// clang-format on

// The calls, found in the libraries once (`loaded`); all null when they could not be.
struct TextCalls {
#define DECLARE(name) decltype(&::name) name = nullptr;
    FONTCONFIG_CALLS(DECLARE)
    TTF_CALLS(DECLARE)
#undef DECLARE
};
TextCalls lib;
enum class Load { untried, loaded, failed };
Load load = Load::untried;

// Opens `name` and has `find` look up its calls (it names the first one missing); standard
// error says what failed.
template <typename Find>
bool open_library(const char* name, Find find) {
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "vornik: cannot load %s (%s): dialog texts will not show\n", name,
                     dlerror());
        return false;
    }
    const char* missing = find(handle);
    if (missing) {
        std::fprintf(stderr, "vornik: %s has no %s: dialog texts will not show\n", name, missing);
        dlclose(handle);
        return false;
    }
    return true;  // kept for the whole run
}

bool libraries_loaded() {
    if (load != Load::untried) return load == Load::loaded;
    TextCalls found;
#define FIND(name)                                                          \
    found.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
    if (!found.name) return #name;
    const bool ok = open_library(FONTCONFIG_LIBRARY,
                                 [&](void* handle) -> const char* {
                                     FONTCONFIG_CALLS(FIND)
                                     return nullptr;
                                 }) &&
                    open_library(TTF_LIBRARY, [&](void* handle) -> const char* {
                        TTF_CALLS(FIND)
                        return nullptr;
                    });
#undef FIND
    if (ok) lib = found;
    load = ok ? Load::loaded : Load::failed;
    return ok;
}

// Characters that a face must have to show every text of the program: kana and kanji of the
// messages, the arrows of the key names, and Latin.
constexpr FcChar32 NEEDED_CHARS[] = {0x65E2, 0x4F7F, 0x7528, 0x8A2D, 0x5B9A, 0x51FA, 0x6765,
                                     0x3063, 0x3066, 0x3044, 0x307E, 0x305B, 0x3093, 0x30AD,
                                     0x30FC, 0x30A8, 0x30E9, 0x2190, 0x2191, 0x2192, 0x2193,
                                     'A',    'z',    '0',    ':'};
constexpr int FONT_SIZES = 8;  // sizes kept open at once

struct OpenFont {
    int size = 0;  // em, pixels
    TTF_Font* font = nullptr;
    int height = 0;  // the line box, pixels: the face's height, or more where its ink needs it
    int lift = 0;    // pixels the text is drawn higher than SDL_ttf places it in that box
};

// The letters that reach highest and lowest, Latin and every Japanese character the program
// shows, to fit the line box to.
constexpr char INK_SAMPLE[] =
    "AHdfghjklpqy|_"
    "\xe6\x97\xa2\xe3\x81\xab\xe4\xbd\xbf\xe7\x94\xa8\xe3\x81\x95\xe3\x82\x8c\xe3\x81\xa6"
    "\xe3\x81\x84\xe3\x82\x8b\xe3\x82\xad\xe3\x83\xbc\xe3\x81\xaf\xe8\xa8\xad\xe5\xae\x9a"
    "\xe5\x87\xba\xe6\x9d\xa5\xe3\x81\xbe\xe3\x81\x9b\xe3\x82\x93\xe3\x82\xa8\xe3\x83\xa9"
    "\xe2\x86\x90\xe2\x86\x91\xe2\x86\x92\xe2\x86\x93";

struct TextState {
    bool looked = false;  // the face was searched for
    std::string path;     // its file, empty when there is none at all
    int index = 0;        // face index inside the file
    OpenFont fonts[FONT_SIZES];
    int next_slot = 0;  // the slot to reuse when all are taken
};
TextState text;

bool has_all(FcPattern* face) {
    FcCharSet* chars = nullptr;
    if (lib.FcPatternGetCharSet(face, FC_CHARSET, 0, &chars) != FcResultMatch || !chars)
        return false;
    for (FcChar32 c : NEEDED_CHARS) {
        if (!lib.FcCharSetHasChar(chars, c)) return false;
    }
    return true;
}

bool take_file(FcPattern* face) {
    FcChar8* file = nullptr;
    if (lib.FcPatternGetString(face, FC_FILE, 0, &file) != FcResultMatch || !file) return false;
    text.path = reinterpret_cast<const char*>(file);
    int index = 0;
    text.index = lib.FcPatternGetInteger(face, FC_INDEX, 0, &index) == FcResultMatch ? index : 0;
    return true;
}

FcPattern* prepared(const char* name) {
    FcPattern* pattern = lib.FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (!pattern) return nullptr;
    lib.FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    lib.FcDefaultSubstitute(pattern);
    return pattern;
}

void find_face() {
    text.looked = true;
    if (!libraries_loaded()) return;
    if (!lib.FcInit()) {
        std::fprintf(stderr, "vornik: fontconfig could not start: dialog texts will not show\n");
        return;
    }
    FcResult result;
    if (FcPattern* wanted = prepared("IPAPGothic:lang=ja")) {
        FcPattern* match = lib.FcFontMatch(nullptr, wanted, &result);
        lib.FcPatternDestroy(wanted);
        if (match) {
            bool good = has_all(match) && take_file(match);
            lib.FcPatternDestroy(match);
            if (good) return;
        }
    }
    // Any other sans with the Japanese characters, best match first.
    if (FcPattern* wanted = prepared("sans-serif:lang=ja")) {
        FcFontSet* faces = lib.FcFontSort(nullptr, wanted, FcFalse, nullptr, &result);
        FcPattern* first = nullptr;
        if (faces) {
            for (int i = 0; i < faces->nfont; ++i) {
                FcPattern* face = lib.FcFontRenderPrepare(nullptr, wanted, faces->fonts[i]);
                if (!face) continue;
                if (has_all(face) && take_file(face)) {
                    lib.FcPatternDestroy(face);
                    if (first) lib.FcPatternDestroy(first);
                    lib.FcFontSetDestroy(faces);
                    lib.FcPatternDestroy(wanted);
                    return;
                }
                if (!first) {
                    first = face;
                } else {
                    lib.FcPatternDestroy(face);
                }
            }
            lib.FcFontSetDestroy(faces);
        }
        lib.FcPatternDestroy(wanted);
        std::fprintf(stderr,
                     "vornik: no font with Japanese characters is installed (looked for "
                     "IPAPGothic, then any Japanese sans): Japanese texts will not show. "
                     "Install the package fonts-ipafont-gothic.\n");
        if (first) {
            take_file(first);
            lib.FcPatternDestroy(first);
        }
    }
}

// Some faces (IPA's among them) round their height to less than their letters need: the line
// box then grows to the sample's ink, which is centred in it.
void fit_line_box(OpenFont* f) {
    f->height = lib.TTF_FontHeight(f->font);
    f->lift = 0;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* drawn = lib.TTF_RenderUTF8_Blended(f->font, INK_SAMPLE, white);
    if (!drawn) return;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(drawn);
    if (!argb) return;
    int top = -1, bottom = -1;
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb->pixels) + size_t(y) * size_t(argb->pitch));
        for (int x = 0; x < argb->w; ++x) {
            if (row[x] >> 24) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    if (top < 0) return;
    const int ink = bottom - top + 1;
    if (ink <= f->height && bottom < f->height) return;  // it fits as SDL_ttf places it
    if (ink > f->height) f->height = ink;
    f->lift = top - (f->height - ink) / 2;
}

OpenFont* open_font(int size) {
    if (size < 1) size = 1;
    if (!text.looked) find_face();
    if (text.path.empty()) return nullptr;
    for (OpenFont& f : text.fonts) {
        if (f.font && f.size == size) return &f;
    }
    if (!lib.TTF_WasInit() && lib.TTF_Init() != 0) {
        std::fprintf(stderr, "vornik: SDL_ttf could not start: %s\n", TTF_GetError());
        text.path.clear();
        return nullptr;
    }
    TTF_Font* font = lib.TTF_OpenFontIndex(text.path.c_str(), size, text.index);
    if (!font) {
        std::fprintf(stderr, "vornik: cannot open the font %s: %s\n", text.path.c_str(),
                     TTF_GetError());
        text.path.clear();
        return nullptr;
    }
    lib.TTF_SetFontHinting(font, TTF_HINTING_NORMAL);
    OpenFont& slot = text.fonts[text.next_slot];
    text.next_slot = (text.next_slot + 1) % FONT_SIZES;
    if (slot.font) lib.TTF_CloseFont(slot.font);
    slot.font = font;
    slot.size = size;
    fit_line_box(&slot);
    return &slot;
}

TTF_Font* font_of(int size, int* lift = nullptr) {
    OpenFont* f = open_font(size);
    if (lift) *lift = f ? f->lift : 0;
    return f ? f->font : nullptr;
}

}  // namespace
}  // namespace sdl_backend

namespace backend {

int text_line_height(int size) {
    sdl_backend::OpenFont* f = sdl_backend::open_font(size);
    return f ? f->height : size;
}

int text_width(const char* utf8, int size) {
    TTF_Font* font = sdl_backend::font_of(size);
    if (!font || !utf8 || !*utf8) return 0;
    int w = 0, h = 0;
    if (sdl_backend::lib.TTF_SizeUTF8(font, utf8, &w, &h) != 0) return 0;
    return w;
}

void text_draw(const TextTarget& target, int x, int y, const char* utf8, int size, uint32_t rgb) {
    int lift = 0;
    TTF_Font* font = sdl_backend::font_of(size, &lift);
    y -= lift;
    if (!font || !utf8 || !*utf8 || !target.pixels) return;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* drawn = sdl_backend::lib.TTF_RenderUTF8_Blended(font, utf8, white);
    if (!drawn) return;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(drawn);
    if (!argb) return;
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    SDL_LockSurface(argb);
    for (int row = 0; row < argb->h; ++row) {
        const int ty = y + row;
        if (ty < target.clip_top || ty >= target.clip_bottom) continue;
        const uint32_t* src = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb->pixels) + size_t(row) * size_t(argb->pitch));
        uint32_t* dst = target.pixels + size_t(ty) * size_t(target.stride);
        for (int col = 0; col < argb->w; ++col) {
            const int tx = x + col;
            if (tx < target.clip_left || tx >= target.clip_right) continue;
            const uint32_t a = src[col] >> 24;
            if (a == 0) continue;
            const uint32_t d = dst[tx];
            const uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
            const uint32_t nr = (r * a + dr * (255 - a) + 127) / 255;
            const uint32_t ng = (g * a + dg * (255 - a) + 127) / 255;
            const uint32_t nb = (b * a + db * (255 - a) + 127) / 255;
            dst[tx] = 0xFF000000u | (nr << 16) | (ng << 8) | nb;
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
}

}  // namespace backend
