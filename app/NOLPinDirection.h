#pragma once

namespace NOL::NOLAPP {

// Whether a pin or port direction is one the direction lists offer: 1 (input) to 9 (analog). The other slot
// types (behavioural, any, digital, no-connect, the end marker) are kept but never offered.
bool isPinDirection(int direction);

} // namespace NOL::NOLAPP
