#pragma once

// The host's symbol conversion: brings a symbol of the project's symbol libraries (SymbolFile.h) into the design
// as a component definition, written by the host's own session, so that the engine sees it as another client's
// change. "partition:name" names the library and the symbol; a name without ":" is sought in the project's
// libraries in their order and made with an empty partition.
//
// A definition not in the design is made with the file's types, its pins with their directions in file order, the
// stamp as the definition attribute "$$Internal___BlkDate" and the global signal as the definition's global-signal
// attribute. A definition the design holds already gets the file's stamp and global signal and the pins it lacks
// (nothing is removed); when it has all of them, nothing is written. Every write goes in one transaction of the
// session, rolled back on any refusal.

#include "platform/host/HostExport.h"
#include "platform/host/ProjectDescription.h"
#include "platform/host/SymbolLibs.h"
#include "platform/quarry/QRYPI.h"

#include <memory>
#include <string>
#include <vector>

namespace NProjectTools {

class NOL_HOST_API CSymbolConversion {
public:
    // The definition attribute that holds the revision stamp of the symbol file it was made from.
    static constexpr const char* stampAttribute = "$$Internal___BlkDate";

    // Converts into the snapshot the project's file data names, through `session`, which must outlive this object.
    CSymbolConversion(std::shared_ptr<const CProjectDescription> project, Quarry::QRYPI& session);

    // True when the design holds the symbol afterwards. False with the reason in `error` for an unknown library or
    // symbol, an unreadable file or a refused write; the design is then as it was.
    bool convert(const std::string& symbol, std::string& error);
    // Whether the design holds a definition the text names: "partition:name" exactly, a bare name in any partition.
    bool holds(const std::string& symbol) const;
    // Every symbol the project's libraries hold, as "partition:name", sorted; empty when the list of libraries
    // cannot be read.
    std::vector<std::string> librarySymbols() const;

private:
    struct SPlace {
        std::string partition;
        std::string name;
        std::string file;
    };

    bool locate(const std::string& symbol, SPlace& place, std::string& error) const;
    std::string fileOf(const std::string& library, const std::string& name) const;
    bool snapshot(Quarry::ContainerT<const Quarry::ISnapshot>& out, std::string& error) const;

    std::shared_ptr<const CProjectDescription> m_project;
    Quarry::QRYPI& m_session;
    CSymbolLibs m_libraries;
    bool m_librariesRead = false;
    bool m_netlistFlow = false;
};

} // namespace NProjectTools
