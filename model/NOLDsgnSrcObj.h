#pragma once

#include "model/NOLDsgnObj.h"
#include "platform/quarry/QuarryValues.h"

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

    Quarry::Index getUIDSrc() const;
    void setUIDSrc(const Quarry::Index& index);

    static void setSrcUpdate();
    static void setSrcNoUpdate();
    static bool getSrcUpdate();

    void setParent(CNOLDsgnObj* parent) override;
    void connectObj(CNOLDsgnObj* object) override;
    void disconnectObj(CNOLDsgnObj* object) override;
    void setName(const std::string& name) override;

private:
    Quarry::Index m_index;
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
