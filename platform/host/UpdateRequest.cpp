/*
 * Keeps the one process-wide pointer to the active update request, and the same mutex guards every
 * read and write of it.
 */
#include "platform/host/UpdateRequest.h"

namespace SkR {

QUARRYUpdateRequestDelegate& QUARRYUpdateRequestDelegate::instance() {
    static QUARRYUpdateRequestDelegate delegate;
    return delegate;
}

void QUARRYUpdateRequestDelegate::reset(IUpdateRequest* request) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_active = request;
}

bool QUARRYUpdateRequestDelegate::release(const IUpdateRequest* request) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // A null request, or one that is no longer active, changes nothing, so a late release cannot
    // clear a newer request.
    if (!request || m_active != request)
        return false;
    m_active = nullptr;
    return true;
}

IUpdateRequest* QUARRYUpdateRequestDelegate::getActiveHandler() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_active;
}

} // namespace SkR
