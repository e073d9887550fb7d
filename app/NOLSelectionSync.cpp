#include "app/NOLSelectionSync.h"

#include <utility>

namespace NOL::NOLAPP {

namespace {
constexpr const char* kPushTag = "NOLPUSH";
}

class CNOLSelectionSync::Impl {
public:
    explicit Impl(CNOLApp* application) : application(application) {}

    Selection selection;
    bool active = true;
    bool broadcasting = false;
    bool crossProbing = true;
    std::string lastTag;
    CNOLApp* application;
    std::vector<SCall> calls;
    Receiver receiver;
};

CNOLSelectionSync::CNOLSelectionSync(CNOLApp* application) : m_impl(new Impl(application)) {
    // The toolkit's broadcaster and listener, with the viewer document's sink, are built here once they join.
}

CNOLSelectionSync::~CNOLSelectionSync() {
    delete m_impl;
}

bool CNOLSelectionSync::changeSelection(int kind, const IndexList& path, const IndexList& objects) {
    m_impl->calls.push_back(SCall{SCall::CHANGE, kind, path, objects, {}});
    Selection& selection = m_impl->selection;
    switch (kind) {
    case 0:
        selection.clear();
        return true;
    case 1:
        selection[path].insert(objects.begin(), objects.end());
        return true;
    case 2: {
        const auto entry = selection.find(path);
        if (entry == selection.end())
            return false;
        for (const Quarry::Index& index : objects)
            entry->second.erase(index);
        return true;
    }
    default:
        return true;
    }
}

bool CNOLSelectionSync::broadcast(const std::string& tag) {
    if (!m_impl->crossProbing)
        return false;
    m_impl->calls.push_back(SCall{SCall::BROADCAST, 0, {}, {}, tag});
    // A broadcast made while one is delivered would reach its own sender again: only recorded.
    if (m_impl->broadcasting)
        return true;
    // Delivery through the toolkit's broadcaster (and the viewer's mirror of the editor) joins here.
    m_impl->broadcasting = true;
    m_impl->lastTag = tag;
    if (m_impl->receiver) {
        // The flag must fall whatever the receiver does.
        struct SDelivery {
            bool& flag;
            ~SDelivery() { flag = false; }
        } delivery{m_impl->broadcasting};
        m_impl->receiver(m_impl->selection, tag);
    }
    m_impl->broadcasting = false;
    return true;
}

bool CNOLSelectionSync::broadcastClear() {
    changeSelection(0, IndexList(), IndexList());
    changeSelection(1, IndexList(), IndexList{Quarry::Index()});
    broadcast(kPushTag);
    // The viewer document forgets its last selection here once it exists.
    return true;
}

void CNOLSelectionSync::setActive(bool active) {
    m_impl->active = active;
}

bool CNOLSelectionSync::isActive() const {
    return m_impl->active;
}

void CNOLSelectionSync::setCrossProbing(bool on) {
    m_impl->crossProbing = on;
}

bool CNOLSelectionSync::isCrossProbing() const {
    return m_impl->crossProbing;
}

bool CNOLSelectionSync::isBroadcasting() const {
    return m_impl->broadcasting;
}

bool CNOLSelectionSync::isLastSource(const std::string& tag) const {
    return m_impl->broadcasting && m_impl->lastTag == tag;
}

const CNOLSelectionSync::Selection& CNOLSelectionSync::getSelection() const {
    return m_impl->selection;
}

const std::vector<CNOLSelectionSync::SCall>& CNOLSelectionSync::getCalls() const {
    return m_impl->calls;
}

void CNOLSelectionSync::clearCalls() {
    m_impl->calls.clear();
}

void CNOLSelectionSync::setReceiver(Receiver receiver) {
    m_impl->receiver = std::move(receiver);
}

} // namespace NOL::NOLAPP
