#pragma once

#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "platform/host/InterfaceManager.h"
#include "tests/support/ProjectFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::TEST {

// Registers, for its lifetime, host project data that names only a design flow ("SK", "NETLIST", "BoardFlow" or
// any other name), and puts back what was registered before.
class FlowProject {
public:
    explicit FlowProject(const std::string& flowName);

private:
    SkR::CInterfaceRegistration m_registration;
};

// The data layer's error that the call raises; a default error (code 0) and a test failure when it raises none.
template <class F>
NOLDATALAYER::CNOLDataLayerError errorOf(F&& call) {
    try {
        call();
    } catch (const NOLDATALAYER::CNOLDataLayerError& error) {
        return error;
    }
    ADD_FAILURE() << "no data layer error was raised";
    return NOLDATALAYER::CNOLDataLayerError();
}

// Write-through off from construction, and again at destruction: a fixture that lists it first among its bases
// leaves no switch on behind it, whatever its other parts did while they went.
struct WriteThroughOff {
    WriteThroughOff();
    ~WriteThroughOff();
    WriteThroughOff(const WriteThroughOff&) = delete;
    WriteThroughOff& operator=(const WriteThroughOff&) = delete;
};

// The global nets of one name, holding nets as members, the way the collection upkeep fills it.
class MemberNets : public NOLDATALAYER::CNOLDsgnNets {
public:
    explicit MemberNets(NOLDATALAYER::CNOLData* data);

private:
    NOLDATALAYER::CNOLDsgnObjSet m_nets;
};

// ProjectFixture's design, open, with more records on TOP written by the host: nets N3 and D3, D2, D1, D0, a bus
// "D[3:0]" with an empty net list, a port OUT, and an instance U1 of a definition R with pins A and B. Model
// objects are made on request, bound to those records with write-through off, as the loader leaves them; the
// provider owns them. Write-through is off when the fixture is built and when it goes.
class SignalFixture : private WriteThroughOff, private FlowProject, public ProjectFixture {
public:
    explicit SignalFixture(const std::string& flowName = "SK");
    ~SignalFixture();

    NOLDATALAYER::CNOLDsgnNet* makeNet(const Quarry::Index& index, const std::string& name);
    // Named "D[3:0]": members D3, D2, D1, D0.
    NOLDATALAYER::CNOLDsgnBus* makeBus(const Quarry::Index& index, const std::string& name);
    NOLDATALAYER::CNOLDsgnPin* makePin(const Quarry::Index& index, const std::string& name, int width = 1);
    NOLDATALAYER::CNOLDsgnPort* makePort(const Quarry::Index& index, const std::string& name, int width = 1);
    NOLDATALAYER::CNOLDsgnDiffPair* makePair(const std::string& name);
    // The four bus members D3, D2, D1, D0 as model nets, in that order.
    std::vector<NOLDATALAYER::CNOLDsgnNet*> makeMembers();

    // Both sides of a connection, the way the controller makes them: first's side, then second's.
    static void link(NOLDATALAYER::CNOLDsgnObj* first, NOLDATALAYER::CNOLDsgnObj* second);
    static void unlink(NOLDATALAYER::CNOLDsgnObj* first, NOLDATALAYER::CNOLDsgnObj* second);

    // What the host reads back.
    std::vector<Quarry::Index> hostNetsOfPin(const Quarry::Index& pin) const;
    std::vector<Quarry::Index> hostNetsOfPort(const Quarry::Index& port) const;
    std::vector<Quarry::Index> hostBusesOfPin(const Quarry::Index& pin) const;
    std::vector<Quarry::Index> hostNetsOfBus(const Quarry::Index& bus) const;
    Quarry::Index hostPartner(const Quarry::Index& net) const;
    // The value of a net attribute of kind 2; "(none)" when the net has no such attribute.
    std::string hostNetAttribute(const Quarry::Index& net, const std::string& name) const;
    std::string hostNetLabel(const Quarry::Index& net) const;
    bool hostNetGlobal(const Quarry::Index& net) const;
    std::string hostBusLabel(const Quarry::Index& bus) const;
    Quarry::Index hostParentBus(const Quarry::Index& bus) const;
    std::string hostPinName(const Quarry::Index& pin) const;
    Quarry::EPinType hostPinType(const Quarry::Index& pin) const;
    std::string hostPortName(const Quarry::Index& port) const;
    Quarry::EPinType hostPortType(const Quarry::Index& port) const;
    // A second bus record on TOP, with an empty net list.
    Quarry::Index addHostBus(const std::string& label);
    // Connects a pin or port record with a net or bus record as the host.
    void hostConnect(const Quarry::Index& slot, const Quarry::Index& signal);
    // Sets a bus record's net list as the host.
    void setHostBusNets(const Quarry::Index& bus, const std::vector<Quarry::Index>& nets);

    Quarry::Index n3, d3, d2, d1, d0, busD, out, u1, pinA, pinB;
    NOLDATALAYER::CNOLDsgnBlock* block = nullptr;
    NOLDATALAYER::CNOLDsgnComp* comp = nullptr;

private:
    template <class T>
    T* make(const Quarry::Index& index, const std::string& name, NOLDATALAYER::CNOLDsgnObj* parent);
    Quarry::IUIDManager hostManager() const;
};

// Another client of the same design, to hold records against the engine.
class OtherClient {
public:
    explicit OtherClient(const ProjectFixture& fixture);
    // A sub-client of the design of that name.
    explicit OtherClient(const std::string& designName);
    ~OtherClient();
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    // Locks a net, bus, pin, port, instance, definition or group record for the other client until release(); false
    // when it cannot.
    bool hold(const Quarry::Index& index);
    void release();
    // A net's label as this client reads it: what is committed, or changed by no other client's open transaction.
    std::string netLabel(const Quarry::Index& net) const;

private:
    Quarry::QRYPI m_qrypi;
    Quarry::ContainerT<const Quarry::ISnapshot> m_snapshot;
    Quarry::IUIDManager m_manager;
    std::vector<Quarry::MutableContainerT<Quarry::INet>> m_nets;
    std::vector<Quarry::MutableContainerT<Quarry::IBus>> m_buses;
    std::vector<Quarry::MutableContainerT<Quarry::IPin>> m_pins;
    std::vector<Quarry::MutableContainerT<Quarry::IPort>> m_ports;
    std::vector<Quarry::MutableContainerT<Quarry::IComp>> m_comps;
    std::vector<Quarry::MutableContainerT<Quarry::IGroup>> m_groups;
};

} // namespace NOL::TEST
