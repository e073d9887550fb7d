#pragma once

// The data provider's symbol converter: the host application converts a schematic symbol into the design
// database. The call goes to the member of the host application's slot 136; a host without it, or a failing call,
// is reported and answers false.

#include "datastore/NOLData.h"

namespace NOL::NOLAPP {

class CNOLApp;

// Asks the host application to bring the symbol ("library:symbol") into the design database: its answer. Throws
// when there is no host application or the call fails.
bool requestHostSymbol(CNOLApp* application, const std::string& symbol);

class CNOLSchSym2QRY : public NOLDATALAYER::CNOLData::CSymbolConverter {
public:
    explicit CNOLSchSym2QRY(CNOLApp* application) : m_application(application) {}

    // True when the host says it converted the symbol. Never throws.
    bool convert(const std::string& symbol) override;

private:
    CNOLApp* m_application;
};

} // namespace NOL::NOLAPP
