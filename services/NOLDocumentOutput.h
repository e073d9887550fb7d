#pragma once

// The printed form of one block's table: a grid controller of its own, fed by the same kind of property sources as
// the grid on screen, lays the table out on pages and paints one page at a time through a paint engine. The printing
// manager and the standalone block document build one per block.
//
// Pages: the columns are cut into slices that fit the page width (less the header column on every page when headers
// repeat, else on the first page column), the rows likewise; pages run across the table first, then down. A slice
// always takes at least one column or row: one wider than what is left of the page is printed alone, cut at the
// page's edge. An axis without body columns or rows still gives one page, its header band.
//
// Nothing escapes the interface's operations: a failure is written to the standard error stream and answered with
// 0, false or nothing.

#include "app/NOLExport.h"
#include "grid/MulticolorHorizontalHeader.h"
#include "grid/TreeVerticalHeader.h"
#include "gui/Geometry.h"
#include "gui/PaintEngine.h"
#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/GridLines.h"
#include "platform/ngrid/core/Order.h"
#include "platform/ngrid/core/Renderers.h"
#include "platform/ngrid/core/StandardLayers.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NOL::NOLVIEWS {
class CNOLGView;
}
namespace NOL::GRIDCTRL {
class CNOLGridAdapter;
class CNOLGridIcons;
class CNOLGridLayoutHandler;
} // namespace NOL::GRIDCTRL

namespace NOL {

// The paginated renderer of one block's table onto printer pages.
class NOL_ENGINE_API IDocumentOutput {
public:
    // Binds the paint engine (borrowed) used for painting.
    virtual void setPaintEngine(lt::gui::IPaintEngine* engine) = 0;
    // Computes the pagination for the page (grid units; a width or height of 0 puts every column or row on one
    // page) and answers the page count. The row and column orders are read as the output keeps them; they are
    // recalculated from the view at the first page setup and at the first one after the design's provider settled
    // changes (its refresh, silent or not) or a property source was registered.
    virtual int setPageSize(const lt::gui::CSize& page, bool repeatHeaders) = 0;
    virtual int getPageCount() = 0;
    // Whether page + 1 is a page.
    virtual bool hasNextPage(int page) = 0;
    // Asked after the sources registered at construction.
    virtual void registerPropertySource(NGrid::IPropertySource* source) = 0;
    // Paints page `page` (1-based); a number that is not a page paints nothing.
    virtual void printPage(int page) = 0;
    // The file of the picture printed for the icon kind: the "standard" folder of PLN_HOME and the picture's name.
    // False without PLN_HOME or without a picture for the kind.
    virtual bool getImagePath(int iconKind, int flags, std::string& path) = 0;
    // Destroys the output.
    virtual void release() = 0;

protected:
    // Only release ends an output.
    ~IDocumentOutput() = default;
};

// A new output over the view (which must outlive it) painting through the engine (may be null; set it later with
// setPaintEngine). Null when it cannot be built; the caller releases it with release().
NOL_ENGINE_API IDocumentOutput* createDocumentOutput(lt::gui::IPaintEngine* engine, NOLVIEWS::CNOLGView* view);

namespace NOLAPP {

// The sizes and focus answers of a printed table: the header row 100 units high, the header column 200 wide, every
// row and column as its head's graph attributes give (22 where the head has none), every valid cell in the focus
// style of the current cell and no current cell. A header cell counts as drawn once the headers painted it.
class CSuperCtrlHandler : public NGrid::IPropertySource {
public:
    static constexpr int kHeaderRowHeight = 100;
    static constexpr int kHeaderColumnWidth = 200;
    static constexpr int kDefaultSize = 22;

    explicit CSuperCtrlHandler(NOLVIEWS::CNOLGView* view);

    bool getProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument,
                     NGrid::TVariant& result) override;
    bool setProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument,
                     const NGrid::TVariant& value) override;
    bool provides(NGrid::KController& engine, int code) override;
    ~CSuperCtrlHandler() override;

private:
    NOLVIEWS::CNOLGView* m_view;
};

// A paint device over a paint engine it does not own: the device of one printed page.
class CPrinterDev : public lt::gui::IPaintDevice {
public:
    explicit CPrinterDev(lt::gui::IPaintEngine* engine) : m_engine(engine) {}
    const lt::gui::IPaintEngine* paintEngine() const override { return m_engine; }
    lt::gui::IPaintEngine* paintEngine() override { return m_engine; }

private:
    lt::gui::IPaintEngine* m_engine;
};

// One page column or page row: its first position, its number of positions and where it starts and ends along the
// axis in grid units (the header included).
struct SPageSlice {
    int first = 1;
    int count = 0;
    int begin = 0;
    int end = 0;
};

// The document output. The controller is its first base after the interface, so every source built after it can
// be handed the controller.
class CSuperCtrl : public IDocumentOutput,
                   public NGrid::KController,
                   public CSuperCtrlHandler,
                   public NGrid::KStandardLayers,
                   public NGrid::KRowOrder,
                   public NGrid::KColOrder,
                   public NGrid::KStandardRenderers,
                   public NOLNGrid::KTreeVerticalHeader,
                   public NGrid::KGridLineProvider,
                   public NOLNGrid::KMulticolorHorizontalHeader {
public:
    CSuperCtrl(lt::gui::IPaintEngine* engine, NOLVIEWS::CNOLGView* view);
    ~CSuperCtrl() override;
    CSuperCtrl(const CSuperCtrl&) = delete;
    CSuperCtrl& operator=(const CSuperCtrl&) = delete;

    void setPaintEngine(lt::gui::IPaintEngine* engine) override;
    int setPageSize(const lt::gui::CSize& page, bool repeatHeaders) override;
    int getPageCount() override;
    bool hasNextPage(int page) override;
    void registerPropertySource(NGrid::IPropertySource* source) override;
    void printPage(int page) override;
    bool getImagePath(int iconKind, int flags, std::string& path) override;
    void release() override;

    int getPagesAcross() const { return m_pagesAcross; }
    int getPagesDown() const { return m_pagesDown; }
    // The slices of the last pagination; one of (1, 0) for an axis without body positions.
    const std::vector<SPageSlice>& getColumnSlices() const { return m_columnSlices; }
    const std::vector<SPageSlice>& getRowSlices() const { return m_rowSlices; }
    GRIDCTRL::CNOLGridAdapter* getAdapter() const { return m_adapter.get(); }
    GRIDCTRL::CNOLGridIcons* getPixmapTable() const { return m_pixmaps.get(); }
    NGrid::KController& controller() { return *this; }

private:
    struct SAxis;
    class CRefreshFollower;
    std::vector<SPageSlice> paginate(const SAxis& axis, int length);
    // The orders recalculated when something they are read from may have changed since the last time.
    void updateOrders();

    std::unique_ptr<GRIDCTRL::CNOLGridAdapter> m_adapter;
    std::unique_ptr<GRIDCTRL::CNOLGridLayoutHandler> m_layout;
    std::unique_ptr<GRIDCTRL::CNOLGridIcons> m_pixmaps;
    lt::gui::IPaintEngine* m_engine = nullptr;
    int m_pagesAcross = 1;
    int m_pagesDown = 1;
    int m_pageCount = 1;
    lt::gui::CSize m_pageSize;
    bool m_repeatHeaders = true;
    std::vector<SPageSlice> m_columnSlices;
    std::vector<SPageSlice> m_rowSlices;
    // Set by the provider's refreshes (on its notification thread, under its data-busy lock, which page setups hold
    // too) and by a registered source; cleared by a recalculation.
    std::atomic<bool> m_ordersStale{true};
    std::uint64_t m_silentRefreshes = 0;
    std::unique_ptr<CRefreshFollower> m_follower;
};

} // namespace NOLAPP
} // namespace NOL
