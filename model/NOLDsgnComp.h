#pragma once

#include "model/NOLDsgnSymbol.h"
#include "model/NOLIsType.h"

namespace NOL::NOLDATALAYER {

class CNOLDsgnComp : public CNOLDsgnSymbol {
public:
    static CNOLIsType<CNOLDsgnComp> isType;

    explicit CNOLDsgnComp(CNOLData* data, const CNOLObjectType& type = isType);

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
};

class CNOLDsgnCompDef : public CNOLDsgnComp {
public:
    static CNOLIsType<CNOLDsgnCompDef> isType;

    explicit CNOLDsgnCompDef(CNOLData* data);

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
};

class CNOLDsgnFPGA : public CNOLDsgnComp {
public:
    static CNOLIsType<CNOLDsgnFPGA> isType;

    explicit CNOLDsgnFPGA(CNOLData* data, const CNOLObjectType& type = isType);

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
};

class CNOLDsgnFPGADef : public CNOLDsgnFPGA {
public:
    static CNOLIsType<CNOLDsgnFPGADef> isType;

    explicit CNOLDsgnFPGADef(CNOLData* data);

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
};

} // namespace NOL::NOLDATALAYER
