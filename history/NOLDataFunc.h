#pragma once

#include "datastore/NOLDataLayerError.h"
#include "history/NOLFunction.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLObjectUID.h"
#include "model/NOLSmallBlocks.h"

namespace NOL::NOLDATALAYER {

class CNOLData;
class CNOLDsgnObj;

// Base of the data functions: undoable functions that change one design object of the in-memory model through the
// object's own operations and, while write-through is on, the design database with it. The function names its
// object by identity, looked up in its data provider when it runs, so that a stored function still finds an object
// that undo and redo brought back under the same identity.
//
// Write-through during an execution is on exactly when the function's own flag and the process-wide source-update
// switch are both set. It is set for the one call on the design object and restored on every way out, so a
// function never leaves the thread's switch at its own setting for whatever runs next.
//
// Executing follows one pattern: before-notice; resolve and test the objects (a missing object, or one of the
// wrong kind, answers false without the after-notice); make the call; after-notice; true. A CNOLDataLayerError
// raised by the call is passed on after the after-notice, so that collectors hear of every call that reached the
// model.
//
// An operation records hundreds of thousands of functions, with an inverse and a replay each, and frees them again
// when its dry run is undone or the history drops them: they live in the design objects' pool, whose blocks go
// back to a free list of their size, not to the general heap that sorts and merges what it is given.
class CNOLDataFunc : public NOLHISTORY::CNOLFunction, public CNOLSmallObject {
public:
    ~CNOLDataFunc() override;

    // Whether the data provider still holds an object with the function's identity.
    bool isValid() override;
    // Stores the identity; true.
    virtual bool setUID(const CNOLObjectUID& uid);

    void setData(CNOLData* data) { m_data = data; }
    CNOLData* getData() const { return m_data; }
    const CNOLObjectUID& getUID() const { return m_uid; }
    void setSrcUpdate(bool srcUpdate) { m_srcUpdate = srcUpdate; }
    bool getSrcUpdate() const { return m_srcUpdate; }
    // Whether an execution now would write through: the own flag and the source-update switch.
    bool writesThrough() const;

    // The source-update switch of the calling thread, true on every thread from its start. While it is false no
    // data function run on that thread writes through, whatever its own flag says (the controller's dry runs).
    static void setSrcUpdateAllowed(bool allowed);
    static bool isSrcUpdateAllowed();

protected:
    CNOLDataFunc() = default;
    // A copy has the name and doNotRecord of the source, its identity, flag and data provider, no collector and is
    // not executed.
    CNOLDataFunc(const CNOLDataFunc& other) = default;

    // The object of the identity, null for the null identity or an identity the provider does not hold.
    CNOLDsgnObj* resolve(const CNOLObjectUID& uid) const;
    CNOLDsgnObj* getObject() const { return resolve(m_uid); }

    // The guarded part of an execution: runs call with this function's write-through setting in force and the
    // thread's previous setting restored afterwards. call answers false to give up without the after-notice; on
    // true the after-notice is sent and true returned. A CNOLDataLayerError is passed on after the after-notice;
    // other exceptions pass through without it.
    template <class Call>
    bool runGuarded(Call&& call);

private:
    // The small members first: they fill the tail of the base after its flags, so that a function with a target
    // and a bit fits a 48-byte block of the pool instead of a 64-byte one.
    bool m_srcUpdate = false;
    CNOLObjectUID m_uid;
    CNOLData* m_data = nullptr;
};

// Sets the calling thread's source-update switch for a scope and puts the previous setting back on every way out.
class CNOLSrcUpdateAllowedGuard {
public:
    explicit CNOLSrcUpdateAllowedGuard(bool allowed) : m_previous(CNOLDataFunc::isSrcUpdateAllowed()) {
        CNOLDataFunc::setSrcUpdateAllowed(allowed);
    }
    ~CNOLSrcUpdateAllowedGuard() { CNOLDataFunc::setSrcUpdateAllowed(m_previous); }
    CNOLSrcUpdateAllowedGuard(const CNOLSrcUpdateAllowedGuard&) = delete;
    CNOLSrcUpdateAllowedGuard& operator=(const CNOLSrcUpdateAllowedGuard&) = delete;

private:
    bool m_previous;
};

template <class Call>
bool CNOLDataFunc::runGuarded(Call&& call) {
    try {
        const CNOLSrcUpdateGuard writeThrough(writesThrough());
        if (!call())
            return false;
    } catch (const CNOLDataLayerError&) {
        notifyAfter();
        throw;
    }
    notifyAfter();
    return true;
}

} // namespace NOL::NOLDATALAYER
