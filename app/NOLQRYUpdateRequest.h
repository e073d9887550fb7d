#pragma once

// The engine's side of the host's database-update requests: the host's tools change objects of a design the
// engine holds open (properties, names, label inversion, differential pairs, port directions, the forward state)
// through this object, which turns each request into controller calls over one data store, so that every change is
// locked, written through, recorded for undo and reported like the engine's own. Each open project has one.
//
// Every named request holds the data store's data-busy lock for its whole loop, so the notification thread
// applies no database event between its objects, and refreshes the controller's views. It answers false when any
// controller call for its objects answered false (the controller has reported why); an index the data store does
// not know is handed on as the null identity, which the controller refuses with a warning. Requests the engine
// does not carry out answer fixed values. Nothing escapes a request: a failure is reported as an error line and
// answered false (null for the requests that answer an interface).
//
// A request that is the process-wide delegate's active one when it is destroyed takes itself out of it.

#include "app/NOLExport.h"
#include "platform/host/UpdateRequest.h"

#include <memory>
#include <string>

namespace NOL::NOLCTRL {
class CNOLController;
}
namespace NOL::NOLDATALAYER {
class CNOLData;
}

namespace NOL::NOLAPP {

class NOL_ENGINE_API CNOLQRYUpdateRequest : public SkR::IUpdateRequest {
public:
    class Impl;

    // Neither is owned; both outlive the request.
    CNOLQRYUpdateRequest(NOLCTRL::CNOLController* controller, NOLDATALAYER::CNOLData* data);
    ~CNOLQRYUpdateRequest() override;
    CNOLQRYUpdateRequest(const CNOLQRYUpdateRequest&) = delete;
    CNOLQRYUpdateRequest& operator=(const CNOLQRYUpdateRequest&) = delete;

    std::string getInterfaceName() const override;

    bool request02(const SkR::IndexVector&, const SkR::IndexPath&, const std::string&, const std::string&,
                   int) override;
    bool request03(const SkR::IndexVector&, const std::string&, const std::string&, int) override;
    bool request04(const SkR::IndexVector&, const std::string&, const std::string&, int) override;
    bool setAttribute(const SkR::IndexVector& indices, const std::string& name, const std::string& value) override;
    bool setTypedAttributeEx(const SkR::IndexVector& indices, const std::string& name, int unused,
                             const std::string& value, int type, int unused2) override;
    bool setTypedAttributeOnPath(const SkR::IndexVector& indices, const SkR::IndexPath& path, const std::string& name,
                                 int unused, const std::string& value, int type) override;
    bool setTypedAttribute(const SkR::IndexVector& indices, const std::string& name, int unused,
                           const std::string& value, int type) override;
    bool setAttributeOnPath(const SkR::IndexVector& indices, const SkR::IndexPath& path, const std::string& name,
                            int unused, const std::string& value) override;
    bool request10(const SkR::IndexVector&, const std::string&, const std::string&, int) override;
    bool request11(const SkR::IndexVector&, const SkR::IndexPath&, const std::string&, const std::string&,
                   int) override;
    bool request12(const SkR::IndexVector&, const std::string&, const std::string&) override;
    bool request13(const SkR::IndexVector&, const std::string&, const std::string&, int) override;
    bool request14(const SkR::IndexVector&, const SkR::IndexPath&, const std::string&, const std::string&,
                   int) override;
    bool request15(const SkR::IndexVector&, const std::string&, const std::string&) override;
    bool request16(const SkR::IndexVector&, const std::string&, const std::string&, int) override;
    bool request17(const SkR::IndexVector&, const std::string&, const std::string&) override;
    bool request18(const SkR::IndexVector&, const SkR::IndexPath&, const std::string&, const std::string&,
                   int) override;
    bool request19(const SkR::IndexVector&, const std::string&, const std::string&, int) override;
    bool request20(const SkR::IndexVector&, const SkR::IndexPath&, const std::string&, const std::string&,
                   int) override;
    bool request21(const SkR::IndexVector&, const std::string&, const std::string&) override;
    bool request22(const SkR::IndexVector&, const std::string&, const std::string&, int) override;
    bool request23(const SkR::IndexVector&, const SkR::IndexPath&, const std::string&, const std::string&,
                   int) override;
    bool request24(const SkR::IndexVector&, const std::string&, const std::string&) override;
    bool request25(const SkR::IndexVector&, const std::string&, const std::string&, int) override;
    bool removeAttribute(const SkR::IndexVector& indices, const std::string& name) override;
    bool removeAttributeEx(const SkR::IndexVector& indices, const std::string& name, int unused) override;
    bool removeTypedAttribute(const SkR::IndexVector& indices, const std::string& name, int unused, int type) override;
    bool removeAttributeOnPath(const SkR::IndexVector& indices, const SkR::IndexPath& path, const std::string& name,
                               int unused) override;
    bool removeTypedAttributeOnPath(const SkR::IndexVector& indices, const SkR::IndexPath& path,
                                    const std::string& name, int unused, int type) override;
    bool renameObjects(const SkR::IndexVector& indices, const std::string& newName) override;
    bool request32(const SkR::IndexVector&, const std::string&) override;
    bool request33(const SkR::IndexVector&, const std::string&) override;
    bool request34(const SkR::IndexVector&, const std::string&) override;
    bool request35(const SkR::IndexVector&, const std::string&) override;
    bool request36(const SkR::IndexVector&, const std::string&) override;
    bool setLabelInversion(const SkR::IndexVector& indices, bool inverted) override;
    bool request38(const SkR::IndexVector&) override;
    bool renameObjects39(const SkR::IndexVector& indices, const std::string& newName) override;
    bool request40(const SkR::IndexVector&) override;
    bool renameObjects41(const SkR::IndexVector& indices, const std::string& newName) override;
    bool request42(const SkR::IndexVector&) override;
    bool renameObjects43(const SkR::IndexVector& indices, const std::string& newName) override;
    bool request44(const SkR::IndexVector&) override;
    bool request45(const SkR::IndexVector&, const std::string&) override;
    bool request46(const SkR::IndexVector&, const std::string&) override;
    bool request47(const SkR::IndexVector&, const std::string&) override;
    bool request48(const SkR::IndexVector&, const std::string&) override;
    bool request49(const SkR::IndexVector&, const std::string&) override;
    bool request50(const SkR::IndexVector&, const std::string&) override;
    bool request51(const SkR::IndexVector&, const std::string&) override;
    bool request52(const SkR::IndexVector&, const std::string&) override;
    bool request53(const SkR::IndexVector&, const std::string&) override;
    bool request54(const SkR::IndexVector&) override;
    bool request55(const SkR::IndexVector&) override;
    bool request56(const SkR::IndexVector&) override;
    bool request57(const SkR::IndexVector&) override;
    bool setDiffPairPartner(const Quarry::Index& index, const std::string& partnerName) override;
    bool request59(const SkR::IndexVector&, const std::string&) override;
    SkR::Interface* request60() override;
    bool setPortDirection(const SkR::IndexVector& indices, const int* direction) override;
    bool setForwardToPCB(const SkR::IndexVector& indices, int flag) override;
    bool request63(const SkR::IndexVector&, int) override;
    SkR::Interface* request64() override;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace NOL::NOLAPP
