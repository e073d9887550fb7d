#pragma once

// The host's configuration library: a work directory's configuration file "SkConfiguration.xml", read as sections
// that hold lists of items and maps of entries keyed by attribute:
//
//   <configuration>
//     <section name="ZEL">
//       <list name="ZELBLOCK"><item>0x0060c0</item><item>0x000000</item></list>
//       <map name="FONTS">
//         <entry key="HEADER" face="Arial" size="10"/>
//         <entry key="BODY" face="Courier"/>
//       </map>
//     </section>
//   </configuration>
//
// Names of sections, of the lists and of the maps of a section, and keys of a map's entries are unique; an <item>
// holds text only (an empty item is an empty text); an <entry> has a `key` and any other attributes, at most 64 in
// all. Anything else (an unknown element or attribute, text between elements, a name missing or given twice, a root
// of another namespace, what the markup check of XmlPrecheck.h refuses) makes the file malformed.

#include "platform/host/HostExport.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace NSkConfiguration {

class NOL_HOST_API ISkConfiguration {
public:
    virtual ~ISkConfiguration();

    // The items of the list, in order. False, `out` untouched, when the section or the list is absent.
    virtual bool GetList(const std::string& section, const std::string& name, std::vector<std::string>& out) const = 0;
    // Entry key to the value of the attribute, for each entry of the map that has the attribute (none has it: an
    // empty map). False, `out` untouched, when the section or the map is absent.
    virtual bool GetAttributeMap(const std::string& section, const std::string& name, const std::string& attribute,
                                 std::map<std::string, std::string>& out) const = 0;
};

// The process-wide manager, in the host library's DLL. Thread-safe.
class NOL_HOST_API ISkConfigurationManager {
public:
    static constexpr const char* fileName = "SkConfiguration.xml";

    static ISkConfigurationManager& Instance();
    virtual ~ISkConfigurationManager();

    // The configuration of the folder's file, read now; it stays valid until it is released. Null when the folder
    // has no such file or the file is malformed, the reason kept (GetLastError).
    virtual ISkConfiguration* GetConfiguration(const std::string& folder) = 0;
    // Gives back a configuration GetConfiguration made; false for any other pointer (null included).
    virtual bool ReleaseConfiguration(ISkConfiguration* configuration) = 0;
    // Why the last GetConfiguration gave null; empty after one that gave a configuration.
    virtual std::string GetLastError() const = 0;
};

} // namespace NSkConfiguration
