/*
 * Settings provider that talks to the host application through automation calls. Reads ask the
 * host's "GetSettings" for the read name and walk the items of the returned list. Writes build a
 * fresh list and pass it to "SetSettings". Impl holds the host object, and each public method runs
 * its work inside answered, so any exception becomes false.
 */
#include "app/NOLSkSettingsProvider.h"

#include "app/NOLHostCall.h"
#include "app/NOLHostLink.h"

#include <exception>
#include <stdexcept>

namespace NOL::NOLSettings {

using Automation::InvokeKind;

class CNOLSkSettingsProvider::Impl {
public:
    explicit Impl(Automation::ObjectPtr host) : m_host(std::move(host)) {}

    // Hands the read name's items to visit in order, item 1 first, until visit answers false.
    template <class Visit>
    void readList(const SNOLSettingKey& key, Visit&& visit) {
        if (!m_host)
            throw std::runtime_error("no host application");
        const Automation::ObjectPtr list =
            NOLAPP::hostObjectCall(*m_host, "GetSettings", InvokeKind::Method, {key.getReadName()});
        if (!list)
            throw std::runtime_error("the host answered no string list");
        const Automation::Value count = NOLAPP::hostCall(*list, "Count", InvokeKind::PropertyGet);
        const int n = NOLAPP::hostConverted(count, Automation::Value::Kind::Int).asInt();
        // Items are numbered from 1, and a count of zero or less reads nothing.
        for (int i = 1; i <= n; ++i) {
            const Automation::Value item =
                NOLAPP::hostCall(*list, "Item", InvokeKind::PropertyGet, {static_cast<std::int32_t>(i)});
            // A false from visit stops the walk; this is how getString takes only the first item.
            if (!visit(NOLAPP::hostConverted(item, Automation::Value::Kind::String).asString()))
                return;
        }
    }

    void writeList(const SNOLSettingKey& key, const std::vector<std::string>& values) {
        if (!m_host)
            throw std::runtime_error("no host application");
        Automation::Result<Automation::ObjectPtr> created = NOLAPP::createHostObject("Kestrel.StringList");
        // A failed creation reports the host's error text; a creation that succeeds but yields a
        // null object reports "no string list".
        if (!created || !created.value())
            throw std::runtime_error(created ? "no string list" : created.error().text);
        const Automation::ObjectPtr list = created.value();
        for (const std::string& value : values)
            NOLAPP::hostCall(*list, "Add", InvokeKind::Method, {value});
        // Writes go to key.name even when altName is set, so a key read under its alternative name
        // is written under its own name.
        NOLAPP::hostCall(*m_host, "SetSettings", InvokeKind::Method, {key.name, list});
    }

private:
    Automation::ObjectPtr m_host;
};

namespace {

// Host errors, conversions that do not hold and anything else a host call throws answer false.
template <class Body>
bool answered(Body&& body) noexcept {
    try {
        body();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

CNOLSkSettingsProvider::CNOLSkSettingsProvider(Automation::ObjectPtr hostApplication)
    : m_impl(std::make_shared<Impl>(std::move(hostApplication))) {}

bool CNOLSkSettingsProvider::getStringList(const SNOLSettingKey& key, std::vector<std::string>& out) {
    return answered([&] {
        m_impl->readList(key, [&](const std::string& item) {
            // If a failure comes after some items, the items already pushed stay in out.
            out.push_back(item);
            return true;
        });
    });
}

bool CNOLSkSettingsProvider::getString(const SNOLSettingKey& key, std::string& out) {
    return answered([&] {
        m_impl->readList(key, [&](const std::string& item) {
            // An empty list never calls visit, so out keeps its old value and the answer is true.
            out = item;
            return false;
        });
    });
}

bool CNOLSkSettingsProvider::setStringList(const SNOLSettingKey& key, const std::vector<std::string>& values) {
    return answered([&] { m_impl->writeList(key, values); });
}

bool CNOLSkSettingsProvider::refresh() {
    return true;
}

} // namespace NOL::NOLSettings
