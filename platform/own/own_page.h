// The one file:// address that ShellExecuteA may open besides web addresses.
//
// Callers: the program's start, once, with the address of its own page that it found beside
// the program; the Web command's failure message; tests.
#pragma once

namespace platform {
// Lets ShellExecuteA open `file_address`, a file:// address, besides web addresses: the
// program's own page, which app/ finds at start beside the program (never an address from
// outside input). Exactly that address, byte for byte; a later call replaces it, and null or
// "" allows none again. False, allowing none, for anything but a file:// address or one longer
// than 4095 bytes.
bool allow_own_page(const char* file_address);
// The program that the shell starts to open a page, as a failure's message names it when
// ShellExecuteA found none to start (SE_ERR_NOASSOC).
const char* page_opener();
}  // namespace platform
