// The millisecond clock: the backend's clock cut to 32 bits, wrapping as the system's does.
#include "platform/backend.h"
#include "platform/win/win_mm.h"

namespace win {

DWORD timeGetTime() {
    return static_cast<DWORD>(backend::ticks_ms() & 0xFFFFFFFFu);
}

}  // namespace win
