#pragma once

#include "model/NOLDsgnComp.h"
#include "model/NOLIsType.h"

namespace NOL::NOLDATALAYER {

class CNOLDsgnFub : public CNOLDsgnComp {
public:
    static CNOLIsType<CNOLDsgnFub> isType;

    explicit CNOLDsgnFub(CNOLData* data, const CNOLObjectType& type = isType);

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
};

class CNOLDsgnFubDef : public CNOLDsgnFub {
public:
    static CNOLIsType<CNOLDsgnFubDef> isType;

    explicit CNOLDsgnFubDef(CNOLData* data);

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
};

} // namespace NOL::NOLDATALAYER
