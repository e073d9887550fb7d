/*
 * Hands a symbol name to the host application's conversion member and answers the host's boolean;
 * the converter runs that call through guarded with false as the fallback, so a missing host or a
 * failing call ends as false.
 */
#include "app/NOLSchSym2QRY.h"

#include "app/NOLApp.h"
#include "app/NOLBoundary.h"
#include "app/NOLHostCall.h"
#include "platform/hostapp/HostIds.h"

#include <stdexcept>

namespace NOL::NOLAPP {

namespace {
constexpr int symbolConversionSlot = 136;
}

bool requestHostSymbol(CNOLApp* application, const std::string& symbol) {
    const Automation::ObjectPtr host = application ? application->getHostApplication() : nullptr;
    if (!host)
        throw std::runtime_error("no host application");
    // The call is made as a method invocation, with the symbol as its one argument.
    const Automation::Value answer = hostSlotCall(*host, Kestrel::Ids::kApplication, symbolConversionSlot,
                                                  Automation::InvokeKind::Method, {Automation::Value(symbol)});
    return hostConverted(answer, Automation::Value::Kind::Bool).asBool();
}

bool CNOLSchSym2QRY::convert(const std::string& symbol) {
    return guarded("symbol conversion", false, [&] { return requestHostSymbol(m_application, symbol); });
}

} // namespace NOL::NOLAPP
