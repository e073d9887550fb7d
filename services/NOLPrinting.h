#pragma once

// How the host prints the tables of blocks while the editor runs: it begins a job on a printer's device context,
// asks for a printable object per top block, prints its pages one by one, and ends the job. Each block is printed
// from the open project with the layout the user last saw: the job begins by having every open document store its
// table layout in the layouts file, and each printed block's view is restored from there.
//
// Nothing escapes the interfaces' operations: a failure is written to the standard error stream and answered with
// null, false, 0 or nothing.

#include "app/NOLExport.h"
#include "gui/Geometry.h"
#include "platform/quarry/QuarryValues.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CDC;

namespace lt::gui {
class IPaintEngine;
}
namespace NOL::NOLVIEWS {
class CNOLGView;
}
namespace NOL::NOLDATALAYER {
class CNOLData;
}

namespace NOL {

class IDocumentOutput;

// One printable block.
class NOL_ENGINE_API IPrinting {
public:
    virtual ~IPrinting();
    virtual int getPageCount() = 0;
    // Prints page `page` (1-based) on the job's device; the first two arguments are not read.
    virtual void printPage(int reserved1, int reserved2, int page) = 0;

protected:
    IPrinting() = default;
};

class NOL_ENGINE_API IPrintingManager {
public:
    // The one manager of the process, built on the first call.
    static IPrintingManager* getPrintingManager();

    // Starts a job on the printer's context (not owned; it must outlive the job). With singlePage every block
    // prints as its first page alone. The reserved argument is not read.
    virtual void beginPrinting(CDC* printerDC, int reserved, bool singlePage) = 0;
    // Ends the job: its printable objects and its paint engine go. The arguments are not read.
    virtual void endPrinting(int reserved1, int reserved2) = 0;
    // The printable object of the top block with that database index, the same one for the whole job; null outside
    // a job, without an open project or for an index that does not open as a top block. Owned by the manager.
    virtual IPrinting* getPrinting(const Quarry::Index& topBlock) = 0;
    // The block of the active edit document; false when there is none.
    virtual bool getActiveBlock(Quarry::Index& block, std::string& name) = 0;
    // Whether the object lies under the top block at any depth; false for an empty index or one of no loaded object.
    virtual bool isUnderTopBlock(const Quarry::Index& topBlock, const Quarry::Index& object) = 0;

protected:
    IPrintingManager() = default;
    virtual ~IPrintingManager();
};

namespace NOLAPP {

// The printable object of one block: its view and its document output, printed at the job's scale. The view and the
// output's refresh follower are on the data store's refresh list, which the notification thread walks while it
// rebuilds the view under the data-busy lock: a page is painted, and they leave the list and go, under that lock.
class CNOLPrintingObject : public IPrinting {
public:
    // data: the store the view reads (not owned; the object is detached before it goes).
    CNOLPrintingObject(NOLDATALAYER::CNOLData* data, std::unique_ptr<NOLVIEWS::CNOLGView> view, IDocumentOutput* output,
                       lt::gui::IPaintEngine* engine, double scale, bool singlePage);
    ~CNOLPrintingObject() override;
    CNOLPrintingObject(const CNOLPrintingObject&) = delete;
    CNOLPrintingObject& operator=(const CNOLPrintingObject&) = delete;

    // A detached object answers 0 pages and prints nothing.
    int getPageCount() override;
    void printPage(int reserved1, int reserved2, int page) override;

    // Lets go of the view and the output, which read the data store: the object stays valid for the host, which
    // may still hold it, and prints nothing.
    void detach();
    // The data store the view reads; null once detached.
    const NOLDATALAYER::CNOLData* getData() const;

    IDocumentOutput* getOutput() const { return m_output; }
    NOLVIEWS::CNOLGView* getView() const { return m_view.get(); }

private:
    NOLDATALAYER::CNOLData* m_data;
    std::unique_ptr<NOLVIEWS::CNOLGView> m_view;
    IDocumentOutput* m_output;
    lt::gui::IPaintEngine* m_engine;
    double m_scale;
    bool m_singlePage;
};

class CNOLPrintingManager : public IPrintingManager {
public:
    // A grid unit prints as 1/kUnitsPerMillimetre mm.
    static constexpr double kUnitsPerMillimetre = 3.927;

    CNOLPrintingManager();
    ~CNOLPrintingManager() override;
    CNOLPrintingManager(const CNOLPrintingManager&) = delete;
    CNOLPrintingManager& operator=(const CNOLPrintingManager&) = delete;

    void beginPrinting(CDC* printerDC, int reserved, bool singlePage) override;
    void endPrinting(int reserved1, int reserved2) override;
    IPrinting* getPrinting(const Quarry::Index& topBlock) override;
    bool getActiveBlock(Quarry::Index& block, std::string& name) override;
    bool isUnderTopBlock(const Quarry::Index& topBlock, const Quarry::Index& object) override;

    // The job's paint engine (null outside a job or when the device gave no scale), page size and scale.
    lt::gui::IPaintEngine* getPaintEngine() const { return m_engine.get(); }
    const lt::gui::CSize& getPageSize() const { return m_pageSize; }
    double getScale() const { return m_scale; }

    // The data store goes (its project closes): every printable object of the job over it lets go of its view and
    // output, which would otherwise read the freed store when they print or when the job ends. The host may still
    // hold the objects: they stay until the job ends, print nothing, and a later getPrinting builds anew.
    void detachFrom(const NOLDATALAYER::CNOLData* data);

private:
    void dropJob();

    std::unique_ptr<lt::gui::IPaintEngine> m_engine;
    lt::gui::CSize m_pageSize;
    double m_scale = 1.0;
    bool m_singlePage = false;
    std::map<Quarry::Index, std::unique_ptr<CNOLPrintingObject>> m_objects;
    // Objects detached from a closed project's store, kept for the host until the job ends.
    std::vector<std::unique_ptr<CNOLPrintingObject>> m_detached;
};

// Detaches the print job's objects over the data store; the project calls it before its store goes. Builds no
// manager when none was built.
void detachPrintJobs(const NOLDATALAYER::CNOLData* data);

} // namespace NOLAPP
} // namespace NOL
