#pragma once

// Online help. A dialog that offers help implements `SkR::HelpProviderInterface`; its Help button asks it for a
// book and a topic and opens them with `OlhHelpCall`. There is no help viewer here: the call is recorded, and the
// stand-in host takes the records to print them.

#include "platform/host/HostExport.h"

#include <string>
#include <vector>

namespace SkR {

class HelpProviderInterface {
public:
    virtual ~HelpProviderInterface() = default;
    // The help book and topic of the dialog; false when it offers none.
    virtual bool getHelpTopic(std::string& book, std::string& topic) const = 0;
};

} // namespace SkR

// One help request as the help library received it.
struct SOlhHelpCall {
    std::string book;
    std::string topic;
    int flags = 0;

    friend bool operator==(const SOlhHelpCall&, const SOlhHelpCall&) = default;
};

// Records the request (opens nothing); true. Thread-safe.
NOL_HOST_API bool OlhHelpCall(const std::string& book, const std::string& topic, int flags);
// The requests recorded since the last take, oldest first; the record is emptied.
NOL_HOST_API std::vector<SOlhHelpCall> OlhTakeHelpCalls();
