/*
 * Gives tests the provider's private open flag and starts each fixture with source write-through
 * off.
 */
#include "tests/support/DataFixture.h"

#include "model/NOLDsgnSrcObj.h"

namespace NOL::NOLDATALAYER {

void CNOLDataTestAccess::setOpen(CNOLData& data, bool open) {
    data.setOpen(open);
}

} // namespace NOL::NOLDATALAYER

namespace NOL::TEST {

DataFixture::DataFixture() {
    NOLDATALAYER::CNOLDsgnSrcObj::setSrcNoUpdate();
}

} // namespace NOL::TEST
