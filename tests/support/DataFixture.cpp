#include "tests/support/DataFixture.h"

namespace NOL::NOLDATALAYER {

void CNOLDataTestAccess::setOpen(CNOLData& data, bool open) {
    data.setOpen(open);
}

} // namespace NOL::NOLDATALAYER
