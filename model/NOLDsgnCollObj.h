#pragma once

#include "model/NOLDsgnObj.h"
#include "model/NOLIsType.h"

namespace NOL::NOLDATALAYER {

// A design object kept in memory only that stands for a named set of other design objects (no database record,
// never writes through). Its members are ordinary connections of the base object.
class CNOLDsgnCollObj : public CNOLDsgnObj {
public:
    CNOLDsgnCollObj(CNOLData* data, const CNOLObjectType& ownType, const CNOLObjectType& itemType = noneObjectType);

    const CNOLObjectType& getItemType() const { return m_itemType; }

    void setParent(CNOLDsgnObj* parent) override;
    void connectObj(CNOLDsgnObj* object) override;
    void disconnectObj(CNOLDsgnObj* object) override;
    void setName(const std::string& name) override;

private:
    CNOLObjectType m_itemType;
};

// One attribute name and every object that carries it.
class CNOLDsgnAttrs : public CNOLDsgnCollObj {
public:
    static CNOLIsType<CNOLDsgnAttrs> isType;

    explicit CNOLDsgnAttrs(CNOLData* data);

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
};

// The global nets of one name.
class CNOLDsgnNets : public CNOLDsgnCollObj {
public:
    static CNOLIsType<CNOLDsgnNets> isType;

    explicit CNOLDsgnNets(CNOLData* data);

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
};

} // namespace NOL::NOLDATALAYER
