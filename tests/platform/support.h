// Shared fixture of the layer's tests: a logging window class, window makers, a queue pump.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/win/win.h"

namespace layer_test {

struct Logged {
    win::HWND window;
    win::UINT message;
    win::WPARAM wparam;
    win::LPARAM lparam;
};

// Every message reaching a window of the class "logged" (except WM_ERASEBKGND), in order.
extern std::vector<Logged> logged;
// Runs first for each message of a "logged" window; returning true means handled with
// `*result`, else the default handling follows.
extern std::function<bool(win::HWND, win::UINT, win::WPARAM, win::LPARAM, win::LRESULT*)>
    on_message;

// The messages of `window` (any window when null) among `wanted` (all when empty), in order.
std::vector<win::UINT> messages_of(win::HWND window, std::vector<win::UINT> wanted = {});

// Starts every test from nothing: no windows, no classes, empty queue; registers "logged"
// (CS_OWNDC) and "plain" (no own DC).
class LayerTest : public ::testing::Test {
   protected:
    void SetUp() override;
    void TearDown() override;

    // A borderless top-level window (style 3 carries no style bit), shown or not.
    win::HWND make_top(int x, int y, int width, int height, bool shown = true,
                       win::HWND owner = nullptr, win::LONG style = 3);
    win::HWND make_child(win::HWND parent, int x, int y, int width, int height, bool shown = true,
                         int id = 0);
    // Dispatches everything waiting, paints included, without waiting.
    void pump();
};

}  // namespace layer_test
