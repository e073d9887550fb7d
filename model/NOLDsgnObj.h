#pragma once

#include "model/NOLDsgnObjSet.h"
#include "model/NOLDsgnObjVoyager.h"
#include "model/NOLObjectUID.h"
#include "model/NOLSmallBlocks.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NOL {

// A range handed out by an operation: a container of its own (for ranges the operation must build) and three
// iterators into whichever container the range covers: first, last (the end) and current. A new range is empty:
// all three stand at the end of its own container. The caller walks current up to last. A range refers into the
// container it covers, so it must not outlive it, and it is not meant to be copied while it covers its own.
template <class Iter, class Container>
struct ContainerItersT {
    Container container;
    Iter first;
    Iter last;
    Iter current;

    ContainerItersT() : first(container.end()), last(container.end()), current(container.end()) {}
    ContainerItersT(const ContainerItersT&) = delete;
    ContainerItersT& operator=(const ContainerItersT&) = delete;

    // Covers the whole of c.
    template <class C>
    void assign(C& c) {
        first = c.begin();
        current = first;
        last = c.end();
    }
    // Covers its own container.
    void assignOwn() { assign(container); }
    bool atEnd() const { return current == last; }
};

} // namespace NOL

namespace NOL::NOLDATALAYER {

class CNOLData;

using CNOLDsgnObjIters = ContainerItersT<CNOLDsgnObjSet::const_iterator, CNOLDsgnObjSet>;

// Design objects by kind, plus an all-objects set that the map holds itself, registered under kind 0 (any).
// The sets of the other kinds belong to whoever registers them.
class CNOLObjListMap {
public:
    CNOLObjListMap() = default;
    CNOLObjListMap(const CNOLObjListMap&) = delete;
    CNOLObjListMap& operator=(const CNOLObjListMap&) = delete;

    CNOLDsgnObjSet* getList(const CNOLObjectType& kind) const;
    // Registers or replaces the set of a kind; a null set is ignored.
    void addList(const CNOLObjectType& kind, CNOLDsgnObjSet* set);
    // Registers the sets of a run of kinds at once: kinds[0] is the count n, kinds[1..n] the kinds, sets[0..n-1]
    // their sets; both arrays belong to the caller and must outlive the registration. A later addList or
    // removeList of one of those kinds takes precedence. An object's own sets are registered this way, which costs
    // the map no memory of its own for the first two runs.
    void addLists(const std::uint8_t* kinds, CNOLDsgnObjSet* sets);
    // Unregisters the set of a kind (the set itself is not deleted).
    void removeList(const CNOLObjectType& kind);
    // Inserts into the kind's set and into the all-objects set; false, and nothing inserted, when the kind has no set.
    bool addObject(const CNOLObjectType& kind, CNOLDsgnObj* object);
    // addObject of many objects of one kind at once, given in serial order (CNOLDsgnObjSet::insertSorted).
    bool addObjects(const CNOLObjectType& kind, CNOLDsgnObj* const* first, CNOLDsgnObj* const* last);
    // Erases from the kind's set and from the all-objects set; false when the kind has no set.
    bool removeObject(const CNOLObjectType& kind, CNOLDsgnObj* object);
    // Erases every object for which drop is true from every registered set and the all-objects set, in one pass
    // over each: the way to take many objects out of large sets. Only objects of serial from or above are asked.
    template <class Pred>
    void removeObjectsIf(Pred drop, std::uint32_t from = 0) {
        for (const Entry& entry : m_lists)
            if (entry.set && entry.set != &m_all)
                entry.set->eraseIf(drop, from);
        for (const Run& run : m_runs)
            for (std::uint8_t i = 0; run.kinds && i < run.kinds[0]; ++i)
                run.sets[i].eraseIf(drop, from);
        m_all.eraseIf(drop, from);
    }
    // Asks the processor to fetch ahead the registered sets (stage 0) or their members (stage 1, once stage 0's
    // lines are in). Changes nothing.
    void prefetch(int stage) const;
    // Room for more objects of the kind, in its set and in the all-objects set; nothing when the kind has no set.
    void reserve(const CNOLObjectType& kind, std::size_t more);
    // Unregisters every set, the all-objects set's registration under 0 included.
    void clear();
    // Empties the all-objects set (the registered sets are left to their owners).
    void clearAllObjects() { m_all.clear(); }
    unsigned getCount(const CNOLObjectType& kind) const;
    const CNOLDsgnObjSet& getAllObjects() const { return m_all; }

private:
    struct Entry {
        std::uint8_t kind;
        CNOLDsgnObjSet* set; // null: the kind is unregistered although a run names it
    };
    struct Run {
        const std::uint8_t* kinds = nullptr;
        CNOLDsgnObjSet* sets = nullptr;
    };
    // The single registrations, made on first use: most objects register their sets as runs only, and a pointer
    // is half the room of an empty vector.
    class Lists {
    public:
        Entry* begin() { return m_entries ? m_entries->begin() : nullptr; }
        Entry* end() { return m_entries ? m_entries->end() : nullptr; }
        const Entry* begin() const { return m_entries ? m_entries->begin() : nullptr; }
        const Entry* end() const { return m_entries ? m_entries->end() : nullptr; }
        void pushBack(const Entry& entry) {
            if (!m_entries)
                m_entries = std::make_unique<CNOLCompactVector<Entry>>();
            m_entries->pushBack(entry);
        }
        void eraseAt(std::size_t i) { m_entries->eraseAt(i); }
        void clear() { m_entries.reset(); }

    private:
        std::unique_ptr<CNOLCompactVector<Entry>> m_entries;
    };
    Entry* findEntry(std::uint8_t kind);
    CNOLDsgnObjSet* findInRuns(std::uint8_t kind) const;
    // Kinds registered one by one; they take precedence over the runs. Kind 0 stands for the all-objects set
    // unless an entry for 0 names another set, or none.
    Lists m_lists;
    Run m_runs[2];
    CNOLDsgnObjSet m_all;
};

// The abstract root of every in-memory design object: identity, name, parent, edit, lock and editor state, the
// ignored-by-views mark and the connections by kind. It tells the owning data provider whenever its edit or lock
// state is stored non-zero, so that the provider can refresh its views. Everything that depends on the concrete
// class goes through acceptVoyager.
class CNOLDsgnObj : public CNOLSmallObject {
public:
    enum enumEditState { EDIT_NONE = 0, EDIT_MODIFIED = 1, EDIT_CREATED = 2, EDIT_DELETED = 3 };
    enum enumLockType { LOCK_NONE = 0, LOCK_THIS_CLIENT = 1, LOCK_OTHER_CLIENT = 2 };
    // Which editor may change the object: this engine's table editor (its own block adapter, key 0), a drawn block
    // of another editor, or a read-only sheet.
    enum enumEditorType { EDITOR_TABLE = 0, EDITOR_DRAWN = 1, EDITOR_READ_ONLY = 2 };

    CNOLDsgnObj(CNOLData* data, const CNOLObjectType& type);
    // A copy has the source's identity, name, parent, connection counts, editor type, lock type and ignored mark,
    // edit state created, and no connected objects of its own. Nothing in the system copies design objects.
    CNOLDsgnObj(const CNOLDsgnObj& other);
    CNOLDsgnObj& operator=(const CNOLDsgnObj& other);
    virtual ~CNOLDsgnObj();

    virtual void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const = 0;
    virtual void acceptVoyager(CNOLDsgnObjVoyager* voyager) = 0;
    virtual void setParent(CNOLDsgnObj* parent) = 0;
    virtual void connectObj(CNOLDsgnObj* object) = 0;
    virtual void disconnectObj(CNOLDsgnObj* object) = 0;
    virtual void setName(const std::string& name) = 0;
    // The name, then " / " and the name of each owner up to (not including) the design.
    virtual void getFullPath(std::string& out) const;
    virtual void Lock(enumLockType type);
    virtual void Unlock(enumLockType type);
    virtual void setAsAlterableBy(enumEditorType type);
    virtual bool isFromOthersClients() const;

    enumEditState getStateEdit() const { return m_editState; }
    // Edit state 0; nobody is told (revival by the factories, settling by the provider's refresh).
    void setStateEditNone();
    // 0 becomes 1, other states stay; the provider is told.
    void forceStateEditModified();
    void deleteObj();
    void getName(std::string& out) const;
    const std::string& getName() const;
    CNOLDsgnObj* getParent() const;
    const CNOLObjectUID& getUID() const { return m_uid; }
    bool isConnect(const CNOLObjectUID& uid) const;
    // Range over the connected objects of the kind (0: all); empty when the kind has no set.
    void getConnect(CNOLDsgnObjIters& range, const CNOLObjectType& kind) const;
    unsigned getCountConnect(const CNOLObjectType& kind) const;
    // Asks the processor to fetch ahead, without waiting for it, what connecting an object to this one reads and
    // writes: stage 0 the object's record (the object itself should be fetched before), stage 1 its connection
    // counts and the sets it files connections in, stage 2 the members of those sets. A caller about to connect
    // many objects runs each stage over all of them before the next, so that their memory comes in together
    // instead of one miss after another. Changes nothing.
    void prefetchConnectState(int stage) const;
    // Makes room for more connections of the kind, for a caller about to make that many: the sets and counts then
    // grow once instead of once every few members. Nothing else changes.
    void reserveConnect(const CNOLObjectType& kind, unsigned more);
    enumLockType isLocked() const { return m_lockType; }
    enumEditorType isAlterableBy() const { return m_editorType; }
    bool isIgnoredByViews() const { return m_ignoredByViews; }
    void setIgnoredByViews(bool ignored);

protected:
    // Stores s only over state 0 or when s is 3 (a created object stays created, a deleted one deleted), then tells
    // the provider when the stored state is not 0.
    void setPropEditState(enumEditState state);
    // Renames, re-keying the provider's connection cache for every owner of this object.
    void setPropName(const std::string& name);
    void setPropParent(CNOLDsgnObj* parent);
    void addConnectObjUID(const CNOLObjectUID& uid);
    void removeConnectObjUID(const CNOLObjectUID& uid);
    CNOLData* getDataProvider() const;
    CNOLObjListMap& getObjectsMap();
    const CNOLObjListMap& getObjectsMap() const;
    int getConnectCount(const CNOLObjectUID& uid) const;
    // Files the object under its kind (when this object registered a set for that kind), counts the connection and
    // marks this object modified; false, and nothing changed, when the kind has no set.
    bool connectByKind(CNOLDsgnObj* object);
    // The reverse of connectByKind.
    bool disconnectByKind(CNOLDsgnObj* object);
    // Stores the parent, or the name, and marks this object modified.
    void reparentInMemory(CNOLDsgnObj* parent);
    void renameInMemory(const std::string& name);

private:
    class Impl;
    void tellProvider() const;
    // Only over state 0, or to mark deleted: a created object stays created, a deleted one stays deleted.
    void storeEditState(enumEditState state) {
        if (m_editState == EDIT_NONE || state == EDIT_DELETED)
            m_editState = state;
    }
    Impl* m_impl;
    // The identity and the small states sit beside the implementation record rather than in it: every set of
    // objects orders its members by the identity, and walks over every object of a design (settling a load,
    // refreshing locks) read the states, so they cost one cache line per object instead of two.
    CNOLObjectUID m_uid;
    enumEditState m_editState : 8 = EDIT_CREATED;
    enumEditorType m_editorType : 8 = EDITOR_TABLE;
    enumLockType m_lockType : 8 = LOCK_NONE;
    bool m_ignoredByViews : 1 = false;
};

inline std::uint32_t serialOf(const CNOLDsgnObj* object) {
    return object->getUID().getSerial();
}

} // namespace NOL::NOLDATALAYER
