#pragma once

#include "model/NOLDsgnSrcObj.h"
#include "model/NOLIsType.h"

namespace NOL::NOLDATALAYER {

class CNOLDsgnBus : public CNOLDsgnSrcObj {
public:
    static CNOLIsType<CNOLDsgnBus> isType;

    explicit CNOLDsgnBus(CNOLData* data);

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
};

} // namespace NOL::NOLDATALAYER
