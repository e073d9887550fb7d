#pragma once

// The host's HDL utility library: the HDL options of a project's components and the dialog that edits them.
//
// A component's options are one text of "key=value" lines (blanks around keys and values ignored, keys compared
// without case), kept by the project's options source in memory for the session: nothing is written to disk. The
// keys "VHDL" and "VERILOG" name the component's description file in that language; the push service answers from
// them. The options being edited sit in the container between a controller's load and its apply, and the dialog
// edits them there.

#include "platform/WinTypes.h"
#include "platform/host/HostExport.h"
#include "platform/quarry/QuarryContainers.h"
#include "platform/quarry/QuarryRecords.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace NHwLangTools {

// The project as the HDL tools see it.
struct SProjectData {
    std::string projectFilePath;
    std::string projectFolder;
    std::string projectName;
    std::string furtherText;
};

// A component as its options are keyed: its database record (instance or definition); the record's index keys them.
using ComponentRecord = Quarry::ContainerT<const Quarry::IComp>;

// The value of the key in an options text; empty when the text has no such key (the last line of a key counts).
NOL_HOST_API std::string optionValue(const std::string& options, const std::string& key);

class NOL_HOST_API IOptionsContainer {
public:
    virtual ~IOptionsContainer();
    // The component's stored options; empty when it has none.
    virtual std::string getComponentOptions(const Quarry::Index& component) const = 0;
    virtual void setComponentOptions(const Quarry::Index& component, const std::string& options) = 0;
    // The options being edited.
    virtual std::string getEditedOptions() const = 0;
    virtual void setEditedOptions(const std::string& options) = 0;
};

// The container of a project's session. Thread-safe.
class NOL_HOST_API COptionsContainer : public IOptionsContainer {
public:
    ~COptionsContainer() override;
    std::string getComponentOptions(const Quarry::Index& component) const override;
    void setComponentOptions(const Quarry::Index& component, const std::string& options) override;
    std::string getEditedOptions() const override;
    void setEditedOptions(const std::string& options) override;

private:
    mutable std::mutex m_lock;
    std::map<Quarry::Index, std::string> m_options;
    std::string m_edited;
};

// Moves a component's options into the container for editing and back.
class NOL_HOST_API IHdlModelOptionsControler {
public:
    static std::unique_ptr<IHdlModelOptionsControler> create(const SProjectData& project,
                                                             std::shared_ptr<IOptionsContainer> options);
    virtual ~IHdlModelOptionsControler();
    // The component's stored options become the edited ones; false (nothing changed) for a record that is not valid.
    virtual bool load(const ComponentRecord& component) = 0;
    // The edited options become the component's stored ones; false (nothing changed) for a record that is not valid.
    virtual bool apply(const ComponentRecord& component) = 0;
    virtual const SProjectData& getProject() const = 0;
};

// The HDL model options dialog: the edited options through the UI services' text edit.
class NOL_HOST_API IHdlModelDialogWrapper {
public:
    static constexpr int okAnswer = 12325;
    static constexpr int cancelAnswer = 2;
    static constexpr const char* title = "HDL Model Options";

    // The dialog has no parent but the main window of the UI services.
    static std::unique_ptr<IHdlModelDialogWrapper> create(std::shared_ptr<IOptionsContainer> options, HWND parent);
    virtual ~IHdlModelDialogWrapper();
    // okAnswer, the edited text now the container's edited options; else cancelAnswer, nothing changed.
    virtual int run() = 0;
};

// Whether and where a component's description in a language is.
class NOL_HOST_API IHdlPushService {
public:
    virtual ~IHdlPushService();
    // The flow the service was asked for.
    virtual std::string getFlowName() const = 0;
    // True when the component's options name a file for the language ("VHDL", "VERILOG").
    virtual bool canPushToVHDL(const ComponentRecord& component) const = 0;
    virtual bool canPushToVerilog(const ComponentRecord& component) const = 0;
    // That file as the options name it; empty when they name none.
    virtual std::string getVHDLFile(const ComponentRecord& component) const = 0;
    virtual std::string getVerilogFile(const ComponentRecord& component) const = 0;
};

// The project's HDL options: one container for the session and the push services over it.
class NOL_HOST_API IHdlOptionsSource {
public:
    virtual ~IHdlOptionsSource();
    virtual std::shared_ptr<IOptionsContainer> getOptionsContainer() const = 0;
    // The push service of the flow; every flow pushes by the same options here.
    virtual std::shared_ptr<IHdlPushService> getPushService(const std::string& flowName) const = 0;
};

class NOL_HOST_API CHdlOptionsSource : public IHdlOptionsSource {
public:
    CHdlOptionsSource();
    ~CHdlOptionsSource() override;
    std::shared_ptr<IOptionsContainer> getOptionsContainer() const override;
    std::shared_ptr<IHdlPushService> getPushService(const std::string& flowName) const override;

private:
    std::shared_ptr<IOptionsContainer> m_options;
};

} // namespace NHwLangTools
