#pragma once

#include "app/NOLOutput.h"
#include "datastore/NOLData.h"
#include "platform/quarry/Quarry.h"

#include <string>
#include <utility>
#include <vector>

namespace NOL::TEST {

// Output channel that keeps what it is given, for checking reports.
class CapturingOutput : public NOLOUTPUT::CNOLOutput {
public:
    std::vector<std::pair<std::string, std::string>> delivered;
    // Drains everything queued and answers the messages alone.
    std::vector<std::string> drain();

protected:
    void sink(const std::string& tab, const std::string& message) override { delivered.emplace_back(tab, message); }
};

// A design held by a host client in memory, with one snapshot "main" and a top block "TOP" holding nets N1 and N2
// and a port IN, and a data provider of the engine ready to open it as sub-client "NOL". Every fixture has a design
// name of its own, so that tests never meet each other's designs.
class ProjectFixture {
public:
    ProjectFixture();
    ~ProjectFixture();

    // Opens the provider's project; fails the test when it cannot.
    void open();
    Quarry::ContainerT<const Quarry::ISnapshot> hostSnapshot() const;
    Quarry::MutableContainerT<Quarry::IBlock> hostBlock(const Quarry::Index& index) const;

    std::string designName;
    Quarry::QRYPI host;
    Quarry::Index top, n1, n2, in;
    CapturingOutput output;
    NOLDATALAYER::CNOLData data;
};

} // namespace NOL::TEST
