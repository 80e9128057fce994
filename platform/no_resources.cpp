// The empty resource table, for programs built without the embedded resources.
#include "platform/win_resource.h"

namespace platform {
const win::ResourceEntry* const embedded_resources = nullptr;
const int embedded_resource_count = 0;
}  // namespace platform
