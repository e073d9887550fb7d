#pragma once

#include "model/NOLDsgnSrcObj.h"
#include "model/NOLIsType.h"

namespace NOL::NOLDATALAYER {

class CNOLDsgnGroup : public CNOLDsgnSrcObj {
public:
    static CNOLIsType<CNOLDsgnGroup> isType;

    explicit CNOLDsgnGroup(CNOLData* data);

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
};

} // namespace NOL::NOLDATALAYER
