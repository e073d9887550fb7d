/*
 * Turns a symbol of the project's libraries into a component definition of the session's snapshot.
 * locate resolves the "partition:name" text to a partition, a name and a symbol file, using the
 * libraries CSymbolLibs loaded in the constructor. readSymbolFile parses that file, snapshot
 * fetches the snapshot named in the project's file data, and convert either leaves a definition
 * that is up to date or writes it in one transaction. Every write goes through must, whose
 * SRefused unwinds to convert, which rolls back and reports. holds and librarySymbols only read.
 */
#include "platform/host/SymbolConversion.h"

#include "platform/host/AttributeNames.h"
#include "platform/host/SymbolFile.h"
#include "platform/host/Utf8Path.h"
#include "platform/quarry/Quarry.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace NProjectTools {

// Defined here too, so that the DLL exports the constant to the users that take its address.
constexpr const char* CSymbolConversion::stampAttribute;
namespace {

using namespace Quarry;

// A refused write; the conversion rolls back and reports it.
struct SRefused {
    std::string what;
};

// Turns a failed Quarry Result into SRefused carrying the step's name and the result's message.
void must(const Result& result, const std::string& what) {
    if (!result)
        throw SRefused{what + ": " + result.GetMessage()};
}

// An empty path, as symbolFileLocation gives for a library without a folder, is never a file;
// filesystem errors count as "not a file".
bool isFile(const std::string& path) {
    std::error_code ignored;
    return !path.empty() && std::filesystem::is_regular_file(utf8ToPath(path), ignored);
}

// The definition of exactly that partition and name; an empty container when there is none. With `anyPartition`
// the first definition of the name in whatever partition.
ContainerT<const IComp> findDefinition(const ISnapshot& snapshot, const std::string& partition, const std::string& name,
                                       bool anyPartition) {
    // A failed lookup yields an empty container rather than an error.
    ListT<CompInfo> found;
    if (!snapshot.FindCompDefinition(found, partition, name, "", {}))
        return {};
    // Matches without a view are skipped; for a match, the first view's index picks the
    // definition.
    for (std::size_t i = 0; i < found.GetCount(); ++i) {
        const CompInfo& info = found.GetAt(i);
        if ((anyPartition || info.partition.str() == partition) && !info.views.IsEmpty())
            return snapshot.GetCompDefinition(info.views.GetAt(0).index);
    }
    return {};
}

// An absent attribute reads as an empty string.
std::string attributeOf(const IComp& definition, const std::string& name) {
    String value;
    return definition.GetAttribute(name, value, eAttrDefinition) ? value.str() : std::string();
}

// Pin names only; directions play no part in any comparison.
std::set<std::string> pinNamesOf(const IComp& definition) {
    std::set<std::string> names;
    IteratorT<const IPin> pins;
    must(definition.GetIterPins(pins), "reading the pins");
    for (auto pin : pins) {
        String name;
        pin->GetName(name);
        names.insert(name.str());
    }
    return names;
}

// What the file asks of a definition the design holds: nothing when it has the stamp, the signal and every pin.
bool isUpToDate(const IComp& definition, const SSymbolFile& file) {
    // Any difference in stamp means a write.
    if (attributeOf(definition, CSymbolConversion::stampAttribute) != file.stamp)
        return false;
    // The global signal counts only when the file gives one.
    if (!file.globalSignal.empty() &&
        attributeOf(definition, NSkRUtils::NAttributeNames::globalSignalName()) != file.globalSignal)
        return false;
    // Extra pins of the definition are ignored, and a pin present with another direction still
    // counts as present.
    const std::set<std::string> names = pinNamesOf(definition);
    return std::all_of(file.pins.begin(), file.pins.end(),
                       [&](const SSymbolPin& pin) { return names.count(pin.name) != 0; });
}

// Adds only the missing pins, in file order, and leaves existing pins as they are; any refusal
// throws SRefused, and convert rolls the whole transaction back.
void writeDefinition(MutableContainerT<IComp>& definition, const SSymbolFile& file) {
    const std::set<std::string> names = pinNamesOf(*definition);
    for (const SSymbolPin& pin : file.pins) {
        if (names.count(pin.name))
            continue;
        MutableContainerT<IPin> added;
        must(definition->AddPin(added, pin.name, pin.direction), "adding the pin " + pin.name);
    }
    // The stamp is written after the pins, within the same transaction.
    must(definition->SetAttribute(CSymbolConversion::stampAttribute, file.stamp, eAttrDefinition), "writing the stamp");
    if (!file.globalSignal.empty())
        must(definition->SetAttribute(NSkRUtils::NAttributeNames::globalSignalName(), file.globalSignal,
                                      eAttrDefinition),
             "writing the global signal");
}

} // namespace

// `project` must not be null, since it is dereferenced here. Without file data, or when loading
// fails, m_librariesRead stays false and locate and librarySymbols refuse.
CSymbolConversion::CSymbolConversion(std::shared_ptr<const CProjectDescription> project, QRYPI& session)
    : m_project(std::move(project)), m_session(session) {
    if (const auto& data = m_project->getFileData())
        m_librariesRead = m_libraries.Load(*data);
    // The flow decides how symbolFileLocation builds paths.
    m_netlistFlow = m_project->getFlowName() == "NETLIST";
}

std::string CSymbolConversion::fileOf(const std::string& library, const std::string& name) const {
    return symbolFileLocation(m_netlistFlow, m_libraries.GetLibPath(library), m_project->getPath(), library, name);
}

bool CSymbolConversion::locate(const std::string& symbol, SPlace& place, std::string& error) const {
    // The text splits at the first colon: "LIB:R1" gives library LIB and name R1; ":R1" has an
    // empty library and is searched as a bare name; "LIB:" has no name and fails.
    const std::size_t colon = symbol.find(':');
    const std::string library = colon == std::string::npos ? std::string() : symbol.substr(0, colon);
    place.name = colon == std::string::npos ? symbol : symbol.substr(colon + 1);
    if (place.name.empty()) {
        error = "the text names no symbol";
        return false;
    }
    if (!m_librariesRead) {
        error = "the project's list of symbol libraries cannot be read";
        return false;
    }
    // The libraries are tried in the project's order, and the first with an existing file wins;
    // the partition is then empty.
    if (library.empty()) {
        for (const SSymbolLibrary& listed : m_project->getFileData()->getSymbolLibraries()) {
            if (const std::string file = fileOf(listed.name, place.name); isFile(file)) {
                place.partition.clear();
                place.file = file;
                return true;
            }
        }
        error = "no symbol library of the project holds the symbol \"" + place.name + "\"";
        return false;
    }
    // Only the netlist flow needs a library folder; the other flow derives the location from the
    // project path alone.
    if (m_netlistFlow && m_libraries.GetLibPath(library).empty()) {
        error = "the project has no symbol library \"" + library + "\"";
        return false;
    }
    place.partition = library;
    place.file = fileOf(library, place.name);
    if (!isFile(place.file)) {
        error = "the symbol library \"" + library + "\" has no symbol \"" + place.name + "\" (" + place.file + ")";
        return false;
    }
    return true;
}

bool CSymbolConversion::snapshot(ContainerT<const ISnapshot>& out, std::string& error) const {
    const auto& data = m_project->getFileData();
    // Without file data an empty name is asked for.
    const std::string name = data ? data->getSnapshotName() : std::string();
    if (const Result found = m_session.GetSnapshotByName(out, name); !found) {
        error = "the host's design has no snapshot \"" + name + "\": " + found.GetMessage();
        return false;
    }
    return true;
}

std::vector<std::string> CSymbolConversion::librarySymbols() const {
    std::set<std::string> symbols;
    if (!m_librariesRead)
        return {};
    for (const SSymbolLibrary& listed : m_project->getFileData()->getSymbolLibraries()) {
        // The folder of the library's symbol files: where the file of a symbol without name would lie.
        std::error_code code;
        // fileOf with an empty name gives the library's folder with a trailing "/".
        std::filesystem::directory_iterator it(utf8ToPath(fileOf(listed.name, "")), code);
        // An error opening or stepping through a folder ends that library's listing silently; the
        // set removes duplicates and sorts the result.
        for (const std::filesystem::directory_iterator end; !code && it != end; it.increment(code)) {
            std::error_code ignored;
            if (it->is_regular_file(ignored))
                symbols.insert(listed.name + ":" + pathToUtf8(it->path().filename()));
        }
    }
    return {symbols.begin(), symbols.end()};
}

bool CSymbolConversion::holds(const std::string& symbol) const {
    ContainerT<const ISnapshot> snap;
    std::string ignored;
    const std::size_t colon = symbol.find(':');
    // "LIB:" ends in its colon and gives false. When there is no colon, npos + 1 wraps to 0, which
    // cannot equal the size of a non-empty text.
    if (!snapshot(snap, ignored) || symbol.empty() || colon + 1 == symbol.size())
        return false;
    // A bare name matches in any partition, while ":R1" looks only in the empty partition.
    if (colon == std::string::npos)
        return !findDefinition(*snap, "", symbol, true).IsEmpty();
    return !findDefinition(*snap, symbol.substr(0, colon), symbol.substr(colon + 1), false).IsEmpty();
}

bool CSymbolConversion::convert(const std::string& symbol, std::string& error) {
    SPlace place;
    SSymbolFile file;
    ContainerT<const ISnapshot> snap;
    // Each of these fills `error` itself.
    if (!locate(symbol, place, error) || !readSymbolFile(place.file, file, error) || !snapshot(snap, error))
        return false;
    bool open = false;
    // Refuses both when the state cannot be read and when a transaction is already open, so it
    // never works inside one.
    if (!snap->IsTransactionActive(open) || open) {
        error = "the host's session has a transaction open";
        return false;
    }
    try {
        const ContainerT<const IComp> existing = findDefinition(*snap, place.partition, place.name, false);
        // Up to date: true without opening a transaction.
        if (!existing.IsEmpty() && isUpToDate(*existing, file))
            return true;
        // Outside the inner try, so a refused begin has nothing to roll back and goes straight to
        // the outer handler.
        must(snap->BeginTransaction(), "beginning the transaction");
        try {
            MutableContainerT<IComp> definition;
            // A new definition needs the snapshot locked for writing, and its types come from the
            // file as a bit set.
            if (existing.IsEmpty()) {
                MutableContainerT<ISnapshot> writable;
                must(LockerT<ISnapshot>::Lock(snap, writable), "locking the snapshot");
                BitContainerT<ECompType> types;
                for (const ECompType type : file.types)
                    types.Set(type);
                must(writable->AddCompDefinition(definition, place.partition, place.name, types),
                     "making the definition");
            } else {
                must(LockerT<IComp>::Lock(existing, definition), "locking the definition");
            }
            writeDefinition(definition, file);
            // The writable definition is given up before the commit.
            definition.Release();
            must(snap->CommitTransaction(), "committing");
        } catch (...) {
            snap->RollbackTransaction();
            throw;
        }
    } catch (const SRefused& refused) {
        error = refused.what + "; nothing was changed";
        return false;
    } catch (const std::exception& e) {
        error = std::string(e.what()) + "; nothing was changed";
        return false;
    }
    return true;
}

} // namespace NProjectTools
