#include "platform/ngrid/core/PropertySource.h"

#include "platform/ngrid/core/Controller.h"

namespace NGrid {

bool IPropertySource::getProperty(KController&, int, const TVariant&, TVariant&) {
    return false;
}

bool IPropertySource::setProperty(KController&, int, const TVariant&, const TVariant&) {
    return false;
}

bool IPropertySource::isConstant(KController&, int) {
    return false;
}

IPropertySource::~IPropertySource() {
    // forgetSource changes nothing of ours, so walking the list is safe.
    for (KController* controller : m_controllers)
        controller->forgetSource(this);
}

} // namespace NGrid
