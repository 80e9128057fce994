// The real program with virtual game pads of SDL's (SDL_JoystickAttachVirtualEx, typed as game
// controllers) that a test plugs in, presses and pulls out from outside.
//
// The program is build/vornik's own main (app/main.cpp, compiled here as program_main). A
// thread of this file reads commands, one a line, from the named pipe that the environment
// variable VORNIK_TEST_PAD_FIFO names; SDL's virtual joystick calls are thread-safe (they
// take SDL's joystick lock), and the program reads the pads on its own thread as ever:
//   attach            a new pad (numbered 0, 1, ... in the order they came)
//   detach N          pad N pulled out, whatever it holds
//   press N BUTTON    BUTTON by SDL's name: a, b, back, start, dpup, dpdown, dpleft, dpright
//   release N BUTTON
//   axis N AXIS V     AXIS leftx or lefty, V -32768..32767
// Each done command is said on standard error as "PAD <command>", a refused one as
// "PAD REFUSED <command>".
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tests/platform/sdl/virtual_pad.h"

int program_main(int argc, char** argv);

namespace {

constexpr int PADS = 8;
SDL_Joystick* pads[PADS];  // the test's pads, opened to set their state; null: none or gone
int attached = 0;

int attach() {
    if (attached == PADS) return -1;
    const int index = attach_virtual_pad("test pad");
    if (index < 0) return -1;
    pads[attached] = SDL_JoystickOpen(index);
    return pads[attached] ? attached++ : -1;
}

bool detach(int n) {
    if (n < 0 || n >= attached || !pads[n]) return false;
    const SDL_JoystickID id = SDL_JoystickInstanceID(pads[n]);
    SDL_JoystickClose(pads[n]);
    pads[n] = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return SDL_JoystickDetachVirtual(i) == 0;
    }
    return false;
}

SDL_Joystick* pad(int n) {
    return n >= 0 && n < attached ? pads[n] : nullptr;
}

bool command(const char* line) {
    char verb[16] = {}, name[16] = {};
    int n = -1, value = 0;
    const int fields = std::sscanf(line, "%15s %d %15s %d", verb, &n, name, &value);
    if (fields >= 1 && std::strcmp(verb, "attach") == 0) return attach() >= 0;
    if (fields >= 2 && std::strcmp(verb, "detach") == 0) return detach(n);
    SDL_Joystick* j = pad(n);
    if (!j || fields < 3) return false;
    if (std::strcmp(verb, "press") == 0 || std::strcmp(verb, "release") == 0) {
        const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name);
        if (b == SDL_CONTROLLER_BUTTON_INVALID) return false;
        const Uint8 state = verb[0] == 'p' ? SDL_PRESSED : SDL_RELEASED;
        return SDL_JoystickSetVirtualButton(j, b, state) == 0;
    }
    if (std::strcmp(verb, "axis") == 0 && fields == 4) {
        const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(name);
        if (a == SDL_CONTROLLER_AXIS_INVALID) return false;
        return SDL_JoystickSetVirtualAxis(j, a, Sint16(value)) == 0;
    }
    return false;
}

void drive(std::string fifo) {
    // The program starts SDL's controllers at its first game step; the pads come after.
    while (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_Delay(10);
    for (;;) {
        std::FILE* in = std::fopen(fifo.c_str(), "r");  // waits for the test to open it
        if (!in) return;
        char line[128];
        while (std::fgets(line, sizeof line, in)) {
            line[std::strcspn(line, "\n")] = 0;
            const bool done = command(line);
            std::fprintf(stderr, "PAD %s%s\n", done ? "" : "REFUSED ", line);
        }
        std::fclose(in);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* fifo = std::getenv("VORNIK_TEST_PAD_FIFO"))
        std::thread(drive, std::string(fifo)).detach();
    return program_main(argc, argv);
}
