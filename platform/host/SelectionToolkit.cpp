/*
 * Implements the cross-probing buses. A registry maps each open design, keyed by its global index
 * and file location, to a SelectionBus that every broadcaster and listener holds by shared_ptr and
 * the registry only by weak_ptr, so a bus dies with its last holder. A listener registers an
 * SListenerEntry on its bus. A broadcaster gathers SelectionElements and hands them to
 * SelectionBus::deliver, which calls each entry's sinks. The entry's mutex guards its alive flag,
 * sinks and delivering threads, and the listener destructor waits on idle until no other thread is
 * delivering to it.
 */
#include "platform/host/SelectionToolkit.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace QuarrieToolkit {
namespace detail {

// A listener as its bus knows it. Kept alive by a delivery under way after the listener is gone.
struct SListenerEntry {
    // Guards alive, sinks and callers; deliver, AddSink and the listener destructor all take it.
    std::mutex mutex;
    std::condition_variable idle;
    // Set false once, by the listener destructor; deliver checks it before starting on the entry
    // and again before each sink.
    bool alive = true;
    std::vector<SelectionListener::sink_i*> sinks;
    // The threads delivering to the listener now, one entry per delivery (a sink may send again).
    std::vector<std::thread::id> callers;
};

class SelectionBus {
public:
    void add(const std::shared_ptr<SListenerEntry>& entry) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_listeners.push_back(entry);
    }

    // Matches by raw pointer to the entry the listener holds; removal does not stop a delivery
    // that already copied the shared_ptr into its target list.
    void remove(const SListenerEntry* entry) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(),
                                         [&](const std::shared_ptr<SListenerEntry>& e) { return e.get() == entry; }),
                          m_listeners.end());
    }

    bool deliver(const SelectionT& selection, const std::string& tag) {
        // Who hears it is settled now: the listeners and sinks there are when the delivery starts.
        std::vector<std::pair<std::shared_ptr<SListenerEntry>, std::vector<SelectionListener::sink_i*>>> targets;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            for (const std::shared_ptr<SListenerEntry>& entry : m_listeners) {
                // Lock order is bus mutex, then entry mutex; no shown code takes them the other
                // way round. Copying each sink list here fixes who hears this delivery.
                const std::lock_guard<std::mutex> entryLock(entry->mutex);
                targets.emplace_back(entry, entry->sinks);
            }
        }
        // Stays true unless a sink throws; the remaining sinks are still called after an
        // exception.
        bool delivered = true;
        const std::thread::id self = std::this_thread::get_id();
        for (const auto& [entry, sinks] : targets) {
            {
                const std::lock_guard<std::mutex> lock(entry->mutex);
                if (!entry->alive)
                    continue;
                // Registers this thread before any sink runs, so a destructor on another thread
                // waits; a destructor on this same thread, run from inside a sink, ignores its own
                // entries and does not block.
                entry->callers.push_back(self);
            }
            for (SelectionListener::sink_i* sink : sinks) {
                {
                    // A sink may destroy its own listener; the listener's other sinks then hear nothing more.
                    const std::lock_guard<std::mutex> lock(entry->mutex);
                    if (!entry->alive)
                        break;
                }
                try {
                    sink->OnSelect(selection, tag);
                } catch (...) {
                    delivered = false;
                }
            }
            {
                const std::lock_guard<std::mutex> lock(entry->mutex);
                // Removes one matching entry, not all, because a sink that selects again adds a
                // second entry for the same thread; the notify wakes a destructor waiting for the
                // list to drain.
                entry->callers.erase(std::find(entry->callers.begin(), entry->callers.end(), self));
            }
            entry->idle.notify_all();
        }
        return delivered;
    }

private:
    std::mutex m_mutex;
    std::vector<std::shared_ptr<SListenerEntry>> m_listeners;
};

namespace {

// The buses of the open designs, by design. A bus lives while a broadcaster or listener holds it.
class CBusRegistry {
public:
    static CBusRegistry& instance() {
        static CBusRegistry registry;
        return registry;
    }

    // Null when the client reports no project info or an empty global index, which is how a client
    // not attached to a design gets no bus.
    std::shared_ptr<SelectionBus> busFor(const Quarry::QRYPI& client) {
        Quarry::ProjectData info;
        if (!client.GetInfoQRY(info) || info.globalIndex.IsEmpty())
            return nullptr;
        // A copied design file keeps its global index; its path tells it apart.
        const std::string key = info.globalIndex.GetString() + '\n' + info.location;
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Expired slots are swept on every lookup, so the map does not keep keys of designs whose
        // buses are gone.
        for (auto it = m_buses.begin(); it != m_buses.end();)
            it = it->second.expired() ? m_buses.erase(it) : std::next(it);
        // operator[] creates an empty weak slot for a new key; lock then yields null and a fresh
        // bus is stored, so clients of one design share whichever bus is still alive.
        std::weak_ptr<SelectionBus>& slot = m_buses[key];
        std::shared_ptr<SelectionBus> bus = slot.lock();
        if (!bus) {
            bus = std::make_shared<SelectionBus>();
            slot = bus;
        }
        return bus;
    }

private:
    std::mutex m_mutex;
    std::map<std::string, std::weak_ptr<SelectionBus>> m_buses;
};

} // namespace
} // namespace detail

SelectionBroadcaster::SelectionBroadcaster(const Quarry::QRYPI& client)
    : m_bus(detail::CBusRegistry::instance().busFor(client)) {}

SelectionBroadcaster::~SelectionBroadcaster() = default;

SelectionElement& SelectionBroadcaster::elementForPath() {
    // A new element starts when none exists or the last one already has objects: path A, object x,
    // path B gives {[A],[x]} and {[B],[]}; path A then path C stays one element with path [A, C].
    if (m_pending.empty() || !m_pending.back().m_objects.IsEmpty())
        m_pending.emplace_back();
    return m_pending.back();
}

SelectionElement& SelectionBroadcaster::currentElement() {
    // Objects and flags join the last element and create one only when there is none, so they
    // never start a new element.
    if (m_pending.empty())
        m_pending.emplace_back();
    return m_pending.back();
}

void SelectionBroadcaster::AddHierarchicalPathElement(const Quarry::Index& index) {
    elementForPath().m_path.Add(index);
}

void SelectionBroadcaster::AddSelectionElement(const Quarry::Index& index) {
    currentElement().m_objects.Add(index);
}

void SelectionBroadcaster::AddElementFlag(const std::string& flag) {
    currentElement().m_flags.insert(flag);
}

void SelectionBroadcaster::Clear() {
    m_pending.clear();
}

bool SelectionBroadcaster::Select(const std::string& tag) {
    SelectionT selection;
    // Swapping leaves m_pending empty, so the next Add starts afresh and a sink may refill the
    // broadcaster during delivery.
    selection.swap(m_pending);
    // A sink may destroy this broadcaster: nothing of it is touched once the delivery starts.
    const std::shared_ptr<detail::SelectionBus> bus = m_bus;
    return bus && bus->deliver(selection, tag);
}

SelectionListener::SelectionListener(const Quarry::QRYPI& client)
    : m_bus(detail::CBusRegistry::instance().busFor(client)) {
    // Without a bus no entry is made, so AddSink answers false and the destructor returns at once.
    if (m_bus) {
        m_entry = std::make_shared<detail::SListenerEntry>();
        m_bus->add(m_entry);
    }
}

SelectionListener::~SelectionListener() {
    if (!m_entry)
        return;
    // Removed from the bus first so later deliveries do not pick it up; a delivery already holding
    // the entry sees alive false and skips it.
    m_bus->remove(m_entry.get());
    std::unique_lock<std::mutex> lock(m_entry->mutex);
    m_entry->alive = false;
    m_entry->sinks.clear();
    const std::thread::id self = std::this_thread::get_id();
    // Waits until every thread still listed as delivering is this thread; a listener destroyed
    // from its own sink would otherwise wait on itself forever.
    m_entry->idle.wait(lock, [&] {
        return std::all_of(m_entry->callers.begin(), m_entry->callers.end(),
                           [&](const std::thread::id& caller) { return caller == self; });
    });
}

bool SelectionListener::AddSink(sink_i* sink) {
    if (!sink || !m_entry)
        return false;
    const std::lock_guard<std::mutex> lock(m_entry->mutex);
    // Duplicates are refused by pointer comparison; a sink added while a delivery runs is not in
    // that delivery's copied list and hears the next one.
    if (std::find(m_entry->sinks.begin(), m_entry->sinks.end(), sink) != m_entry->sinks.end())
        return false;
    m_entry->sinks.push_back(sink);
    return true;
}

namespace {

// Owners of groups may be groups; a cycle among them ends the search.
constexpr int maxGroupDepth = 16;

// The block a record of kind I lies on, read through the UID manager's getter for that kind.
template <class I>
Quarry::ContainerT<const Quarry::IBlock>
parentBlock(const Quarry::IUIDManager& uid,
            Quarry::Result (Quarry::IUIDManager::*get)(Quarry::ContainerT<const I>&, const Quarry::Index&) const,
            const Quarry::Index& index) {
    // If the getter or GetParentBlock fails, the empty block is returned.
    Quarry::ContainerT<const I> record;
    Quarry::ContainerT<const Quarry::IBlock> block;
    if ((uid.*get)(record, index))
        record->GetParentBlock(block);
    return block;
}

// Resolves an index by its type: a block is itself, instances, occurrences, nets, buses and ports
// use their parent block, pins go through their instance, and groups recurse to their owner.
// Recursion stops at maxGroupDepth, so an owner cycle ends with an empty block; other types also
// give one.
Quarry::ContainerT<const Quarry::IBlock> blockOf(const Quarry::IUIDManager& uid, const Quarry::Index& index,
                                                 int depth = 0) {
    Quarry::ContainerT<const Quarry::IBlock> block;
    switch (index.GetType()) {
    case Quarry::eObjectBlock:
        uid.GetBlock(block, index);
        break;
    case Quarry::eObjectComp:
    case Quarry::eObjectCompOccurrence:
        return parentBlock(uid, &Quarry::IUIDManager::GetComp, index);
    case Quarry::eObjectNet:
        return parentBlock(uid, &Quarry::IUIDManager::GetNet, index);
    case Quarry::eObjectBus:
        return parentBlock(uid, &Quarry::IUIDManager::GetBus, index);
    case Quarry::eObjectPort:
        return parentBlock(uid, &Quarry::IUIDManager::GetPort, index);
    case Quarry::eObjectPin:
    case Quarry::eObjectPinOccurrence: {
        Quarry::ContainerT<const Quarry::IPin> pin;
        Quarry::ContainerT<const Quarry::IComp> comp;
        if (uid.GetPin(pin, index) && pin->GetParentComp(comp))
            comp->GetParentBlock(block);
        break;
    }
    case Quarry::eObjectGroup: {
        Quarry::ContainerT<const Quarry::IGroup> group;
        Quarry::Index owner;
        if (depth < maxGroupDepth && uid.GetGroup(group, index) && group->GetOwner(owner) && !owner.IsEmpty())
            return blockOf(uid, owner, depth + 1);
        break;
    }
    default:
        break;
    }
    return block;
}

// Empty unless the block is valid, reports itself top-level and yields its index.
Quarry::Index topLevelIndex(const Quarry::ContainerT<const Quarry::IBlock>& block) {
    bool top = false;
    Quarry::Index index;
    if (block.IsValid() && block->IsTopLevel(top) && top && block->GetIndex(index))
        return index;
    return {};
}

} // namespace

Quarry::Index GetTopLevelIndex(const Quarry::ContainerT<const Quarry::ISnapshot>& snapshot,
                               const Quarry::ListT<Quarry::Index>& path, const Quarry::ListT<Quarry::Index>& objects) {
    // Without a UID manager nothing can be resolved, so the empty index is returned.
    Quarry::IUIDManager uid;
    if (!snapshot->GetUIDManager(uid))
        return {};
    // With a path only its first index is used and the objects are ignored, even when that block
    // is not top-level.
    if (!path.IsEmpty())
        return topLevelIndex(blockOf(uid, path.GetHead()));
    // Objects are tried in order; the first that resolves to a top-level block wins.
    for (const Quarry::Index& object : objects) {
        const Quarry::Index top = topLevelIndex(blockOf(uid, object));
        if (!top.IsEmpty())
            return top;
    }
    return {};
}

} // namespace QuarrieToolkit
