#pragma once

#include "model/NOLDsgnObj.h"

namespace NOL::NOLDATALAYER {

// Base of every design object bound to a record of the design database. Until the database binding arrives it
// keeps the object-level behaviour: parent, name and connections by kind in memory.
class CNOLDsgnSrcObj : public CNOLDsgnObj {
public:
    CNOLDsgnSrcObj(const CNOLObjectType& type, CNOLData* data);

    void setParent(CNOLDsgnObj* parent) override;
    void connectObj(CNOLDsgnObj* object) override;
    void disconnectObj(CNOLDsgnObj* object) override;
    void setName(const std::string& name) override;
};

} // namespace NOL::NOLDATALAYER
