#pragma once

// The host's dialogs for the engine, registered as "INolDialogsQuery": which out-of-date symbols to update, and the
// replace-symbol dialog with its callback. Every dialog is a query of the framework's UI services, so a headless run
// answers from its script.

#include "platform/host/HostExport.h"
#include "platform/host/InterfaceManager.h"
#include "platform/host/ProjectDescription.h"
#include "platform/host/UpdateRequest.h"
#include "platform/quarry/QRYPI.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace NProjectTools {
class CSymbolConversion;
}

namespace SkR {

// One definition the engine offers for a symbol update.
struct SSymbolUpdateEntry {
    std::string definitionName;
    std::string partitionName;
    Quarry::Index index;
    int flag = 0;

    friend bool operator==(const SSymbolUpdateEntry&, const SSymbolUpdateEntry&) = default;
};
using SymbolUpdateEntries = std::vector<SSymbolUpdateEntry>;

// The operations in the order the host declares them.
class NOL_HOST_API INolDialogsQuery : public IInterface {
public:
    static constexpr const char* interfaceName = "INolDialogsQuery";
    ~INolDialogsQuery() override;

    // 1. Shows the entries ("partition:name") for any number to be chosen: true with the chosen ones in `chosen`
    //    (in the entries' order), false (`chosen` emptied) when the user cancelled.
    virtual bool askSymbolsToUpdate(const SymbolUpdateEntries& entries, SymbolUpdateEntries& chosen) = 0;
    // 2. Offers the project's library symbols for one to be chosen; a choice calls the callback with the symbol.
    virtual void openReplaceSymbolDialog(IReplaceSelected* callback) = 0;
    // 3. Keeps the callback for the host's own replacements (null removes it); one at a time.
    virtual void registerReplaceSymbolCallback(IReplaceSelected* callback) = 0;
    // 4. Converts each chosen symbol again, in order, each conversion whole or not at all (one that fails stops none
    //    after it): true when every one was converted.
    virtual bool updateSymbols(const SymbolUpdateEntries& chosen) = 0;
};

// The host model's dialogs over a project description and the host's session on its design. Every query a factory
// makes shares the registered callback.
class NOL_HOST_API CNolDialogsQuery : public INolDialogsQuery {
public:
    static constexpr const char* updateTitle = "Update Symbols";
    static constexpr const char* replaceTitle = "Replace Symbol";

    struct SShared {
        std::mutex lock;
        IReplaceSelected* callback = nullptr;
    };

    // The session must outlive the query.
    CNolDialogsQuery(std::shared_ptr<const NProjectTools::CProjectDescription> project, Quarry::QRYPI& session,
                     std::shared_ptr<SShared> shared);
    ~CNolDialogsQuery() override;

    bool askSymbolsToUpdate(const SymbolUpdateEntries& entries, SymbolUpdateEntries& chosen) override;
    void openReplaceSymbolDialog(IReplaceSelected* callback) override;
    void registerReplaceSymbolCallback(IReplaceSelected* callback) override;
    bool updateSymbols(const SymbolUpdateEntries& chosen) override;

    // The host's own replacement (the stand-in host, tests): calls the registered callback with the symbol, the
    // second name and the flags, and answers its result; false without one.
    bool replaceWithRegistered(const std::string& symbol, const std::string& secondName, bool flag1, bool flag2,
                               bool flag3, int flag4);
    // What the last updateSymbols could not convert, one line per symbol; empty after a full success.
    const std::string& getLastError() const { return m_lastError; }

private:
    std::shared_ptr<NProjectTools::CSymbolConversion> m_conversion;
    std::shared_ptr<SShared> m_shared;
    std::string m_lastError;
};

class NOL_HOST_API CNolDialogsQueryFactory : public IInterfaceFactory {
public:
    // The session must outlive the factory and what it makes.
    CNolDialogsQueryFactory(std::shared_ptr<const NProjectTools::CProjectDescription> project, Quarry::QRYPI& session);
    ~CNolDialogsQueryFactory() override;
    std::shared_ptr<IInterface> createInterface() override;

private:
    std::shared_ptr<const NProjectTools::CProjectDescription> m_project;
    Quarry::QRYPI& m_session;
    std::shared_ptr<CNolDialogsQuery::SShared> m_shared;
};

} // namespace SkR
