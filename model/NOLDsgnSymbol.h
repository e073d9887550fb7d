#pragma once

#include "model/NOLDsgnSrcObj.h"
#include "model/NOLIsType.h"

namespace NOL::NOLDATALAYER {

class CNOLDsgnSymbol : public CNOLDsgnSrcObj {
public:
    static CNOLIsType<CNOLDsgnSymbol> isType;

    explicit CNOLDsgnSymbol(CNOLData* data, const CNOLObjectType& type = isType);

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
};

class CNOLDsgnSymbolDef : public CNOLDsgnSymbol {
public:
    static CNOLIsType<CNOLDsgnSymbolDef> isType;

    explicit CNOLDsgnSymbolDef(CNOLData* data);

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
};

} // namespace NOL::NOLDATALAYER
