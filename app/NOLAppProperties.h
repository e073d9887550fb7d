#pragma once

#include "app/NOLSettingsProvider.h"

namespace NOL::NOLAPP {

// The application's preference reader over the host's settings provider; the keys belong to their readers.
class CNOLAppProperties : public NOLSettings::CNOLPrefBase {
public:
    explicit CNOLAppProperties(NOLSettings::CNOLSettingsProvider* provider) : CNOLPrefBase(provider) {}
};

} // namespace NOL::NOLAPP
