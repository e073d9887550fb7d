#pragma once

#include "model/NOLDsgnObj.h"
#include "model/NOLIsType.h"

namespace NOL::NOLDATALAYER {

// Two nets or two buses that form a differential pair; kept in memory only.
class CNOLDsgnDiffPair : public CNOLDsgnObj {
public:
    static CNOLIsType<CNOLDsgnDiffPair> isType;

    explicit CNOLDsgnDiffPair(CNOLData* data);

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
    void setParent(CNOLDsgnObj* parent) override;
    void connectObj(CNOLDsgnObj* object) override;
    void disconnectObj(CNOLDsgnObj* object) override;
    void setName(const std::string& name) override;
};

} // namespace NOL::NOLDATALAYER
