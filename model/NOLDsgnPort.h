#pragma once

#include "model/NOLDsgnSlot.h"
#include "model/NOLIsType.h"

namespace NOL::NOLDATALAYER {

class CNOLDsgnPort : public CNOLDsgnSlot {
public:
    static CNOLIsType<CNOLDsgnPort> isType;

    explicit CNOLDsgnPort(CNOLData* data);

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
};

} // namespace NOL::NOLDATALAYER
