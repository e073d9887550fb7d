#pragma once

// The host's add-ins: a collection (Count, Item from 1) of add-ins, each with its name, its visibility and its
// automation object. Three are known to the engine: "Properties" (a pane the engine shows), "NOLNavAddin" (the
// navigator, whose object sources the navigator events) and "SkCatalogix" (the catalogue, whose object loads the
// selection when called at id 2, and keeps a record of the calls).

#include "platform/automation/DispatchTable.h"
#include "platform/automation/EventSource.h"
#include "platform/hostapp/NavigatorItem.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Kestrel {

class CAddin : public Automation::CDispatchObject {
public:
    CAddin(std::string name, Automation::ObjectPtr object, bool visible = false);

    const std::string& name() const { return m_name; }
    const Automation::ObjectPtr& object() const { return m_object; }
    bool isVisible() const;
    void setVisible(bool visible);

private:
    const std::string m_name;
    const Automation::ObjectPtr m_object;
    mutable std::mutex m_mutex;
    bool m_visible;
};

class CAddinCollection : public Automation::CDispatchObject {
public:
    CAddinCollection();

    // Adds behind the others; names are unique (a second add-in of a name is a bug).
    void add(std::shared_ptr<CAddin> addin);
    // The add-in of exactly this name (case counts), or null.
    std::shared_ptr<CAddin> find(const std::string& name) const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<CAddin>> m_addins;
};

// The navigator's object: the source of its events.
class CNavigatorAddin : public Automation::CDispatchObject {
public:
    static constexpr const char* addinName = "NOLNavAddin";

    CNavigatorAddin();

    std::vector<std::shared_ptr<Automation::CEventSource>> eventSources() override { return {m_events}; }

    // "OnConvertToZELBlock": the user asks to convert the item. Answers the sinks' failures.
    std::vector<Automation::Error> fireConvertToZELBlock(CNavigatorItem& item);
    // "OnUpdateConvertToZELBlock": the sinks fill the status record, which the caller reads afterwards.
    std::vector<Automation::Error> fireUpdateConvertToZELBlock(CNavigatorItem& item, NavigatorStatus& status);

private:
    std::shared_ptr<Automation::CEventSource> m_events;
};

// The catalogue's object.
class CCatalogAddin : public Automation::CDispatchObject {
public:
    static constexpr const char* addinName = "SkCatalogix";

    CCatalogAddin();

    // The argument of every call at id 2, in order.
    std::vector<std::int32_t> calls() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::int32_t> m_calls;
};

// The properties pane's add-in name.
inline constexpr const char* kPropertiesAddinName = "Properties";

} // namespace Kestrel
