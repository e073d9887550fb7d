#pragma once

// The database toolkit's cross-probing: a selection sent by one tool reaches every tool that has the same design
// open. Each open design has one selection bus in the process (kept in this library, a DLL of its own on Windows),
// found from the `Quarry::QRYPI` a broadcaster or listener is built on; clients of different designs never hear
// each other. A client not attached to a design has no bus: its Select and AddSink answer false.
//
// Select is synchronous: before it returns, every listener of the design, the sender's own included, has been
// told, in the order the listeners were made, and each listener's sinks in the order they were added. The
// elements are taken from the broadcaster when Select starts, so a sink may fill the broadcaster again (or send)
// while it is told. A listener made, or a sink added, during a delivery hears the next one; a listener destroyed
// during a delivery is not called again. A listener may be destroyed on any thread: its destructor waits for a
// delivery to it on another thread to finish. A sink that throws does not stop the delivery to the others; Select
// then answers false.

#include "platform/host/HostExport.h"
#include "platform/quarry/QRYPI.h"
#include "platform/quarry/QuarryRecords.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace QuarrieToolkit {

namespace detail {
class SelectionBus;
struct SListenerEntry;
} // namespace detail

// The flag a sender puts on an element whose blocks the receivers should show only where they are open already.
inline constexpr const char* notOpenDocumentFlag = "NotOpenDocument";

// One element of a selection: objects as seen under a hierarchy path, and flag strings (notOpenDocumentFlag).
class SelectionElement {
public:
    // Operation 0: the instances from a top block down; empty for objects seen in their own block.
    const Quarry::ListT<Quarry::Index>& GetHierarchicalPath() const { return m_path; }
    // Operation 1: the selected objects, in the order they were added.
    const Quarry::ListT<Quarry::Index>& GetSelection() const { return m_objects; }
    // Operation 2.
    bool HasFlag(const std::string& flag) const { return m_flags.count(flag) != 0; }
    // Operation 3.
    const std::set<std::string>& GetFlags() const { return m_flags; }

private:
    friend class SelectionBroadcaster;

    Quarry::ListT<Quarry::Index> m_path;
    Quarry::ListT<Quarry::Index> m_objects;
    std::set<std::string> m_flags;
};

using SelectionT = std::vector<SelectionElement>;

class NOL_HOST_API SelectionBroadcaster {
public:
    explicit SelectionBroadcaster(const Quarry::QRYPI& client);
    ~SelectionBroadcaster();
    SelectionBroadcaster(const SelectionBroadcaster&) = delete;
    SelectionBroadcaster& operator=(const SelectionBroadcaster&) = delete;

    bool IsAttached() const { return m_bus != nullptr; }

    // Elements are built by adding a path, then objects: a path index added after objects starts the next
    // element. Objects (and flags) added before any path make an element with the empty path.
    void AddHierarchicalPathElement(const Quarry::Index& index);
    void AddSelectionElement(const Quarry::Index& index);
    // A flag string on the element being built.
    void AddElementFlag(const std::string& flag);
    // Drops what was added since the last Select.
    void Clear();
    // Sends what was added (possibly nothing) with the sender's tag to every listener of the design, and starts
    // afresh. False when the broadcaster has no bus or a sink threw.
    bool Select(const std::string& tag);

private:
    SelectionElement& elementForPath();
    SelectionElement& currentElement();

    std::shared_ptr<detail::SelectionBus> m_bus;
    SelectionT m_pending;
};

class NOL_HOST_API SelectionListener {
public:
    // What a listener tells. A sink outlives the listeners it is added to; the toolkit calls it for nothing but
    // selections.
    class sink_i {
    public:
        virtual ~sink_i() = default;
        // A selection and the sender's tag.
        virtual void OnSelect(const SelectionT& selection, const std::string& tag) = 0;
    };

    explicit SelectionListener(const Quarry::QRYPI& client);
    ~SelectionListener();
    SelectionListener(const SelectionListener&) = delete;
    SelectionListener& operator=(const SelectionListener&) = delete;

    bool IsAttached() const { return m_bus != nullptr; }
    // False for a null sink, one added already, or a listener without a bus.
    bool AddSink(sink_i* sink);

private:
    std::shared_ptr<detail::SelectionBus> m_bus;
    std::shared_ptr<detail::SListenerEntry> m_entry;
};

// The top-level block a selection element belongs to:
// - with a path, the block on which the path's first instance is placed (a block index standing first counts as
//   that block); the objects are not consulted;
// - with the empty path, the first object, in order, that is a top-level block or lies on one: an instance, net,
//   bus or port of the block, a pin of an instance placed there, a group owned by one of these;
// and that block only when it is top-level. The empty index when there is none, when the snapshot cannot be read
// or an index is unknown.
NOL_HOST_API Quarry::Index GetTopLevelIndex(const Quarry::ContainerT<const Quarry::ISnapshot>& snapshot,
                                            const Quarry::ListT<Quarry::Index>& path,
                                            const Quarry::ListT<Quarry::Index>& objects);

} // namespace QuarrieToolkit
