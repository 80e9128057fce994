// The platform has its own message box: there is nothing to record.
#include "tests/support/message_box_double.h"

namespace message_box_double {
bool in_use() { return false; }
const std::vector<Call>& calls() {
    static const std::vector<Call> none;
    return none;
}
void clear() {}
}  // namespace message_box_double
