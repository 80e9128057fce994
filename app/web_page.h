// The page the menu's Web command opens: the game's own manual, found at start from where the
// program's file lies, or a web address the build was given (VORNIK_WEB_ADDRESS).
//
// Callers: win_main calls find_web_page() once, before the frame window exists; the Web
// command reads web_page_address. May call: the platform layer only.
#pragma once

#include <cstddef>

// The address the Web command opens; "" when the build names none and no manual was found.
extern const char* web_page_address;

// Sets web_page_address. With a web address built in, that one; otherwise the manual's
// file:// address (manual_address of the program's own path), which is also handed to the
// layer as the one file:// address it may open.
void find_web_page();

// The file:// address of the manual for the program at `program_path` (absolute): the first
// of <its folder>/doc/manual.html (the build tree) and <its folder>/../share/doc/vornik/
// manual.html (an install under any prefix) that is a readable file, its bytes outside
// A-Z a-z 0-9 - . _ ~ / percent-encoded. False when there is neither, the path is not
// absolute, or the address does not fit in `capacity` bytes.
bool manual_address(const char* program_path, char* out, size_t capacity);
