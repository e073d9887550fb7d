/*
 * Builds the application and host objects that the engine reaches through automation, and the
 * portable calls the holding program drives them with. The constructor creates the add-ins, output
 * pane, settings and event source, then registers every automation member as a lambda over this.
 * Project changes, view activation and shutdown fire through one event source and hand back the
 * sinks' failures. Two mutexes split the state: m_mutex guards the project and current object, and
 * m_conversionMutex lets one symbol conversion run at a time.
 */
#include "platform/hostapp/HostApplication.h"
#include "platform/hostapp/HostIds.h"
#include "platform/hostapp/StringList.h"

namespace Kestrel {

using namespace Automation;
using Kind = Value::Kind;

namespace {

// Offers one event source and no members.
class CEventSourceObject : public CDispatchObject {
public:
    explicit CEventSourceObject(std::shared_ptr<CEventSource> events) : m_events(std::move(events)) {}
    std::vector<std::shared_ptr<CEventSource>> eventSources() override { return {m_events}; }

private:
    std::shared_ptr<CEventSource> m_events;
};

} // namespace

// m_eventObject is built from m_events in this list, which works only because m_events is declared
// before it in the class.
CHostApplication::CHostApplication(const std::string& settingsFolder)
    : m_settings(settingsFolder), m_addins(std::make_shared<CAddinCollection>()),
      m_navigator(std::make_shared<CNavigatorAddin>()), m_catalog(std::make_shared<CCatalogAddin>()),
      m_events(std::make_shared<CEventSource>(Ids::kApplicationEvents)),
      m_eventObject(std::make_shared<CEventSourceObject>(m_events)), m_documents(std::make_shared<CDocuments>()) {
    m_properties = std::make_shared<CAddin>(kPropertiesAddinName, std::make_shared<CDispatchObject>());
    // The order of adding fixes the Item numbers: Properties is 1, the navigator 2 and the
    // catalogue 3. Only the first is created hidden.
    m_addins->add(m_properties);
    m_addins->add(std::make_shared<CAddin>(CNavigatorAddin::addinName, m_navigator, true));
    m_addins->add(std::make_shared<CAddin>(CCatalogAddin::addinName, m_catalog, true));
    // The body runs after every member is built, so the settings' load problem can already go to
    // the output pane.
    if (!m_settings.loadProblem().empty())
        m_output.write(hostTab, m_settings.loadProblem());

    table()
        .property("Addins", DispIds::kAddins, Kind::Object,
                  [this]() -> Result<Value> { return Value(ObjectPtr(m_addins)); })
        .method("Output", DispIds::kOutput, {Kind::String, Kind::String},
                [this](CDispatchTable::Args args) -> Result<Value> {
                    m_output.write(args[0].asString(), args[1].asString());
                    return Value();
                })
        .method("GetSettings", DispIds::kGetSettings, {Kind::String},
                [this](CDispatchTable::Args args) -> Result<Value> {
                    // Each call makes a new string list object from what the store answers for the
                    // key.
                    return Value(ObjectPtr(std::make_shared<CStringList>(m_settings.get(args[0].asString()))));
                })
        .method("SetSettings", DispIds::kSetSettings, {Kind::String, Kind::Object},
                [this](CDispatchTable::Args args) -> Result<Value> {
                    const ObjectPtr& list = args[1].asObject();
                    // An empty object argument is refused before the list is read.
                    if (!list)
                        return Error{Codes::kInvalidArgument, "SetSettings needs a string list", 1};
                    // A list that cannot be read and a refusal by the store are both answered as
                    // the call's error. In the first case nothing is stored.
                    const Result<std::vector<std::string>> items = readStringList(*list);
                    if (!items)
                        return items.error();
                    const Status stored = m_settings.set(args[0].asString(), items.value());
                    if (!stored)
                        return stored.error();
                    return Value();
                })
        .property("EventSource", DispIds::kEventSource, Kind::Object,
                  [this]() -> Result<Value> { return Value(m_eventObject); })
        .property("ActiveProject", DispIds::kActiveProject, Kind::Object,
                  [this]() -> Result<Value> { return Value(ObjectPtr(project())); })
        .method("ConvertSymbol", DispIds::kConvertSymbol, {Kind::String},
                [this](CDispatchTable::Args args) -> Result<Value> { return Value(convertSymbol(args[0].asString())); })
        .method("CheckSymbol", DispIds::kCheckSymbol, {Kind::String},
                [this](CDispatchTable::Args args) -> Result<Value> { return Value(checkSymbol(args[0].asString())); })
        .property("CurrentObject", DispIds::kCurrentObject, Kind::Object,
                  [this]() -> Result<Value> {
                      const std::lock_guard lock(m_mutex);
                      // When no current object is set, this answers an empty value rather than a
                      // null object.
                      return m_currentObject ? Value(ObjectPtr(m_currentObject)) : Value();
                  })
        .property("Documents", DispIds::kDocuments, Kind::Object,
                  [this]() -> Result<Value> { return Value(ObjectPtr(m_documents)); });
}

void CHostApplication::setSymbolConversion(std::shared_ptr<NProjectTools::CSymbolConversion> conversion) {
    const std::lock_guard lock(m_conversionMutex);
    m_conversion = std::move(conversion);
}

bool CHostApplication::convertSymbol(const std::string& symbol) {
    const std::lock_guard lock(m_conversionMutex);
    // The string starts as the reason for having no conversion. When a conversion is set, convert
    // is handed this string for its own reason.
    std::string error = "no design is open";
    if (m_conversion && m_conversion->convert(symbol, error))
        return true;
    m_output.write(hostTab, "cannot convert the symbol \"" + symbol + "\": " + error);
    return false;
}

bool CHostApplication::checkSymbol(const std::string& symbol) {
    {
        const std::lock_guard lock(m_conversionMutex);
        // A true from holds skips conversion. With no conversion set, the call falls through to
        // convertSymbol, which reports the no-design reason.
        if (m_conversion && m_conversion->holds(symbol))
            return true;
    }
    return convertSymbol(symbol);
}

void CHostApplication::setCurrentObject(std::shared_ptr<CCurrentObject> object) {
    const std::lock_guard lock(m_mutex);
    m_currentObject = std::move(object);
}

bool CHostApplication::supports(const Guid& iid) {
    return iid == Ids::kApplication;
}

Result<std::vector<Error>> CHostApplication::openProject(const std::string& descriptionPath) {
    Result<std::shared_ptr<CProjectObject>> opened = CProjectObject::open(descriptionPath);
    if (!opened)
        return opened.error();
    std::vector<Error> failures;
    // BeforeProjectChanged fires only when a project was current, and it fires before the swap, so
    // sinks still see the old project.
    if (project())
        failures = m_events->fire(DispIds::kBeforeProjectChanged);
    {
        // The lock covers only the swap. Events fire without it, so a sink may read ActiveProject,
        // which takes this same mutex.
        const std::lock_guard lock(m_mutex);
        m_project = opened.value();
    }
    const Value args[] = {Value(ObjectPtr(opened.value()))};
    // Failures of both events are gathered in firing order, with the before-change ones first.
    for (Error& failure : m_events->fire(DispIds::kProjectChanged, args))
        failures.push_back(std::move(failure));
    return failures;
}

std::vector<Error> CHostApplication::closeProject() {
    if (!project())
        return {};
    // The event fires while the project is still current, and the reset follows under the lock.
    std::vector<Error> failures = m_events->fire(DispIds::kBeforeProjectChanged);
    const std::lock_guard lock(m_mutex);
    m_project.reset();
    return failures;
}

std::shared_ptr<CProjectObject> CHostApplication::project() const {
    const std::lock_guard lock(m_mutex);
    return m_project;
}

std::vector<Error> CHostApplication::fireActivateView() {
    return m_events->fire(DispIds::kActivateView);
}

std::vector<Error> CHostApplication::fireDeactivateView() {
    return m_events->fire(DispIds::kDeactivateView);
}

std::vector<Error> CHostApplication::fireShutdown() {
    return m_events->fire(DispIds::kShutdown);
}

CHostObject::CHostObject(const std::string& settingsFolder)
    : m_application(std::make_shared<CHostApplication>(settingsFolder)) {
    table().property("Application", DispIds::kHostApplication, Kind::Object,
                     [this]() -> Result<Value> { return Value(ObjectPtr(m_application)); });
}

bool CHostObject::supports(const Guid& iid) {
    return iid == Ids::kHostInterface;
}

} // namespace Kestrel
