#pragma once

#include "model/NOLDsgnObj.h"
#include "platform/quarry/QuarryContainers.h"
#include "platform/quarry/QuarryRecords.h"
#include "platform/quarry/QuarryValues.h"

#include <list>
#include <memory>
#include <string>

namespace NOL::NOLDATALAYER {

// Base of every design object bound to a record of the design database. It holds the record's index and owns the
// write-through switch: while it is on, the subclasses' setters write the record first and change memory only after
// the database call succeeded; while it is off they change only memory (loading, applying database events, the
// controller's dry runs).
//
// The switch is one per thread, so that the notification thread following the database never turns off the
// user-interface thread's writes, or the reverse. Code that changes it uses CNOLSrcUpdateGuard, which restores it on
// every way out.
class CNOLDsgnSrcObj : public CNOLDsgnObj {
public:
    CNOLDsgnSrcObj(const CNOLObjectType& type, CNOLData* data);
    // A copy has the source's index and slices (and the object-level copy rules) and a fresh record getter.
    CNOLDsgnSrcObj(const CNOLDsgnSrcObj& other);
    CNOLDsgnSrcObj& operator=(const CNOLDsgnSrcObj& other);

    Quarry::Index getUIDSrc() const;
    void setUIDSrc(const Quarry::Index& index);

    // The slices the object belongs to, each name once.
    void addSlice(const std::string& name);
    void removeSlice(const std::string& name);
    bool isPartOfSlice(const std::string& name) const;

    // The provider's project snapshot.
    const Quarry::ContainerT<const Quarry::ISnapshot>& getSnapshot() const;
    // The snapshot's record getter, fetched afresh into the object's own handle at each call; the handle stays
    // empty when the provider has no snapshot. Without a provider: CNOLDataLayerError 1 "Design isn't opened.".
    Quarry::IUIDManager* getSrcUIDManager() const;
    // Whether the record was made by another client: its index's first word is not this provider's session id.
    // False for an object with no record: it is this client's own.
    bool isFromOthersClients() const override;

    static void setSrcUpdate();
    static void setSrcNoUpdate();
    static bool getSrcUpdate();

    // setParent, connectObj, disconnectObj and setName stay pure: each source class writes them through to its own
    // record, and one that leaves any out cannot be made.

private:
    // What few objects ever need, made on first use behind one pointer: a loaded design has hundreds of thousands
    // of objects, and a pointer less puts a pin in a smaller size class.
    struct Rare {
        Quarry::IUIDManager manager;
        std::list<std::string> slices;
    };
    Rare& rare() const;

    Quarry::Index m_index;
    mutable std::unique_ptr<Rare> m_rare;
};

// Turns a database result into the data layer's error: nothing when the result and ok are both true, otherwise
// throws CNOLDataLayerError with the code (0 when null), message and detail, the index as its only path element,
// severity error. Callers pass as ok the truth of the same result or the validity of the container it filled.
void checkQuarryResult(const Quarry::Result& result, bool ok, const int* code, const std::string& message,
                       const std::string& detail, const Quarry::Index& index);

// The component record of object locked for writing, or CNOLDataLayerError 203 "Object cannot be created. "
// naming the object when another session holds it.
Quarry::MutableContainerT<Quarry::IComp> lockCompForWrite(const CNOLDsgnSrcObj* object,
                                                          const Quarry::ContainerT<const Quarry::IComp>& component);

// The write container that keeps an object's record locked while this client holds the object's lock. Empty for
// nearly every object, so it costs a pointer until a lock is taken.
template <class I>
class CNOLLockHolder {
public:
    explicit operator bool() const { return m_locked != nullptr; }
    Quarry::MutableContainerT<I>* operator->() const { return m_locked.get(); }
    CNOLLockHolder& operator=(Quarry::MutableContainerT<I>&& locked) {
        m_locked = std::make_unique<Quarry::MutableContainerT<I>>(std::move(locked));
        return *this;
    }
    void reset() { m_locked.reset(); }

private:
    std::unique_ptr<Quarry::MutableContainerT<I>> m_locked;
};

// Sets this thread's write-through switch for a scope and restores the previous setting on every way out.
class CNOLSrcUpdateGuard {
public:
    explicit CNOLSrcUpdateGuard(bool on);
    ~CNOLSrcUpdateGuard();
    CNOLSrcUpdateGuard(const CNOLSrcUpdateGuard&) = delete;
    CNOLSrcUpdateGuard& operator=(const CNOLSrcUpdateGuard&) = delete;

private:
    bool m_previous;
};

} // namespace NOL::NOLDATALAYER
