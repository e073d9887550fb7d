/*
 * Tests whether a direction falls in the inclusive range 1 to 9.
 */
#include "app/NOLPinDirection.h"

namespace NOL::NOLAPP {

bool isPinDirection(int direction) {
    return direction >= 1 && direction <= 9;
}

} // namespace NOL::NOLAPP
