/*
 * Returns each standard attribute name as a function-local static string, built once on first call
 * and shared afterwards.
 */
#include "platform/host/AttributeNames.h"

namespace NSkRUtils::NAttributeNames {

const std::string& globalSignalName() {
    static const std::string name = "Global Signal Name";
    return name;
}

const std::string& refDesignator() {
    static const std::string name = "Ref Designator";
    return name;
}

} // namespace NSkRUtils::NAttributeNames
