#pragma once

// The host model as the engine meets it, plus a face that counts how often the engine asks for the host interface
// or hides that interface.

#include "platform/hostapp/HostApplication.h"
#include "platform/hostapp/HostIds.h"
#include "tests/platform/host/TempDir.h"

#include <memory>

namespace NOL::TEST {

class CHostFace : public Automation::IObject {
public:
    CHostFace(std::shared_ptr<Kestrel::CHostObject> host, bool offersHostInterface)
        : m_host(std::move(host)), m_offers(offersHostInterface) {}

    Automation::Result<Automation::DispId> idOfName(std::string_view name) override { return m_host->idOfName(name); }
    Automation::Result<Automation::Value> invoke(Automation::DispId id, Automation::InvokeKind kind,
                                                 std::span<const Automation::Value> args) override {
        return m_host->invoke(id, kind, args);
    }
    bool supports(const Automation::Guid& iid) override {
        if (iid == Kestrel::Ids::kHostInterface)
            ++hostInterfaceQueries;
        return m_offers && m_host->supports(iid);
    }

    int hostInterfaceQueries = 0;

private:
    std::shared_ptr<Kestrel::CHostObject> m_host;
    bool m_offers;
};

struct SEngineHost {
    TempDir folder;
    std::shared_ptr<Kestrel::CHostObject> host = std::make_shared<Kestrel::CHostObject>(folder.path().string());
    std::shared_ptr<CHostFace> face = std::make_shared<CHostFace>(host, true);
};

} // namespace NOL::TEST
