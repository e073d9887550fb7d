#pragma once

// The host's constraint-reuse interface, registered as "IConsReuseQuery". The engine works without it.

#include "platform/host/InterfaceManager.h"
#include "platform/quarry/QuarryContainers.h"

#include <string>

namespace SkR {

class IConsReuseQuery : public IInterface {
public:
    static constexpr const char* interfaceName = "IConsReuseQuery";

    // Re-reads the host's constraint data after the design changed. The engine does not act on the answer.
    virtual bool refresh() = 0;
    // Gives the configuration of that name, just added to the locked snapshot for a new block, the host's
    // constraint configuration. False when the host could not; the new block then counts as not created.
    virtual bool initConstraintConfig(Quarry::MutableContainerT<Quarry::ISnapshot>& snapshot,
                                      const std::string& configName) = 0;
};

} // namespace SkR
