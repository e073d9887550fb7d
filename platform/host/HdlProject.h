#pragma once

// The host's HDL project and simulator link, registered as "IHdlProject" and "ISimx": the design the HDL tools work
// on now, and the simulator that is handed designs to run.

#include "platform/host/HostExport.h"
#include "platform/host/InterfaceManager.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace SkR {

class NOL_HOST_API IHdlProject : public IInterface {
public:
    static constexpr const char* interfaceName = "IHdlProject";
    ~IHdlProject() override;
    // The design the HDL tools work on now; empty when there is none.
    virtual std::string getCurrentDesign() const = 0;
};

class NOL_HOST_API ISimx : public IInterface {
public:
    static constexpr const char* interfaceName = "ISimx";
    ~ISimx() override;
    virtual void takeDesign(const std::string& design) = 0;
};

// The host model's HDL project: the design it was given. Thread-safe.
class NOL_HOST_API CHdlProject : public IHdlProject {
public:
    explicit CHdlProject(std::string design = {});
    ~CHdlProject() override;
    std::string getCurrentDesign() const override;
    void setCurrentDesign(const std::string& design);

private:
    mutable std::mutex m_lock;
    std::string m_design;
};

// The host model's simulator link: it keeps the designs it is handed, in order. Thread-safe.
class NOL_HOST_API CSimx : public ISimx {
public:
    ~CSimx() override;
    void takeDesign(const std::string& design) override;
    std::vector<std::string> getTakenDesigns() const;

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_designs;
};

// A factory that gives one interface to every caller, so that what one caller leaves in it the next one finds.
class NOL_HOST_API CSharedInterfaceFactory : public IInterfaceFactory {
public:
    explicit CSharedInterfaceFactory(std::shared_ptr<IInterface> shared);
    ~CSharedInterfaceFactory() override;
    std::shared_ptr<IInterface> createInterface() override;

private:
    std::shared_ptr<IInterface> m_shared;
};

} // namespace SkR
