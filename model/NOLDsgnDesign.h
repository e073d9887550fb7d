#pragma once

#include "model/NOLDsgnSrcObj.h"
#include "model/NOLIsType.h"

namespace NOL::NOLDATALAYER {

class CNOLDsgnDesign : public CNOLDsgnSrcObj {
public:
    static CNOLIsType<CNOLDsgnDesign> isType;

    explicit CNOLDsgnDesign(CNOLData* data);

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
};

} // namespace NOL::NOLDATALAYER
