#pragma once

#include "datastore/NOLData.h"
#include "datastore/NOLDataLayerError.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnSrcObj.h"
#include "platform/host/InterfaceManager.h"
#include "tests/support/ProjectFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <type_traits>
#include <vector>

namespace NOL::TEST {

// Registers, for its lifetime, host project data that names a design flow and nothing else, and puts back what
// was registered before.
class ProjectFlow {
public:
    explicit ProjectFlow(const std::string& flowName);

private:
    SkR::CInterfaceRegistration m_registration;
};

// The data layer's error the call raises; a default error (code 0) and a test failure when it raises none.
template <class F>
NOLDATALAYER::CNOLDataLayerError raisedBy(F&& call) {
    try {
        call();
    } catch (const NOLDATALAYER::CNOLDataLayerError& error) {
        return error;
    }
    ADD_FAILURE() << "no data layer error was raised";
    return NOLDATALAYER::CNOLDataLayerError();
}

// ProjectFixture's design, open, with more records written by the host: a symbol definition "R" with pins A and B
// placed on TOP as instance U1 (its pin B four bits wide), a FUB definition "F" placed on TOP as instance FU1, a
// bus "BUS1", nets A, B and C and groups "G" and "G2". The model holds the block TOP, bound and connected to the
// design, as the loader leaves it; other objects are made on request. Write-through is off when the fixture is built
// and when it goes; tests switch it on with CNOLSrcUpdateGuard.
class InstanceFixture : public ProjectFixture {
public:
    InstanceFixture();
    ~InstanceFixture();

    // A new object of kind T registered with the provider, named, bound to the record (when given) and with the
    // parent given (none when null), made with write-through off.
    template <class T>
    T* make(const std::string& name, NOLDATALAYER::CNOLDsgnObj* parent = nullptr, const Quarry::Index& index = {}) {
        const NOLDATALAYER::CNOLSrcUpdateGuard modelOnly(false);
        T* object = new T(&data);
        NOLDATALAYER::registerNewObject(object, &data);
        if constexpr (std::is_base_of_v<NOLDATALAYER::CNOLDsgnSrcObj, T>)
            if (!index.IsEmpty())
                object->setUIDSrc(index);
        object->setName(name);
        if (parent)
            object->setParent(parent);
        return object;
    }

    // What the host reads back.
    std::vector<std::string> hostPinNames(const Quarry::Index& component) const;
    Quarry::Index hostPinIndex(const Quarry::Index& component, const std::string& name) const;
    std::string hostLabel(const Quarry::Index& component) const;
    std::string hostName(const Quarry::Index& component) const;
    Quarry::EForwardPCBFlag hostForwardFlag(const Quarry::Index& component) const;
    Quarry::EPinType hostPinType(const Quarry::Index& pin) const;
    std::vector<Quarry::Index> hostGroupMembers(const Quarry::Index& group) const;
    Quarry::BitContainerT<Quarry::EObjectType> hostGroupContents(const Quarry::Index& group) const;
    Quarry::Index hostGroupOwner(const Quarry::Index& group) const;
    std::string hostGroupName(const Quarry::Index& group) const;
    // Sets a net attribute of kind 2 as the host.
    void setHostNetAttribute(const Quarry::Index& net, const std::string& name, const std::string& value);

    void setHostGroupContents(const Quarry::Index& group, const Quarry::BitContainerT<Quarry::EObjectType>& types);

    // Holds the record locked for the host's session until the returned container goes.
    Quarry::MutableContainerT<Quarry::IComp> hostHoldComp(const Quarry::Index& index) const;
    Quarry::MutableContainerT<Quarry::IGroup> hostHoldGroup(const Quarry::Index& index) const;
    // Whether the host's session can lock the record now (the lock is given back at once).
    bool hostCanLockComp(const Quarry::Index& index) const;
    bool hostCanLockGroup(const Quarry::Index& index) const;

    Quarry::Index defR, u1, u1PinA, u1PinB, defF, fu1, bus1, netA, netB, netC, group, group2;
    NOLDATALAYER::CNOLDsgnBlock* block = nullptr;

private:
    Quarry::IUIDManager hostManager() const;

    // Tests start with write-through off, whatever an earlier test left on this thread, and leave it off.
    NOLDATALAYER::CNOLSrcUpdateGuard m_modelOnly{false};
};

} // namespace NOL::TEST
