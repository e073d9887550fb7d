#pragma once

#include "datastore/NOLDBAdapterBlk.h"

namespace NOL::NOLDATALAYER {
class CNOLData;
}

namespace NOL::DBADAPTERS {

// The block adapter over the design database: each operation finds the block's record through the data
// provider's record cache, makes the matching block call, binds every record it creates to its design object and
// keeps the new record's write container in the cache. It keeps no state of its own between calls. The data
// provider registers one under the editor type of the blocks this engine edits as tables when a project opens and
// frees it when the project closes.
class CQuarryAdapterBlk : public IDBAdapterBlk {
public:
    explicit CQuarryAdapterBlk(NOLDATALAYER::CNOLData* data);
    ~CQuarryAdapterBlk() override;
    CQuarryAdapterBlk(const CQuarryAdapterBlk&) = delete;
    CQuarryAdapterBlk& operator=(const CQuarryAdapterBlk&) = delete;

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
    class Impl;
    Impl* m_impl;
};

} // namespace NOL::DBADAPTERS
