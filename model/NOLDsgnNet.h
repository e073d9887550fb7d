#pragma once

#include "model/NOLDsgnSrcObj.h"
#include "model/NOLIsType.h"

namespace NOL::NOLDATALAYER {

class CNOLDsgnNet : public CNOLDsgnSrcObj {
public:
    static CNOLIsType<CNOLDsgnNet> isType;

    explicit CNOLDsgnNet(CNOLData* data);

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
};

} // namespace NOL::NOLDATALAYER
