#pragma once

// The host application as the engine sees it through automation: the host object it is handed, which answers the
// host interface and gives the application; the application with its add-ins, output pane, settings (a getter
// answering a string list, a setter taking one), its event source, the current project, the symbol conversion and
// check, the current object and the documents object of pushes. The program that holds
// the model (the stand-in host, a test) drives it through the portable members below; the engine reaches the same
// objects through automation (natively handed over, on Windows shown over COM).

#include "platform/automation/DispatchTable.h"
#include "platform/automation/EventSource.h"
#include "platform/host/SymbolConversion.h"
#include "platform/hostapp/Addins.h"
#include "platform/hostapp/OutputPane.h"
#include "platform/hostapp/ProjectObject.h"
#include "platform/hostapp/PushTargets.h"
#include "platform/hostapp/SettingsStore.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Kestrel {

class CHostApplication : public Automation::CDispatchObject {
public:
    // The tab where the host reports its own problems (a settings file it could not read).
    static constexpr const char* hostTab = "Output";

    // The settings live in `settingsFolder`; a settings file that cannot be read is reported in the output pane.
    explicit CHostApplication(const std::string& settingsFolder);

    bool supports(const Automation::Guid& iid) override;
    std::vector<std::shared_ptr<Automation::CEventSource>> eventSources() override { return {m_events}; }

    CSettingsStore& settings() { return m_settings; }
    COutputPane& output() { return m_output; }
    CAddinCollection& addins() { return *m_addins; }
    CAddin& propertiesAddin() { return *m_properties; }
    CNavigatorAddin& navigator() { return *m_navigator; }
    CCatalogAddin& catalog() { return *m_catalog; }

    // Opens the project of the description file: "BeforeProjectChanged" when a project is open, then the project
    // becomes current and "ProjectChanged" carries it. A description that cannot be read changes nothing and fires
    // nothing. Answers the sinks' failures.
    Automation::Result<std::vector<Automation::Error>> openProject(const std::string& descriptionPath);
    // "BeforeProjectChanged" and no current project; nothing when none is open.
    std::vector<Automation::Error> closeProject();
    std::shared_ptr<CProjectObject> project() const;

    // The conversion ConvertSymbol and CheckSymbol go through, over the design session the program holds; null
    // (the start) while no design is open: both answer false then.
    void setSymbolConversion(std::shared_ptr<NProjectTools::CSymbolConversion> conversion);
    // ConvertSymbol: true when the design holds the symbol afterwards; otherwise false, and the reason goes to the
    // output pane (tab hostTab).
    bool convertSymbol(const std::string& symbol);
    // CheckSymbol: true when the design holds a definition of that name, or a library holds the symbol and it
    // converts.
    bool checkSymbol(const std::string& symbol);

    // What CurrentObject answers; null (the start): empty.
    void setCurrentObject(std::shared_ptr<CCurrentObject> object);
    CDocuments& documents() { return *m_documents; }

    std::vector<Automation::Error> fireActivateView();
    std::vector<Automation::Error> fireDeactivateView();
    std::vector<Automation::Error> fireShutdown();

private:
    CSettingsStore m_settings;
    COutputPane m_output;
    std::shared_ptr<CAddinCollection> m_addins;
    std::shared_ptr<CAddin> m_properties;
    std::shared_ptr<CNavigatorAddin> m_navigator;
    std::shared_ptr<CCatalogAddin> m_catalog;
    std::shared_ptr<Automation::CEventSource> m_events;
    // What the event-source member answers: an object that offers the application's events and nothing else, so
    // it does not hold the application alive.
    Automation::ObjectPtr m_eventObject;
    std::shared_ptr<CDocuments> m_documents;
    mutable std::mutex m_mutex;
    std::shared_ptr<CProjectObject> m_project;
    std::shared_ptr<NProjectTools::CSymbolConversion> m_conversion;
    std::shared_ptr<CCurrentObject> m_currentObject;
    // One conversion at a time: the design session is not shared between threads.
    std::mutex m_conversionMutex;
};

// The object the engine is handed: it answers the host interface and gives the application.
class CHostObject : public Automation::CDispatchObject {
public:
    explicit CHostObject(const std::string& settingsFolder);
    // Its members refer to this object.
    CHostObject(const CHostObject&) = delete;
    CHostObject& operator=(const CHostObject&) = delete;

    bool supports(const Automation::Guid& iid) override;

    CHostApplication& application() { return *m_application; }
    const std::shared_ptr<CHostApplication>& applicationObject() const { return m_application; }

private:
    std::shared_ptr<CHostApplication> m_application;
};

} // namespace Kestrel
