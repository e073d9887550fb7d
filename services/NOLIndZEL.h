#pragma once

// The standalone block document: renders the table of one block of a design for the host's printing without the
// editor engine. It opens the design with a data store of its own (client "NOL_ZELIND", no settings provider, no
// output channel), reads its settings from the host's configuration library with built-in defaults, builds the
// connectivity matrix of one block at a time with the layout the user saved, and hands out a document output to
// paginate and paint it, and data-access providers over its data store.
//
// Nothing escapes: every failure is a false or null answer, and nothing is written to an output channel. A design
// that did not open makes every openBlock false. All calls come on the host's user-interface thread.

#include "app/NOLExport.h"
#include "platform/quarry/QuarryValues.h"

#include <memory>
#include <string>

namespace lt::gui {
class CSize;
class IPaintEngine;
} // namespace lt::gui
namespace NOL {
class IDocumentOutput;
}
namespace NOL::NOLDATALAYER {
class CNOLData;
}
namespace NOL::NOLVIEWS {
class CNOLGView;
}
namespace NOL::IDM_API {
class CIDMDataProv;
}

namespace NOL::IND {

class NOL_ENGINE_API CNOLIndZEL {
public:
    // Opens the design of that name in the database (at the project path, under the snapshot); a design that does
    // not open leaves the document closed. The work directory is WDIR's first entry, as the engine reads it.
    CNOLIndZEL(const std::string& projectPath, const std::string& projectName, const std::string& snapshotName);
    // Detaches the data-access providers it handed out (they answer false from then on), releases the document
    // output and the view, closes the design and frees the data store.
    ~CNOLIndZEL();
    CNOLIndZEL(const CNOLIndZEL&) = delete;
    CNOLIndZEL& operator=(const CNOLIndZEL&) = delete;

    // Opens the first block of that name as a top block and builds its table on the hierarchy path, with the head
    // font "Helvetica" size 5 and the layout saved for the block in the work directory's layouts file (its
    // orientation not applied: the settings' stays). Replaces the open block's table and drops its document output.
    // False, with the open block kept, when the block does not open.
    bool openBlock(const std::string& blockName, const Quarry::ListT<Quarry::Index>& path, bool readOnly);
    // Whether the table's item of that id is an instance whose definition has a child block. False for an unknown
    // id, an item without an object, and an object without a definition.
    bool checkIsBlockUnderItem(const int& itemId) const;
    // The document output of the open block, painting through the engine (borrowed). The first call after
    // openBlock builds it and paginates for the page (headers repeated on every page); later calls only bind the
    // engine and ignore the page. Null without an open block or when it cannot be built. The document keeps it.
    IDocumentOutput* prepareDocument(lt::gui::IPaintEngine* engine, const lt::gui::CSize& page);
    // A new data-access provider over the document's data store, for the caller to delete (before the document, or
    // it is detached when the document goes). The process-wide hand-over slot is left as it was found. Null when
    // the design did not open.
    IDM_API::CIDMDataProv* prepareIDMDP();
    // The picture file printed for the icon kind (see IDocumentOutput::getImagePath); false without a document
    // output.
    bool getImagePath(int iconKind, int flags, std::string& path) const;

    // For inspection: the data store, the open block's table (null before the first openBlock), the work directory.
    NOLDATALAYER::CNOLData* getData() const;
    NOLVIEWS::CNOLGView* getView() const;
    const std::string& getWorkDirectory() const;

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace NOL::IND
