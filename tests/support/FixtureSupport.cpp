/*
 * Supplies the fixtures' error check and a host project data source that names a design flow and
 * nothing more. makeFlowOnlyProjectData wraps the name in a factory. Each createInterface call on
 * that factory builds a new FlowNameOnly holding a copy of the name. Its other queries answer
 * empty lists or null, and its property definitions reject every value.
 */
#include "tests/support/FixtureSupport.h"

#include "platform/host/ProjectData.h"

#include <stdexcept>

namespace NOL::TEST {
namespace {

class NoPropertyDefinitions : public SkR::IPropertyDefinitionSource {
public:
    // Every value is rejected, whatever the property name, so no property value checks as valid.
    bool isValidValue(const std::string&, const std::string&) const override { return false; }
};

class FlowNameOnly : public SkR::IProjectData {
public:
    explicit FlowNameOnly(std::string flow) : m_flow(std::move(flow)) {}
    std::shared_ptr<const NProjectTools::CProjectFileData> getProjectFileData() const override { return nullptr; }
    std::vector<SkR::SAttributeDefinition> getAttributeDefinitions() const override { return {}; }
    std::map<std::int32_t, std::vector<std::string>> getConfigurationLists() const override { return {}; }
    std::string getFlowName() const override { return m_flow; }
    // A new definitions object is returned on each call instead of null, unlike the secondary
    // definitions below.
    std::shared_ptr<const SkR::IPropertyDefinitionSource> getPropertyDefinitions() const override {
        return std::make_shared<NoPropertyDefinitions>();
    }
    std::shared_ptr<const SkR::IPropertyDefinitionSource> getSecondaryPropertyDefinitions() const override {
        return nullptr;
    }

private:
    std::string m_flow;
};

class FlowNameOnlyFactory : public SkR::IInterfaceFactory {
public:
    explicit FlowNameOnlyFactory(std::string flow) : m_flow(std::move(flow)) {}
    std::shared_ptr<SkR::IInterface> createInterface() override { return std::make_shared<FlowNameOnly>(m_flow); }

private:
    std::string m_flow;
};

} // namespace

// Quarry::Result is false on failure. The message joins the step and the database's message, as
// "read index: <message>".
void must(const Quarry::Result& result, const char* what) {
    if (!result)
        throw std::runtime_error(std::string(what) + ": " + result.GetMessage());
}

std::shared_ptr<SkR::IInterfaceFactory> makeFlowOnlyProjectData(const std::string& flow) {
    return std::make_shared<FlowNameOnlyFactory>(flow);
}

} // namespace NOL::TEST
