/*
 * Constructors of the data layer error and two formatters for it. The default error carries code 0
 * and MSG_NO_ERROR at error severity. formatProviderReport always writes the detail in brackets,
 * and formatReport leaves the brackets out when the detail is empty.
 */
#include "datastore/NOLDataLayerError.h"

namespace NOL::NOLDATALAYER {

CNOLDataLayerError::CNOLDataLayerError()
    : m_code(0), m_message(MSG_NO_ERROR), m_severity(SEVERITY_ERROR), m_keepChanges(false) {}

CNOLDataLayerError::CNOLDataLayerError(std::int32_t code, const std::string& message, const std::string& detail,
                                       SrcUIDPath path, std::int32_t severity, bool keepChanges)
    : m_code(code), m_message(message), m_detail(detail), m_path(std::move(path)), m_severity(severity),
      m_keepChanges(keepChanges) {}

std::string formatProviderReport(const CNOLDataLayerError& error) {
    // Code 340 with detail x and message m gives "(340) [x] m".
    return "(" + std::to_string(error.getCode()) + ") [" + error.getDetail() + "] " + error.getMessage();
}

std::string formatReport(const CNOLDataLayerError& error) {
    // With an empty detail, the same error reads "(340) m".
    if (error.getDetail().empty())
        return "(" + std::to_string(error.getCode()) + ") " + error.getMessage();
    return formatProviderReport(error);
}

} // namespace NOL::NOLDATALAYER
