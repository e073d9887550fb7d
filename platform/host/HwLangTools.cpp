/*
 * Implements the HDL options: a mutex-guarded container maps each component's database index to
 * its options text and holds one edited text. A controller copies a component's text into the
 * edited slot on load and back on apply, and the dialog changes that slot through the UI services'
 * text edit. Push services read the VHDL and VERILOG keys from the stored text. One options source
 * makes a single container and shares it with every push service it creates.
 */
#include "platform/host/HwLangTools.h"

#include "platform/mfc/UiServices.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace NHwLangTools {

// Defined here too, so that the DLL exports the constants to the users that take their address.
constexpr int IHdlModelDialogWrapper::okAnswer;
constexpr int IHdlModelDialogWrapper::cancelAnswer;
constexpr const char* IHdlModelDialogWrapper::title;

namespace {

// Strips spaces, tabs and carriage returns at both ends, so "  VHDL = a.vhd\r" keeps "VHDL =
// a.vhd"; text made only of these gives empty.
std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Sizes must match, then each byte is compared through toupper; the cast to unsigned char keeps
// bytes above 127 valid arguments for toupper.
bool sameKey(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// True only for a valid record whose index can be read and is not empty; every option operation
// below stops on false, so such a record never touches the container.
bool indexOf(const ComponentRecord& component, Quarry::Index& index) {
    return component.IsValid() && component->GetIndex(index) && !index.IsEmpty();
}

class COptionsControler final : public IHdlModelOptionsControler {
public:
    COptionsControler(SProjectData project, std::shared_ptr<IOptionsContainer> options)
        : m_project(std::move(project)), m_options(std::move(options)) {}

    bool load(const ComponentRecord& component) override {
        Quarry::Index index;
        if (!m_options || !indexOf(component, index))
            return false;
        // Replaces the edited text; a component with nothing stored loads as empty.
        m_options->setEditedOptions(m_options->getComponentOptions(index));
        return true;
    }

    bool apply(const ComponentRecord& component) override {
        Quarry::Index index;
        if (!m_options || !indexOf(component, index))
            return false;
        // The edited slot is one per container, so this stores whatever was last loaded or edited
        // there, whichever component that was.
        m_options->setComponentOptions(index, m_options->getEditedOptions());
        return true;
    }

    const SProjectData& getProject() const override { return m_project; }

private:
    SProjectData m_project;
    std::shared_ptr<IOptionsContainer> m_options;
};

class CDialogWrapper final : public IHdlModelDialogWrapper {
public:
    explicit CDialogWrapper(std::shared_ptr<IOptionsContainer> options) : m_options(std::move(options)) {}

    int run() override {
        // Without a container the dialog cancels at once.
        if (!m_options)
            return cancelAnswer;
        // No value counts as cancel and leaves the edited options as they were.
        const std::optional<std::string> edited = Mfc::uiServices().editText(title, m_options->getEditedOptions());
        if (!edited)
            return cancelAnswer;
        m_options->setEditedOptions(*edited);
        return okAnswer;
    }

private:
    std::shared_ptr<IOptionsContainer> m_options;
};

class CPushService final : public IHdlPushService {
public:
    CPushService(std::string flowName, std::shared_ptr<IOptionsContainer> options)
        : m_flowName(std::move(flowName)), m_options(std::move(options)) {}

    std::string getFlowName() const override { return m_flowName; }
    // Pushable exactly when the options name a non-empty file for the language.
    bool canPushToVHDL(const ComponentRecord& component) const override { return !getVHDLFile(component).empty(); }
    bool canPushToVerilog(const ComponentRecord& component) const override {
        return !getVerilogFile(component).empty();
    }
    std::string getVHDLFile(const ComponentRecord& component) const override { return fileOf(component, "VHDL"); }
    std::string getVerilogFile(const ComponentRecord& component) const override { return fileOf(component, "VERILOG"); }

private:
    std::string fileOf(const ComponentRecord& component, const char* key) const {
        Quarry::Index index;
        if (!m_options || !indexOf(component, index))
            return {};
        // Reads the stored text, not the edited one, so an edit shows here only after a
        // controller's apply.
        return optionValue(m_options->getComponentOptions(index), key);
    }

    std::string m_flowName;
    std::shared_ptr<IOptionsContainer> m_options;
};

} // namespace

// Scans every line and keeps the last match, so for "vhdl = a.vhd" then "VHDL=b.vhd" the key
// "VHDL" gives "b.vhd". A line without '=' is skipped, and only the first '=' splits, so "x=a=b"
// gives "a=b".
std::string optionValue(const std::string& options, const std::string& key) {
    std::istringstream lines(options);
    std::string line, value;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos && sameKey(trimmed(line.substr(0, equals)), trimmed(key)))
            value = trimmed(line.substr(equals + 1));
    }
    return value;
}

IOptionsContainer::~IOptionsContainer() = default;

COptionsContainer::~COptionsContainer() = default;

std::string COptionsContainer::getComponentOptions(const Quarry::Index& component) const {
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_options.find(component);
    // Uses find so that asking about an unknown component adds no entry.
    return found == m_options.end() ? std::string() : found->second;
}

void COptionsContainer::setComponentOptions(const Quarry::Index& component, const std::string& options) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_options[component] = options;
}

std::string COptionsContainer::getEditedOptions() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_edited;
}

void COptionsContainer::setEditedOptions(const std::string& options) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_edited = options;
}

std::unique_ptr<IHdlModelOptionsControler>
IHdlModelOptionsControler::create(const SProjectData& project, std::shared_ptr<IOptionsContainer> options) {
    return std::make_unique<COptionsControler>(project, std::move(options));
}

IHdlModelOptionsControler::~IHdlModelOptionsControler() = default;

std::unique_ptr<IHdlModelDialogWrapper> IHdlModelDialogWrapper::create(std::shared_ptr<IOptionsContainer> options,
                                                                       HWND /*parent*/) {
    return std::make_unique<CDialogWrapper>(std::move(options));
}

IHdlModelDialogWrapper::~IHdlModelDialogWrapper() = default;

IHdlPushService::~IHdlPushService() = default;

IHdlOptionsSource::~IHdlOptionsSource() = default;

// The one container for this source's lifetime; every push service from getPushService shares it.
CHdlOptionsSource::CHdlOptionsSource() : m_options(std::make_shared<COptionsContainer>()) {}

CHdlOptionsSource::~CHdlOptionsSource() = default;

std::shared_ptr<IOptionsContainer> CHdlOptionsSource::getOptionsContainer() const {
    return m_options;
}

std::shared_ptr<IHdlPushService> CHdlOptionsSource::getPushService(const std::string& flowName) const {
    // Each call makes a new service over the same container, so the flow name changes only what
    // getFlowName answers.
    return std::make_shared<CPushService>(flowName, m_options);
}

} // namespace NHwLangTools
