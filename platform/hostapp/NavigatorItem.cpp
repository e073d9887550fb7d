/*
 * Owns a navigator record together with the wide-text copy of its path, allocated at construction
 * and freed at destruction.
 */
#include "platform/hostapp/NavigatorItem.h"
#include "platform/hostapp/HostText.h"

#include <cwchar>

namespace Kestrel {

CNavigatorItem::CNavigatorItem(std::array<std::uint32_t, 3> index, const std::string& path)
    : m_record{{index[0], index[1], index[2]}, allocWideText(wideFromHostText(path))} {}

CNavigatorItem::~CNavigatorItem() {
    freeWideText(m_record.path);
}

} // namespace Kestrel
