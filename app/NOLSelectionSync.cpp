// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet; the
// severity is named here, before that macro exists.
#include "datastore/NOLLoadException.h"

namespace {
constexpr NOL::NOLDATALAYER::enumSeverity kErrorSeverity = NOL::NOLDATALAYER::SEVERITY_ERROR;
} // namespace

#include "app/NOLSelectionSync.h"

#include "app/NOLApp.h"
#include "app/NOLCommands.h"
#include "app/NOLViewDocument.h"
#include "datastore/NOLLoadException.h"
#include "platform/host/SelectionToolkit.h"
#include "platform/quarry/QuarryRecords.h"

#include <memory>

namespace NOL::NOLAPP {

namespace {
// The tag used by the engine's own pushes and by broadcastClear.
constexpr const char* kPushTag = "NOLPUSH";
constexpr const char* kEditorTag = "NOL";

// Raises the data-layer load exception with error 316 and the given detail at error severity; each
// failed lookup in resolveIndexes ends here.
[[noreturn]] void raiseObjectType(const char* detail) {
    NOLDATALAYER::CNOLLoadException(0, 0,
                                    NOLDATALAYER::CNOLDataLayerError(316, "Cannot get object type. ", detail,
                                                                     NOLDATALAYER::SrcUIDPath(), kErrorSeverity, false))
        .raise();
}

// Sets a flag for a scope and puts back what it was on every way out.
class CFlagScope {
public:
    // The flag's value is saved before it is set, so nested scopes on the same flag each unwind to
    // their own earlier value.
    CFlagScope(bool& flag, bool value) : m_flag(flag), m_saved(flag) { m_flag = value; }
    ~CFlagScope() { m_flag = m_saved; }
    CFlagScope(const CFlagScope&) = delete;
    CFlagScope& operator=(const CFlagScope&) = delete;

private:
    bool& m_flag;
    bool m_saved;
};
} // namespace

// State shared by all of the channel's methods: the current selection, three flags, and the tag of
// the broadcast that is being delivered.
class CNOLSelectionSync::Impl {
public:
    Impl(const Quarry::QRYPI& client, const Quarry::ContainerT<const Quarry::ISnapshot>& snapshot, CNOLApp* application)
        : broadcaster(std::make_unique<QuarrieToolkit::SelectionBroadcaster>(client)),
          listener(std::make_unique<QuarrieToolkit::SelectionListener>(client)), application(application),
          snapshot(snapshot) {}

    CNOLViewDocument* viewDocument() const { return application ? application->getViewDocument() : nullptr; }

    Selection selection;
    bool active = true;
    // Set only while broadcaster.Select runs, so a broadcast started from inside that synchronous
    // delivery is swallowed.
    bool broadcasting = false;
    bool crossProbing = true;
    std::string lastTag;
    std::unique_ptr<QuarrieToolkit::SelectionBroadcaster> broadcaster;
    std::unique_ptr<QuarrieToolkit::SelectionListener> listener;
    CNOLApp* application;
    Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
};

// If there is a viewer document at construction, it becomes a sink of the listener.
CNOLSelectionSync::CNOLSelectionSync(const Quarry::QRYPI& client,
                                     const Quarry::ContainerT<const Quarry::ISnapshot>& snapshot, CNOLApp* application)
    : m_impl(new Impl(client, snapshot, application)) {
    if (CNOLViewDocument* viewer = m_impl->viewDocument())
        m_impl->listener->AddSink(viewer);
}

CNOLSelectionSync::~CNOLSelectionSync() {
    delete m_impl;
}

bool CNOLSelectionSync::changeSelection(int kind, const IndexList& path, const IndexList& objects) {
    Selection& selection = m_impl->selection;
    switch (kind) {
    case 0:
        selection.clear();
        return true;
    case 1:
        // operator[] creates an entry even when objects is empty, so the map can hold paths with
        // empty sets.
        selection[path].insert(objects.begin(), objects.end());
        return true;
    case 2: {
        const auto entry = selection.find(path);
        if (entry == selection.end())
            return false;
        // The path's entry stays in the map even when this empties its set.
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
    QuarrieToolkit::SelectionBroadcaster& broadcaster = *m_impl->broadcaster;
    // The viewer's mirror of the editor takes this command.
    CNOLCmdSelectObject command(1, kEditorTag);
    // Each path gives one element of the viewer command, in map order, and both of its lists are
    // empty when the set is empty. For each non-empty set the bus gets the path elements first,
    // then the object elements.
    for (const auto& [path, objects] : m_impl->selection) {
        CNOLIndexList elementPath;
        CNOLIndexList elementObjects;
        // A path without objects reaches the command but not the bus: the toolkit would make it an element.
        if (!objects.empty()) {
            for (const Quarry::Index& index : path) {
                broadcaster.AddHierarchicalPathElement(index);
                elementPath.Add(index);
            }
            for (const Quarry::Index& index : objects) {
                broadcaster.AddSelectionElement(index);
                elementObjects.Add(index);
            }
        }
        command.elements.emplace_back(std::move(elementPath), std::move(elementObjects));
    }
    // Sent from within a delivery, the selection would reach its own sender again.
    if (m_impl->broadcasting) {
        // Clear drops the elements just added, so they do not carry over into the next broadcast.
        broadcaster.Clear();
        return true;
    }
    // Under the editor's tag the viewer's mirror is brought in line: everything is unselected
    // first, then the command's elements are selected.
    if (tag == kEditorTag) {
        if (CNOLViewDocument* viewer = m_impl->viewDocument()) {
            CNOLCmdUnselectAll unselect;
            viewer->execute(unselect);
            viewer->selectObjects(command);
        }
    }
    // The flag and lastTag stay in place through the synchronous delivery, and isLastSource tests
    // them. The scope puts the flag back even if Select throws.
    CFlagScope delivering(m_impl->broadcasting, true);
    m_impl->lastTag = tag;
    broadcaster.Select(tag);
    return true;
}

bool CNOLSelectionSync::broadcastPush(const IndexList& path, const Quarry::Index& index) {
    if (index.IsEmpty())
        return false;
    // The grids' executors ignore the echo of the engine's own change.
    CFlagScope deaf(m_impl->active, false);
    // Replaces the whole selection with the one object: path {A, B} and index X give the selection
    // {{A, B}: {X}}.
    changeSelection(0, IndexList(), IndexList());
    changeSelection(1, path, IndexList{index});
    broadcast(kPushTag);
    return true;
}

bool CNOLSelectionSync::broadcastClear() {
    changeSelection(0, IndexList(), IndexList());
    // The empty index under the empty path makes a non-empty set, so the broadcast carries it
    // instead of skipping the path.
    changeSelection(1, IndexList(), IndexList{Quarry::Index()});
    broadcast(kPushTag);
    if (CNOLViewDocument* viewer = m_impl->viewDocument())
        viewer->clearLastSelection();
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
    // lastTag outlives its broadcast, so the broadcasting flag is what limits the match to a
    // delivery in progress.
    return m_impl->broadcasting && m_impl->lastTag == tag;
}

void CNOLSelectionSync::resolveIndexes(const IndexList& hostIndexes, IndexList& out) const {
    Quarry::IUIDManager uids;
    // A snapshot without a UID manager stops the resolution before anything is appended.
    if (!m_impl->snapshot->GetUIDManager(uids))
        raiseObjectType("Block ");
    // index is a copy; the lookups below overwrite it with the resolved index before it is
    // appended.
    for (Quarry::Index index : hostIndexes) {
        if (index.GetType() == Quarry::eObjectGroup) {
            Quarry::ContainerT<const Quarry::IGroup> group;
            if (!uids.GetGroup(group, index))
                raiseObjectType("Block ");
            Quarry::EGroupType type{};
            if (!group->GetType(type))
                raiseObjectType("Group ");
            // A sheet stands for the block that owns it.
            if (type == Quarry::eGroupSheet && !group->GetOwner(index))
                raiseObjectType("Block ");
        } else if (index.GetType() == Quarry::eObjectNetSkR) {
            Quarry::ContainerT<const Quarry::INetSkR> hostNet;
            Quarry::ContainerT<const Quarry::INet> net;
            // The host net's index is replaced by its database net's index, and a failure at any
            // of the three steps raises.
            if (!uids.GetSkRNet(hostNet, index) || !hostNet->GetNet(net) || !net->GetIndex(index))
                raiseObjectType("Block ");
        }
        // If a later index raises, the indexes already resolved stay in out.
        out.Add(index);
    }
}

const CNOLSelectionSync::Selection& CNOLSelectionSync::getSelection() const {
    return m_impl->selection;
}

} // namespace NOL::NOLAPP
