// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet.
#include "datastore/NOLDataLayerError.h"

#include "services/NOLDocumentOutput.h"

#include "app/NOLHostLink.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataView.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridIcons.h"
#include "grid/NOLGridLayoutHandler.h"
#include "gui/Painter.h"
#include "platform/ngrid/core/Repainter.h"
#include "services/NOLGuarded.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"

#include <cstdlib>
#include <initializer_list>

namespace NOL {

namespace {

namespace code {
constexpr int rowHeight = 25;
constexpr int columnWidth = 26;
constexpr int focusStyle = 27;
constexpr int focusFrame = 60;
constexpr int rowAt = 40;
constexpr int columnAt = 41;
constexpr int rowCount = 48;
constexpr int columnCount = 49;
constexpr int currentCell = 65;
constexpr int anchorCell = 66;
constexpr int render = 140;
} // namespace code

// The focus style of the current cell, which every printed cell takes.
constexpr int kCurrentCellStyle = 3;

constexpr int H = NGrid::kHeaderHandle;
constexpr int kInvalid = NGrid::kInvalidHandle;

// The picture files of printed tables lie in this folder of PLN_HOME.
constexpr char kPictureFolder[] = "standard";

constexpr char kComponent[] = "document output";

} // namespace

namespace NOLAPP {

// ---- CSuperCtrlHandler ----

CSuperCtrlHandler::CSuperCtrlHandler(NOLVIEWS::CNOLGView* view) : m_view(view) {}

CSuperCtrlHandler::~CSuperCtrlHandler() = default;

bool CSuperCtrlHandler::provides(NGrid::KController&, int c) {
    switch (c) {
    case code::rowHeight:
    case code::columnWidth:
    case code::focusStyle:
    case code::focusFrame:
    case code::currentCell:
    case code::anchorCell:
    case code::render:
        return true;
    default:
        return false;
    }
}

bool CSuperCtrlHandler::getProperty(NGrid::KController&, int c, const NGrid::TVariant& argument,
                                    NGrid::TVariant& result) {
    switch (c) {
    case code::rowHeight:
    case code::columnWidth: {
        int handle = kInvalid;
        // An invalid handle is not answered: the engine keeps its own default.
        if (!argument.toInt(handle) || handle == kInvalid)
            return false;
        const bool rows = c == code::rowHeight;
        if (handle == H) {
            result = static_cast<unsigned>(rows ? kHeaderRowHeight : kHeaderColumnWidth);
            return true;
        }
        NOLVIEWS::SNOLGGraphCell graph;
        graph.m_width = 0;
        graph.m_height = 0;
        if (const NOLVIEWS::CNOLGViewCell* head = m_view ? m_view->getHeadId(handle) : nullptr)
            head->getGraphAttr(graph);
        // A height counts when above 0, a width when not 0, as the heads keep them.
        const int size = rows ? (graph.m_height > 0 ? graph.m_height : kDefaultSize)
                              : (graph.m_width != 0 ? graph.m_width : kDefaultSize);
        result = static_cast<unsigned>(size);
        return true;
    }
    case code::focusStyle: {
        const NGrid::SCellId* cell = argument.getIf<NGrid::SCellId>();
        if (!cell || cell->row == kInvalid || cell->col == kInvalid)
            return false;
        result = kCurrentCellStyle;
        return true;
    }
    case code::focusFrame:
        result = kCurrentCellStyle;
        return true;
    case code::currentCell:
    case code::anchorCell:
        // No current cell shows on paper.
        result = NGrid::SCellId();
        return true;
    default:
        return false;
    }
}

bool CSuperCtrlHandler::setProperty(NGrid::KController&, int c, const NGrid::TVariant& argument,
                                    const NGrid::TVariant&) {
    if (c != code::render)
        return false;
    // The headers have painted a header cell by now: no later source paints over it.
    const NGrid::SCellId* cell = argument.getIf<NGrid::SCellId>();
    return cell && (cell->row == H || cell->col == H);
}

// ---- CSuperCtrl ----

// Registered with the view's provider after the view, so told of every refresh after it: the orders that follow the
// view are stale from then on.
class CSuperCtrl::CRefreshFollower final : public NOLDATALAYER::CNOLDataView {
public:
    CRefreshFollower(const NOLDATALAYER::CNOLData* data, std::atomic<bool>& stale)
        : NOLDATALAYER::CNOLDataView(data), m_stale(stale) {}
    void Refresh() override { m_stale = true; }
    bool createView() override { return true; }

private:
    std::atomic<bool>& m_stale;
};

// The codes one axis is walked with.
struct CSuperCtrl::SAxis {
    int size;
    int handleAt;
    int count;
};

CSuperCtrl::CSuperCtrl(lt::gui::IPaintEngine* engine, NOLVIEWS::CNOLGView* view)
    : CSuperCtrlHandler(view), KRowOrder(this), KColOrder(this), KTreeVerticalHeader(this, nullptr),
      KMulticolorHorizontalHeader(this, nullptr) {
    m_adapter =
        std::make_unique<GRIDCTRL::CNOLGridAdapter>(view, nullptr, GRIDCTRL::CNOLGridAdapter::TABLE_MATRIX, false);
    m_layout = std::make_unique<GRIDCTRL::CNOLGridLayoutHandler>(m_adapter.get());
    if (engine)
        setPaintEngine(engine);

    auto* handler = static_cast<CSuperCtrlHandler*>(this);
    auto* renderers = static_cast<NGrid::KStandardRenderers*>(this);
    auto* header = static_cast<NOLNGrid::KMulticolorHorizontalHeader*>(this);
    auto* tree = static_cast<NOLNGrid::KTreeVerticalHeader*>(this);
    NGrid::KController& engineOf = *this;
    for (NGrid::IPropertySource* source : std::initializer_list<NGrid::IPropertySource*>{
             handler, static_cast<NGrid::KStandardLayers*>(this), static_cast<NGrid::KRowOrder*>(this),
             static_cast<NGrid::KColOrder*>(this), renderers, header, tree,
             static_cast<NGrid::KGridLineProvider*>(this), m_layout.get()})
        engineOf.registerSource(source);
    // The last moved is asked first: the headers paint their cells, then the handler ends the header cells.
    for (NGrid::IPropertySource* source :
         std::initializer_list<NGrid::IPropertySource*>{renderers, handler, header, tree})
        engineOf.moveSourceToFront(code::render, source);
    engineOf.moveSourceToFront(code::columnWidth, handler);
    engineOf.moveSourceToFront(code::rowHeight, handler);
    KMulticolorHorizontalHeader::setHeaderHandle(H);
    KTreeVerticalHeader::setHeaderHandle(H);
    if (const NOLDATALAYER::CNOLData* data = view ? view->getDataProvider() : nullptr)
        m_follower = std::make_unique<CRefreshFollower>(data, m_ordersStale);
}

// The layout source and the adapter go first (they are registered or read by the sources), the pixmap table after
// the adapter that reads it; the bases then leave their controller one by one.
CSuperCtrl::~CSuperCtrl() {
    m_follower.reset();
    m_layout.reset();
    m_adapter.reset();
    m_pixmaps.reset();
}

void CSuperCtrl::setPaintEngine(lt::gui::IPaintEngine* engine) {
    runGuardedVoid(kComponent, "setPaintEngine", [&] {
        m_engine = engine;
        auto pixmaps = std::make_unique<GRIDCTRL::CNOLGridIcons>(engine && engine->supportsMasks());
        m_adapter->setGridIcons(pixmaps.get());
        m_pixmaps = std::move(pixmaps);
    });
}

int CSuperCtrl::setPageSize(const lt::gui::CSize& page, bool repeatHeaders) {
    return runGuarded(kComponent, "setPageSize", 0, [&] {
        m_pageSize = page;
        m_repeatHeaders = repeatHeaders;
        updateOrders();
        m_columnSlices = paginate(SAxis{code::columnWidth, code::columnAt, code::columnCount}, page.width());
        m_rowSlices = paginate(SAxis{code::rowHeight, code::rowAt, code::rowCount}, page.height());
        m_pagesAcross = static_cast<int>(m_columnSlices.size());
        m_pagesDown = static_cast<int>(m_rowSlices.size());
        m_pageCount = m_pagesAcross * m_pagesDown;
        return m_pageCount;
    });
}

// A recalculation asks every head of both axes (and validates the top ones against the design): a page setup on an
// unchanged view walks the orders it keeps instead. The sizes are read afresh either way, so the layout the engine
// cached from them goes.
void CSuperCtrl::updateOrders() {
    const NOLDATALAYER::CNOLData* data = m_follower ? m_follower->getDataProvider() : nullptr;
    const std::uint64_t silent = data ? data->getSilentRefreshCount() : 0;
    if (!m_ordersStale.exchange(false) && silent == m_silentRefreshes) {
        static_cast<NGrid::KController&>(*this).invalidateLayout();
        return;
    }
    m_silentRefreshes = silent;
    // The orders follow the view as it stands now (its layout, its hidden heads).
    recalcRowOrder();
    recalcColOrder();
}

// One walk along the axis, keeping each slice's boundaries. A slice takes positions while room is left; one that
// does not fit on an empty slice is taken alone (cut off on paper), and so is the first of a slice that has no room
// at all, so every slice holds at least one position and a narrow page still prints. An axis without body positions
// gives one empty slice: its page shows the header band alone.
std::vector<SPageSlice> CSuperCtrl::paginate(const SAxis& axis, int length) {
    NGrid::KController& engine = *this;
    const auto sizeOf = [&](int handle) {
        unsigned size = 0;
        NGrid::askAs(engine, axis.size, NGrid::TVariant(handle), size);
        return static_cast<int>(size);
    };
    const auto handleAt = [&](int position) {
        int handle = kInvalid;
        NGrid::askAs(engine, axis.handleAt, NGrid::TVariant(position), handle);
        return handle;
    };
    unsigned countAnswer = 0;
    NGrid::askAs(engine, axis.count, NGrid::TVariant(), countAnswer);
    const int count = static_cast<int>(countAnswer);
    const int header = sizeOf(H);

    std::vector<SPageSlice> slices;
    int position = 1;
    int offset = header;
    if (length == 0) {
        SPageSlice all{1, 0, offset, offset};
        for (; position < count; ++position) {
            const int handle = handleAt(position);
            if (handle == kInvalid)
                break;
            all.end += sizeOf(handle);
        }
        all.count = count > 1 ? count - 1 : 0;
        slices.push_back(all);
        return slices;
    }
    for (bool ended = false; !ended && position < count;) {
        SPageSlice slice{position, 0, offset, offset};
        int room = length - (m_repeatHeaders || slices.empty() ? header : 0);
        while (position < count && (room > 0 || slice.count == 0)) {
            const int handle = handleAt(position);
            if (handle == kInvalid) {
                ended = true;
                break;
            }
            const int size = sizeOf(handle);
            if (size > room && slice.count > 0)
                break;
            room -= size;
            slice.end += size;
            ++slice.count;
            ++position;
            if (room < 0)
                break;
        }
        if (slice.count == 0)
            break;
        offset = slice.end;
        slices.push_back(slice);
    }
    if (slices.empty())
        slices.push_back(SPageSlice{1, 0, header, header});
    return slices;
}

int CSuperCtrl::getPageCount() {
    return m_pageCount;
}

bool CSuperCtrl::hasNextPage(int page) {
    return page + 1 <= m_pageCount;
}

void CSuperCtrl::registerPropertySource(NGrid::IPropertySource* source) {
    runGuardedVoid(kComponent, "registerPropertySource", [&] {
        static_cast<NGrid::KController&>(*this).registerSource(source);
        // The source may describe the rows or columns.
        m_ordersStale = true;
    });
}

void CSuperCtrl::printPage(int page) {
    runGuardedVoid(kComponent, "printPage", [&] {
        if (!m_engine || page < 1 || page > m_pageCount || m_columnSlices.empty() || m_rowSlices.empty())
            return;
        const std::size_t across = (static_cast<std::size_t>(page) - 1) % m_columnSlices.size();
        const std::size_t down = (static_cast<std::size_t>(page) - 1) / m_columnSlices.size();
        if (down >= m_rowSlices.size())
            return;
        const SPageSlice& columns = m_columnSlices[across];
        const SPageSlice& rows = m_rowSlices[down];
        NGrid::KController& engine = *this;
        CPrinterDev device(m_engine);
        lt::gui::CPainter painter(&device);

        const bool topBand = m_repeatHeaders || down == 0;
        const bool leftBand = m_repeatHeaders || across == 0;
        unsigned headerHeight = 0;
        unsigned headerWidth = 0;
        NGrid::askAs(engine, code::rowHeight, NGrid::TVariant(H), headerHeight);
        NGrid::askAs(engine, code::columnWidth, NGrid::TVariant(H), headerWidth);
        const int hH = static_cast<int>(headerHeight);
        const int hW = static_cast<int>(headerWidth);
        const int dx = leftBand ? hW : 0;
        const int dy = topBand ? hH : 0;
        const auto paintArea = [&](const lt::gui::CRect& area, const lt::gui::CPoint& origin) {
            m_engine->setOrigin(origin);
            NGrid::KRepainter repainter(painter, area);
            engine.update(repainter);
        };
        if (topBand)
            paintArea(lt::gui::CRect(columns.begin, 0, columns.end, hH), lt::gui::CPoint(columns.begin - dx, 0));
        if (leftBand)
            paintArea(lt::gui::CRect(0, rows.begin, hW, rows.end), lt::gui::CPoint(0, rows.begin - dy));
        paintArea(lt::gui::CRect(columns.begin, rows.begin, columns.end, rows.end),
                  lt::gui::CPoint(columns.begin - dx, rows.begin - dy));
    });
}

bool CSuperCtrl::getImagePath(int iconKind, int flags, std::string& path) {
    return runGuarded(kComponent, "getImagePath", false, [&] {
        const char* home = std::getenv("PLN_HOME");
        if (!home)
            return false;
        const std::string name = GRIDCTRL::CNOLGridIcons::getImageName(iconKind, flags);
        if (name.empty())
            return false;
        path = std::string(home) + workDirSeparator + kPictureFolder + workDirSeparator + name;
        return true;
    });
}

void CSuperCtrl::release() {
    delete this;
}

} // namespace NOLAPP

IDocumentOutput* createDocumentOutput(lt::gui::IPaintEngine* engine, NOLVIEWS::CNOLGView* view) {
    return NOLAPP::runGuarded(kComponent, "createDocumentOutput", static_cast<IDocumentOutput*>(nullptr),
                              [&]() -> IDocumentOutput* { return new NOLAPP::CSuperCtrl(engine, view); });
}

} // namespace NOL
