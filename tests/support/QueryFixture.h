#pragma once

#include "datastore/NOLData.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnSrcObj.h"
#include "tests/support/ProjectFixture.h"

#include <string>
#include <type_traits>
#include <vector>

namespace NOL::TEST {

// Write-through off for the whole life of a fixture that lists it first among its bases.
struct QueryModelOnly {
    NOLDATALAYER::CNOLSrcUpdateGuard modelOnly{false};
};

// ProjectFixture's design with a hierarchy, open. Written by the host:
//   definitions R ("lib", symbol; pins A, B), SUB ("lib", hierarchical; child block CHILD), GS ("power", symbol
//   that may carry a global signal name) and PORTSYM ("lib", port component);
//   TOP: instances U1 (R), H1 and H2 (SUB), GS1 and GS3 (GS, global signal VCC and GND), IN (PORTSYM, a port
//   component standing for the port IN), bus BUS1;
//   CHILD: instance U2 (R), the array RA0, RA1 (R; RA0 lists both), GS2 (GS, global signal VCC), net CN;
//   default configurations for TOP and CHILD.
// The model holds the block TOP, bound and connected to the design and settled; other objects are made on request.
// Write-through is off when the fixture is built and when it goes.
class QueryFixture : private QueryModelOnly, public ProjectFixture {
public:
    QueryFixture();
    ~QueryFixture();

    // A new object of kind T registered with the provider, named, bound to the record (when given) and with the
    // parent given (none when null), made with write-through off.
    template <class T>
    T* make(const std::string& name, NOLDATALAYER::CNOLDsgnObj* parent = nullptr, const Quarry::Index& index = {}) {
        const NOLDATALAYER::CNOLSrcUpdateGuard loading(false);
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

    // Every attribute of any record (net, bus, port, block, group, component record, pin, occurrence) as the host
    // reads it: "kind name=value", in the database's order.
    std::vector<std::string> hostAttributes(const Quarry::Index& record) const;
    // Writes an attribute of that kind as the host (kind 3 only on occurrences).
    void setHostAttribute(const Quarry::Index& record, const std::string& name, const std::string& value, int kind);
    // The occurrence of an instance or pin on a path of TOP's configuration.
    Quarry::Index hostCompOnPath(const Quarry::ListT<Quarry::Index>& path, const Quarry::Index& comp) const;
    Quarry::Index hostPinOnPath(const Quarry::ListT<Quarry::Index>& path, const Quarry::Index& pin) const;
    Quarry::Index hostPin(const Quarry::Index& component, const std::string& name) const;
    Quarry::IUIDManager hostManager() const;

    Quarry::Index defR, defSub, defGs, defPort, portComp, child, u1, u1PinA, h1, h2, gs1, gs2, gs3, bus1, u2, u2PinA,
        ra0, ra1, cn;
    NOLDATALAYER::CNOLDsgnBlock* block = nullptr;
};

} // namespace NOL::TEST
