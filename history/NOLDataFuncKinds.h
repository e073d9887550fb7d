#pragma once

#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnObjVoyager.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLTypePredicates.h"

namespace NOL::NOLDATALAYER {

// The kind views the data functions need of an object, as visitors: each gives the object as the base class that
// carries the operation, or null when the object is not of those kinds. Null gives null. The instance and
// component views are the model's (model/NOLTypePredicates.h).

// Pins and ports as the slot level.
class CNOLAsSlot final : public CNOLDsgnObjVoyager {
public:
    explicit CNOLAsSlot(CNOLDsgnObj* object) {
        if (object)
            object->acceptVoyager(this);
    }
    CNOLDsgnSlot* get() const { return m_slot; }

    using CNOLDsgnObjVoyager::acceptObject;
    void acceptObject(CNOLDsgnPort* o) override { m_slot = o; }
    void acceptObject(CNOLDsgnPin* o) override { m_slot = o; }

private:
    CNOLDsgnSlot* m_slot = nullptr;
};

} // namespace NOL::NOLDATALAYER
