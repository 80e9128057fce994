// A tiny program on the real backend, driven from outside by the end-to-end tests.
//
// It makes one borderless window shaped by an octagon (the frame), with a child window, paints
// them in two flat colours, and logs to standard output, one line each, the messages it gets.
// The frame moves itself while dragged as the game's frame window does (capture on the press,
// SetWindowPos to cursor minus anchor on each move, release on the button's release).
//
// Commands, one per line on standard input: "async VK" (GetAsyncKeyState), "cursor"
// (GetCursorPos), "rect" (the frame's screen rectangle), "audio" (opens the audio stream
// directly), "play" (plays a 0.3 s square wave through sndPlaySoundA), "popup" (shows a
// never-activated popup at (420, 60), 80 x 60, owned by the frame, and gives it the mouse
// capture, as a popup menu does), "release" (ReleaseCapture), "recolour" (the child paints
// itself green from now on, and does so at once), "resize W H" (SetWindowPos to that size,
// painted at once), "quit" (closes the frame).
//
// Lines written: READY l t r b | ACTIVATEAPP n | KEYDOWN vk flags async | KEYUP vk |
// LBUTTONDOWN x y | LBUTTONUP x y | CHILD LBUTTONDOWN x y | DRAGEND l t | ASYNC vk value |
// CURSOR x y | RECT l t r b | AUDIO b | PLAY b | POPUP SHOWN | POPUP LBUTTONDOWN x y |
// RELEASED | RECOLOURED | RESIZED | DESTROY.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/win/win.h"
#include "tests/support/test_bytes.h"

namespace {

using namespace win;

constexpr int FRAME_X = 100, FRAME_Y = 80;   // frame's first place, screen pixels
constexpr int FRAME_W = 240, FRAME_H = 200;  // frame size, pixels
constexpr int CHILD_X = 70, CHILD_Y = 70;    // child's place in the frame
constexpr int CHILD_W = 100, CHILD_H = 60;   // child size, pixels
constexpr POINT OUTLINE[] = {{60, 0},    {180, 0},  {240, 60}, {240, 140},
                             {180, 200}, {60, 200}, {0, 140},  {0, 60}};
constexpr uint32_t FRAME_RGB = 0xD02020;       // red
constexpr uint32_t CHILD_RGB = 0x2040E0;       // blue
constexpr uint32_t RECOLOURED_RGB = 0x20C040;  // green: the child after "recolour"

uint32_t child_rgb = CHILD_RGB;  // the child's colour now

HWND frame = nullptr;
HWND popup = nullptr;
int dragging = 0;                // 1 while the frame is dragged
int anchor_x = 0, anchor_y = 0;  // client position of the press that started the drag

// An 8-bit bottom-up DIB of one colour, for StretchDIBits.
struct Flat {
    BITMAPINFOHEADER header;
    RGBQUAD colors[1];
};

void paint_flat(HWND w, int width, int height, uint32_t rgb) {
    static std::vector<uint8_t> bits;  // all index 0
    bits.assign(size_t((width + 3) & ~3) * size_t(height), 0);
    Flat info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biCompression = BI_RGB;
    info.header.biClrUsed = 1;
    info.colors[0] = {BYTE(rgb & 0xFF), BYTE((rgb >> 8) & 0xFF), BYTE((rgb >> 16) & 0xFF), 0};
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    StretchDIBits(dc, 0, 0, width, height, 0, 0, width, height, bits.data(),
                  reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
    EndPaint(w, &ps);
}

void print_rect(const char* tag, HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    std::printf("%s %d %d %d %d\n", tag, int(r.left), int(r.top), int(r.right), int(r.bottom));
}

LRESULT frame_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_PAINT:
            paint_flat(w, FRAME_W, FRAME_H, FRAME_RGB);
            return 0;
        case WM_ACTIVATEAPP:
            std::printf("ACTIVATEAPP %d\n", int(wparam != 0));
            return 0;
        case WM_KEYDOWN: {
            const int vk = int(wparam);
            const unsigned async = uint16_t(GetAsyncKeyState(vk));
            std::printf("KEYDOWN %d %08lx %04x\n", vk, static_cast<unsigned long>(lparam), async);
            return 0;
        }
        case WM_KEYUP:
            std::printf("KEYUP %d\n", int(wparam));
            return 0;
        case WM_LBUTTONDOWN:
            std::printf("LBUTTONDOWN %d %d\n", GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
            if (GetCapture() != w) {
                SetCapture(w);
                dragging = 1;
                anchor_x = LOWORD(uintptr_t(lparam));
                anchor_y = HIWORD(uintptr_t(lparam));
            }
            return 0;
        case WM_MOUSEMOVE:
            if ((wparam & MK_LBUTTON) && dragging == 1) {
                POINT p;
                GetCursorPos(&p);
                SetWindowPos(w, nullptr, p.x - anchor_x, p.y - anchor_y, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER);
            }
            return 0;
        case WM_LBUTTONUP:
            std::printf("LBUTTONUP %d %d\n", GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
            if (GetCapture() == w) ReleaseCapture();
            if (dragging) {
                dragging = 0;
                RECT r;
                GetWindowRect(w, &r);
                std::printf("DRAGEND %d %d\n", int(r.left), int(r.top));
            }
            return 0;
        case WM_DESTROY:
            std::printf("DESTROY\n");
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(w, message, wparam, lparam);
    }
}

LRESULT child_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_PAINT:
            paint_flat(w, CHILD_W, CHILD_H, child_rgb);
            return 0;
        case WM_LBUTTONDOWN:
            std::printf("CHILD LBUTTONDOWN %d %d\n", GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
            return 0;
        default:
            return DefWindowProcA(w, message, wparam, lparam);
    }
}

LRESULT popup_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_PAINT:
            paint_flat(w, 80, 60, CHILD_RGB);
            return 0;
        case WM_LBUTTONDOWN:
            std::printf("POPUP LBUTTONDOWN %d %d\n", GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
            return 0;
        default:
            return DefWindowProcA(w, message, wparam, lparam);
    }
}

void show_popup() {
    popup =
        CreateWindowExA(WS_EX_NOACTIVATE | WS_EX_TOPMOST, "probe popup", "popup",
                        WS_POPUP | WS_VISIBLE, 420, 60, 80, 60, frame, nullptr, nullptr, nullptr);
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // the desktop's window exists after a turn
    SetCapture(popup);
    std::printf("POPUP SHOWN\n");
}

// A RIFF WAVE image: 0.3 s of a square wave, 11025 Hz mono 16-bit, +-8000 in runs of 25.
const char* square_wave() {
    static const std::vector<uint8_t> image = test_bytes::square_wave(3307, 25, -8000);
    return reinterpret_cast<const char*>(image.data());
}

void silent_render(int16_t* out, int frames) {
    std::memset(out, 0, size_t(frames) * 2);
}

void run_command(const char* line) {
    int vk = 0;
    if (std::sscanf(line, "async %d", &vk) == 1) {
        std::printf("ASYNC %d %04x\n", vk, unsigned(uint16_t(GetAsyncKeyState(vk))));
    } else if (std::strcmp(line, "cursor") == 0) {
        POINT p;
        GetCursorPos(&p);
        std::printf("CURSOR %d %d\n", int(p.x), int(p.y));
    } else if (std::strcmp(line, "rect") == 0) {
        print_rect("RECT", frame);
    } else if (std::strcmp(line, "audio") == 0) {
        std::printf("AUDIO %d\n", int(backend::audio_start(silent_render)));
    } else if (std::strcmp(line, "play") == 0) {
        std::printf("PLAY %d\n",
                    sndPlaySoundA(square_wave(), SND_ASYNC | SND_NODEFAULT | SND_MEMORY));
    } else if (std::strcmp(line, "popup") == 0) {
        show_popup();
    } else if (std::strcmp(line, "release") == 0) {
        ReleaseCapture();
        std::printf("RELEASED\n");
    } else if (std::strcmp(line, "recolour") == 0) {
        // Only the child is drawn: the frame's present carries just its rectangle.
        HWND child = GetWindow(frame, GW_CHILD);
        child_rgb = RECOLOURED_RGB;
        InvalidateRect(child, nullptr, FALSE);
        UpdateWindow(child);
        std::printf("RECOLOURED\n");
    } else if (int w = 0, h = 0; std::sscanf(line, "resize %d %d", &w, &h) == 2) {
        SetWindowPos(frame, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
        UpdateWindow(frame);
        std::printf("RESIZED\n");
    } else if (std::strcmp(line, "quit") == 0) {
        SendMessageA(frame, WM_CLOSE, 0, 0);
    }
}

// Reads what standard input has without blocking, and runs each whole line.
void poll_commands() {
    static char pending[512];
    static size_t used = 0;
    for (;;) {
        const ssize_t got = read(0, pending + used, sizeof pending - 1 - used);
        if (got <= 0) break;
        used += size_t(got);
        char* start = pending;
        while (char* end =
                   static_cast<char*>(std::memchr(start, '\n', used - size_t(start - pending)))) {
            *end = '\0';
            run_command(start);
            start = end + 1;
        }
        used -= size_t(start - pending);
        std::memmove(pending, start, used);
        if (used == sizeof pending - 1) used = 0;  // a line too long: dropped
    }
}

bool register_class(const char* name, WNDPROC proc) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    return RegisterClassExA(&wc) != 0;
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
    if (!register_class("probe frame", frame_proc) || !register_class("probe child", child_proc) ||
        !register_class("probe popup", popup_proc))
        return 2;
    frame = CreateWindowExA(0, "probe frame", "vornik probe", 0, FRAME_X, FRAME_Y, FRAME_W, FRAME_H,
                            nullptr, nullptr, nullptr, nullptr);
    if (frame == nullptr) return 3;
    SetWindowRgn(frame, CreatePolygonRgn(OUTLINE, int(sizeof OUTLINE / sizeof OUTLINE[0]), WINDING),
                 TRUE);
    CreateWindowExA(0, "probe child", "child", WS_CHILD | WS_VISIBLE, CHILD_X, CHILD_Y, CHILD_W,
                    CHILD_H, frame, nullptr, nullptr, nullptr);
    ShowWindow(frame, SW_SHOW);
    print_rect("READY", frame);

    MSG m;
    for (;;) {
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) return int(m.wParam);
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        poll_commands();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}
