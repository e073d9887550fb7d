/*
 * Implements the host model's HDL project, which holds one current design, and its simulator link,
 * which appends each design it is handed, in order. Each guards its state with its own mutex and
 * returns copies made under the lock. The shared factory gives every caller the same interface
 * object rather than a new one.
 */
#include "platform/host/HdlProject.h"

namespace SkR {

// Defined here too, so that the DLL exports the constants to the users that take their address.
constexpr const char* IHdlProject::interfaceName;
constexpr const char* ISimx::interfaceName;

IHdlProject::~IHdlProject() = default;

ISimx::~ISimx() = default;

CHdlProject::CHdlProject(std::string design) : m_design(std::move(design)) {}

CHdlProject::~CHdlProject() = default;

std::string CHdlProject::getCurrentDesign() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_design;
}

void CHdlProject::setCurrentDesign(const std::string& design) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_design = design;
}

CSimx::~CSimx() = default;

void CSimx::takeDesign(const std::string& design) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_designs.push_back(design);
}

std::vector<std::string> CSimx::getTakenDesigns() const {
    std::lock_guard<std::mutex> guard(m_lock);
    // A copy, so the caller can read it while takeDesign keeps appending.
    return m_designs;
}

CSharedInterfaceFactory::CSharedInterfaceFactory(std::shared_ptr<IInterface> shared) : m_shared(std::move(shared)) {}

CSharedInterfaceFactory::~CSharedInterfaceFactory() = default;

std::shared_ptr<IInterface> CSharedInterfaceFactory::createInterface() {
    return m_shared;
}

} // namespace SkR
