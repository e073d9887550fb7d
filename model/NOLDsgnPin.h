#pragma once

#include "model/NOLDsgnSlot.h"
#include "model/NOLIsType.h"

namespace NOL::NOLDATALAYER {

class CNOLDsgnPin : public CNOLDsgnSlot {
public:
    static CNOLIsType<CNOLDsgnPin> isType;

    explicit CNOLDsgnPin(CNOLData* data);

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
};

} // namespace NOL::NOLDATALAYER
