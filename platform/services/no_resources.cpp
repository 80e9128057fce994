// The empty resource table, for programs built without the embedded resources.
#include "platform/services/resource_table.h"

namespace platform {
const win::ResourceEntry* const embedded_resources = nullptr;
const int embedded_resource_count = 0;
}  // namespace platform
