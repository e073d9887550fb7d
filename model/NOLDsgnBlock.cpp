#include "model/NOLDsgnBlock.h"

namespace NOL::NOLDATALAYER {

CNOLDsgnBlock::CNOLDsgnBlock(CNOLData* data) : CNOLDsgnSrcObj(isType, data) {}

void CNOLDsgnBlock::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnBlock::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

} // namespace NOL::NOLDATALAYER
