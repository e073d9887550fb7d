#pragma once

// The data-access edit interface: lets a sibling tool change the design that a data-access provider reads. Every
// edit is one call of a connectivity controller under the data store's data-busy lock, followed by the controller's
// refresh, which brings the model and the provider's observers up to date. The controller is either borrowed from
// the engine's edit document (shared mode, handed over through the process-wide slot below) or built and owned by
// the interface over the provider's data store, with a history and an output channel of its own (private mode).
// No call throws; every failure is the answer false and the result record says why.

#include "app/NOLExport.h"
#include "platform/quarry/QuarryValues.h"
#include "services/IDMTypes.h"

#include <map>
#include <string>
#include <vector>

namespace NOL::NOLCTRL {
class CNOLController;
}

namespace NOL::IDM_API {

class CIDMDataProv;

// The settings of the private mode; nothing of it is read.
class NOL_ENGINE_API CIDMSettings {};

class NOL_ENGINE_API CIDMDataCtrl {
public:
    class CImpl;

    explicit CIDMDataCtrl(CIDMDataProv* provider);
    ~CIDMDataCtrl();
    CIDMDataCtrl(const CIDMDataCtrl&) = delete;
    CIDMDataCtrl& operator=(const CIDMDataCtrl&) = delete;

    // Shared mode: takes the controller waiting in the hand-over slot.
    bool Init();
    // Private mode: a controller of its own over the provider's data store; the provider must be initialised.
    bool Init(const CIDMSettings* settings);

    // Where the edits happen: the messages of the controller name this hierarchy path.
    bool SetContextPath(const std::vector<Quarry::Index>& path);
    bool GetContextPath(std::vector<Quarry::Index>& path) const;
    bool GetDataProvider(CIDMDataProv*& provider);

    // The host brings "library:symbol" into the design; then its definition is imported.
    bool ImportSymbolFromCL(const std::string& library, const std::string& symbol, const std::string& third,
                            unsigned int& uid);
    bool PlaceInstanceOnBlock(const std::string& name, const unsigned int& block, const unsigned int& definition,
                              unsigned int& instance);
    // The top block of the other design's project file is copied into this design as the definition's block,
    // an instance of the definition is placed on the block, and the reused block's constraints are copied; all of
    // it or nothing.
    bool PlaceReuseOnBlock(const std::string& name, const unsigned int& block, const unsigned int& definition,
                           const std::string& projectFile, const std::string& topBlockName, unsigned int& instance);
    bool AddNetOnBlock(const unsigned int& block, const std::string& name, unsigned int& net);
    bool SetPinsNumberFromSlot(const unsigned int& object, int slot, const std::map<std::string, int>& numbers);
    bool SetAttrForObject(const unsigned int& object, const std::string& name, const std::string& value, bool onPath,
                          bool force);
    bool RemoveObjectAttribute(const unsigned int& object, const std::string& name, bool onPath);
    // The block becomes a block edited as a table.
    bool ConvertSchToZEL(const unsigned int& block);
    bool CopyAttrsDefBlk2InstPaths(const unsigned int& object, const std::string& name);

    // The result of this interface's last call. Beyond the provider's codes: 8 the controller refused the edit,
    // 9 the host did not bring the symbol in, 10 the other project file does not open, 11 the reuse copy failed.
    bool GetLastResult(CIDMResult& result) const;

    CImpl& GetImpl() { return *m_impl; }

private:
    CImpl* m_impl;
};

// The hand-over slot: the controller that the next shared Init takes. Whoever puts a controller there detaches the
// interfaces bound to it (detachDataCtrls) before deleting it, which also empties the slot.
NOL_ENGINE_API void handOverController(NOLCTRL::CNOLController* controller);
// The controller waiting in the slot, null when none (nothing is taken).
NOL_ENGINE_API NOLCTRL::CNOLController* getHandedOverController();

// Before a controller is deleted: every shared interface bound to it lets go of it (its edits answer false with
// code 2 afterwards), and the slot is emptied if it holds it.
NOL_ENGINE_API void detachDataCtrls(NOLCTRL::CNOLController* controller);
// Whether shared interfaces are still bound to the controller.
NOL_ENGINE_API bool hasDataCtrls(const NOLCTRL::CNOLController* controller);

} // namespace NOL::IDM_API
