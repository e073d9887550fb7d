/*
 * Implements the host's symbol dialogs over a symbol conversion of the project. The update dialog
 * lists entries as partition:name and returns the chosen ones; updateSymbols then converts them
 * one by one and collects failures in m_lastError. The replace dialog offers the library's symbols
 * and passes a single choice to the given callback. A callback can also be registered in the
 * SShared block, which the factory gives to every query it creates. replaceWithRegistered later
 * calls that callback through a copy of the pointer taken under the block's lock.
 */
#include "platform/host/DialogsQuery.h"

#include "platform/host/SymbolConversion.h"
#include "platform/mfc/UiServices.h"

namespace SkR {

// Defined here too, so that the DLL exports the constants to the users that take their address.
constexpr const char* INolDialogsQuery::interfaceName;
constexpr const char* CNolDialogsQuery::updateTitle;
constexpr const char* CNolDialogsQuery::replaceTitle;

namespace {

// "partition:name"; a definition of no partition by its name alone, as the conversion finds it in any library.
std::string symbolOf(const SSymbolUpdateEntry& entry) {
    // A partition "lib" with name "res" gives "lib:res"; an empty partition with "res" gives
    // "res".
    return entry.partitionName.empty() ? entry.definitionName : entry.partitionName + ":" + entry.definitionName;
}

} // namespace

INolDialogsQuery::~INolDialogsQuery() = default;

CNolDialogsQuery::CNolDialogsQuery(std::shared_ptr<const NProjectTools::CProjectDescription> project,
                                   Quarry::QRYPI& session, std::shared_ptr<SShared> shared)
    : m_conversion(std::make_shared<NProjectTools::CSymbolConversion>(std::move(project), session)),
      m_shared(std::move(shared)) {}

CNolDialogsQuery::~CNolDialogsQuery() = default;

bool CNolDialogsQuery::askSymbolsToUpdate(const SymbolUpdateEntries& entries, SymbolUpdateEntries& chosen) {
    // Cleared first, so a cancelled dialog leaves no earlier choices behind.
    chosen.clear();
    std::vector<std::string> items;
    items.reserve(entries.size());
    for (const SSymbolUpdateEntry& entry : entries)
        items.push_back(entry.partitionName + ":" + entry.definitionName);
    const std::optional<std::vector<int>> answer = Mfc::uiServices().chooseItems(updateTitle, items, true);
    // No answer counts as a cancel and gives false.
    if (!answer)
        return false;
    // Indices outside the entry list are skipped.
    for (const int index : *answer)
        if (index >= 0 && static_cast<std::size_t>(index) < entries.size())
            chosen.push_back(entries[static_cast<std::size_t>(index)]);
    return true;
}

void CNolDialogsQuery::openReplaceSymbolDialog(IReplaceSelected* callback) {
    const std::vector<std::string> symbols = m_conversion->librarySymbols();
    const std::optional<std::vector<int>> answer = Mfc::uiServices().chooseItems(replaceTitle, symbols, false);
    // The dialog is shown even when callback is null. Nothing follows without a callback, on
    // cancel, or unless exactly one valid index came back.
    if (!callback || !answer || answer->size() != 1 || (*answer)[0] < 0 ||
        static_cast<std::size_t>((*answer)[0]) >= symbols.size())
        return;
    // Our dialog has no further fields: no second name, every flag off.
    callback->replaceSelected(symbols[static_cast<std::size_t>((*answer)[0])].c_str(), 0, "", 0, 0, 0, 0, 0);
}

void CNolDialogsQuery::registerReplaceSymbolCallback(IReplaceSelected* callback) {
    std::lock_guard<std::mutex> guard(m_shared->lock);
    m_shared->callback = callback;
}

bool CNolDialogsQuery::replaceWithRegistered(const std::string& symbol, const std::string& secondName, bool flag1,
                                             bool flag2, bool flag3, int flag4) {
    IReplaceSelected* callback = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_shared->lock);
        // The pointer is copied under the lock and called outside it, so a callback that registers
        // another one does not block on the same mutex.
        callback = m_shared->callback;
    }
    // Gives false when no callback is registered.
    return callback && callback->replaceSelected(symbol.c_str(), 0, secondName.c_str(), 0, flag1, flag2, flag3, flag4);
}

bool CNolDialogsQuery::updateSymbols(const SymbolUpdateEntries& chosen) {
    m_lastError.clear();
    for (const SSymbolUpdateEntry& entry : chosen) {
        // Every entry is tried even after a failure. Two failures give "a:x: first error", a
        // newline, then "b:y: second error".
        std::string error;
        if (!m_conversion->convert(symbolOf(entry), error))
            m_lastError += (m_lastError.empty() ? "" : "\n") + symbolOf(entry) + ": " + error;
    }
    // Success means no entry failed, so an empty list succeeds.
    return m_lastError.empty();
}

CNolDialogsQueryFactory::CNolDialogsQueryFactory(std::shared_ptr<const NProjectTools::CProjectDescription> project,
                                                 Quarry::QRYPI& session)
    : m_project(std::move(project)), m_session(session), m_shared(std::make_shared<CNolDialogsQuery::SShared>()) {}

CNolDialogsQueryFactory::~CNolDialogsQueryFactory() = default;

std::shared_ptr<IInterface> CNolDialogsQueryFactory::createInterface() {
    // Every query from this factory shares m_shared, so a callback registered through one is seen
    // by the others.
    return std::make_shared<CNolDialogsQuery>(m_project, m_session, m_shared);
}

} // namespace SkR
