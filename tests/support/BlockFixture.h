#pragma once

#include "datastore/NOLDBAdapterBlk.h"
#include "model/NOLDsgnBlock.h"
#include "tests/support/ProjectFixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace NOL::TEST {

// Restores the process-wide block adapter map on every way out of a test that replaces it.
class AdapterMapGuard {
public:
    AdapterMapGuard() : m_saved(NOLDATALAYER::CNOLDsgnBlock::getDBAdapters()) {}
    ~AdapterMapGuard() { NOLDATALAYER::CNOLDsgnBlock::setDBAdapters(m_saved); }
    AdapterMapGuard(const AdapterMapGuard&) = delete;
    AdapterMapGuard& operator=(const AdapterMapGuard&) = delete;

private:
    NOLDATALAYER::CNOLDsgnBlock::DBAdapters m_saved;
};

// A block adapter that writes nothing and records each call as "operation block argument" ("addNet B N1",
// "setAsTopLevel B 1", "setType B 2").
class RecordingAdapter : public DBADAPTERS::IDBAdapterBlk {
public:
    std::vector<std::string> calls;

    void addComp(NOLDATALAYER::CNOLDsgnSrcObj* block, NOLDATALAYER::CNOLDsgnSymbol* instance) override;
    void addPort(NOLDATALAYER::CNOLDsgnSrcObj* block, NOLDATALAYER::CNOLDsgnSlot* port) override;
    void addBus(NOLDATALAYER::CNOLDsgnSrcObj* block, NOLDATALAYER::CNOLDsgnSrcObj* bus) override;
    void addNet(NOLDATALAYER::CNOLDsgnSrcObj* block, NOLDATALAYER::CNOLDsgnNet* net) override;
    void removeComp(NOLDATALAYER::CNOLDsgnSrcObj* block, NOLDATALAYER::CNOLDsgnSrcObj* instance) override;
    void removePort(NOLDATALAYER::CNOLDsgnSrcObj* block, NOLDATALAYER::CNOLDsgnSrcObj* port) override;
    void removeBus(NOLDATALAYER::CNOLDsgnSrcObj* block, NOLDATALAYER::CNOLDsgnSrcObj* bus) override;
    void removeNet(NOLDATALAYER::CNOLDsgnSrcObj* block, NOLDATALAYER::CNOLDsgnSrcObj* net) override;
    void setChildBlock(NOLDATALAYER::CNOLDsgnSrcObj* block, NOLDATALAYER::CNOLDsgnSymbol* instance) override;
    void setType(NOLDATALAYER::CNOLDsgnSrcObj* block, std::int32_t editorType) override;
    void setName(NOLDATALAYER::CNOLDsgnSrcObj* block, const std::string& name) override;
    void setAsTopLevel(NOLDATALAYER::CNOLDsgnSrcObj* block, bool topLevel) override;

private:
    void record(const char* operation, const NOLDATALAYER::CNOLDsgnObj* block, const std::string& argument);
};

// The project of ProjectFixture, open, with the block TOP in memory as the loader leaves it: bound to the host's
// block record, connected to the design, unchanged, and write-through off. Objects made here belong to the provider.
class OpenBlockFixture : public ProjectFixture {
public:
    OpenBlockFixture();

    // A new object of kind T registered with the provider, named, with the parent given (none when null), in memory
    // only whatever the caller's write-through setting.
    template <class T>
    T* make(const std::string& name, NOLDATALAYER::CNOLDsgnObj* parent = nullptr) {
        const NOLDATALAYER::CNOLSrcUpdateGuard memoryOnly(false);
        T* object = new T(&data);
        NOLDATALAYER::registerNewObject(object, &data);
        object->setName(name);
        if (parent)
            object->setParent(parent);
        return object;
    }

    // What the host reads in a block record: the net labels, bus labels and port names, sorted.
    std::vector<std::string> hostNets(const Quarry::Index& block) const;
    std::vector<std::string> hostBuses(const Quarry::Index& block) const;
    std::vector<std::string> hostPorts(const Quarry::Index& block) const;

    NOLDATALAYER::CNOLDsgnBlock* block = nullptr;

private:
    // Tests start with write-through off, whatever an earlier test or report left on this thread.
    NOLDATALAYER::CNOLSrcUpdateGuard m_modelOnly{false};
};

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // The path of a file in the folder, as the design database takes it (UTF-8).
    std::string file(const std::string& name) const;

private:
    std::filesystem::path m_path;
};

} // namespace NOL::TEST
