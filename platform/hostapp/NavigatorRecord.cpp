/*
 * Converts a navigator record's path back to the host's text.
 */
#include "platform/hostapp/NavigatorRecord.h"
#include "platform/hostapp/HostText.h"

namespace Kestrel {

std::string navigatorItemPath(const SNavigatorItem& item) {
    // A null path gives an empty string.
    return item.path ? hostTextFromWide(item.path) : std::string();
}

} // namespace Kestrel
