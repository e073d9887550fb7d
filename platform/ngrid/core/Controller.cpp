/*
 * Dispatches grid property questions and sets between registered sources and the engine's own
 * answers and actions. A question goes through a per-code asking order of sources (sources moved
 * to the front first, then the others newest first, kept only if provides() says so), then the
 * engine's answer, then the held value or the code's typed fallback. A set is type-checked, lets
 * an owned code's engine action run and possibly refuse it, then reaches the routed source or the
 * first source in order that consumes it. Call depth is counted: orders and registrations dropped
 * during a call are kept until the outermost call ends, so sources may register, unregister or
 * reorder from inside a call.
 */
#include "platform/ngrid/core/Controller.h"

#include "platform/ngrid/core/AutoFill.h"
#include "platform/ngrid/core/Geometry.h"
#include "platform/ngrid/core/Renderers.h"
#include "platform/ngrid/core/Selection.h"
#include "platform/ngrid/core/StandardPixmaps.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>

namespace NGrid {

// Defined here too, so that the DLL exports the constant to the users that take its address.
constexpr int KController::kMaxNesting;

namespace {

// Debug builds print the fault and assert; release builds ignore it.
void defaultFaultHandler(const char* what, int code) {
#ifndef NDEBUG
    std::fprintf(stderr, "grid property protocol: %s (code %d)\n", what, code);
    assert(!"grid property protocol broken");
#else
    (void)what;
    (void)code;
#endif
}

// Replaced through setProtocolFaultHandler; fault() checks for null, so a null handler silences
// faults.
TProtocolFaultHandler g_faultHandler = &defaultFaultHandler;

void fault(const char* what, int code) {
    if (g_faultHandler)
        g_faultHandler(what, code);
}

// Codes that the dispatcher treats specially: a set of 25 or 26 re-measures a row or column, and a
// set of 138 routes a code's sets to one source.
constexpr int kRowHeightCode = 25;
constexpr int kRouteCode = 138;
constexpr int kColWidthCode = 26;

// Type index meaning any type: answers and values are not checked, and there is no typed fallback.
constexpr std::size_t kAnyType = std::numeric_limits<std::size_t>::max();
// Codes below this have an entry in the code table and a cached asking order; the rest carry anything.
constexpr int kTableCodes = 256;

// What the engine knows of a code: the type of its answers and values, whether it acts on sets of it, and whether
// it keeps the last value set and answers it when no source does.
struct SCodeInfo {
    std::size_t type = kAnyType;
    bool owned = false;
    // Every held code is also owned, and setProperty stores values only in its owned branch.
    bool held = false;
    TVariant fallback; // the answer when nothing is held and no source answers
};

// The empty value of the type at an index: false, 0, "", null, an invalid cell.
TVariant emptyValueOf(std::size_t type) {
    TVariantStorage value;
    // Folds over the variant's alternatives, default-constructing the one whose index equals type;
    // the || stops at the first match, and a type out of range leaves the first alternative.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((I == type ? (value.template emplace<I>(), true) : false) || ...);
    }
    (std::make_index_sequence<std::variant_size_v<TVariantStorage>>());
    return std::visit([](auto&& v) { return TVariant(v); }, value);
}

template <class T>
void setType(std::array<SCodeInfo, kTableCodes>& table, std::initializer_list<int> codes) {
    for (int code : codes)
        table[static_cast<std::size_t>(code)].type = variantIndex<T>();
}

// Fallbacks are filled from each typed code's empty value after the flags are set, then replaced
// for the codes whose empty value is not the answer to give, e.g. 46 and 47 answer 2 when nothing
// else does.
std::array<SCodeInfo, kTableCodes> buildCodeTable() {
    std::array<SCodeInfo, kTableCodes> t{};
    setType<bool>(t, {1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 17, 31, 32, 64, 75, 141, 142, 143, 144, 147});
    setType<unsigned>(t, {9, 19, 25, 26, 44, 45, 46, 47, 48, 49, 96, 117, 118, 119, 120, 121, 122, 135});
    setType<int>(t, {10, 20, 27, 40, 41, 42, 43, 54, 55, 58, 59, 60, 63, 68, 73, 74, 93, 107, 108, 130, 133, 134, 137});
    setType<SCellId>(t, {52, 65, 66, 67, 123});
    setType<lt::gui::CSize>(t, {53, 70, 98, 99});
    setType<lt::gui::CPoint>(t, {69});
    setType<ISelection*>(t, {61});
    setType<SCompactSelectionInfo>(t, {62});
    setType<SCompactSelectionExecuteInfo>(t, {71});
    setType<TBrush>(t, {79, 83});
    setType<TRgbColor>(t, {82, 84});
    setType<const IFont*>(t, {85});
    setType<TPixmapPtr>(t, {86, 92});
    setType<std::string>(t, {94, 95});
    setType<TCellEditorPtr>(t, {106});
    setType<SEditEndInfo>(t, {124});
    setType<TCellsPtr>(t, {126});
    setType<SCellEventData>(t, {128});
    setType<SKeyEventData>(t, {131});
    setType<IPropertySource*>(t, {138});
    setType<SRenderData>(t, {140});
    setType<SBorderStyle>(t, {80});
    setType<SViewportCell>(t, {146});
    setType<TRendererPtr>(t, {150});
    setType<SDragFeedback>(t, {129});
    for (int code : {32, 58, 63, 65, 66, 68, 71, 73, 75, 108, 123, 124, 126, 138, 146})
        t[static_cast<std::size_t>(code)].owned = true;
    for (int code : {32, 58, 63, 65, 66, 68, 71, 73})
        t[static_cast<std::size_t>(code)].held = true;
    for (SCodeInfo& info : t)
        if (info.type != kAnyType)
            info.fallback = emptyValueOf(info.type);
    // Rows and columns can be resized unless a source says otherwise; the ancestor walk ends; unknown handles,
    // positions and viewports are invalid.
    t[6].fallback = t[16].fallback = true;
    t[46].fallback = t[47].fallback = 2u;
    for (int code : {10, 20, 40, 41, 42, 43, 58, 59, 133, 134, 137})
        t[static_cast<std::size_t>(code)].fallback = kInvalidHandle;
    t[73].fallback = eFillCopy;
    t[108].fallback = eCursorDefault;
    return t;
}

// Built when the library loads; nothing asks a controller before that.
const std::array<SCodeInfo, kTableCodes> g_codeTable = buildCodeTable();

// For codes outside the table: any type, not owned, not held, and an empty fallback.
const SCodeInfo g_otherCode;

inline const SCodeInfo& infoOf(int code) {
    return code >= 0 && code < kTableCodes ? g_codeTable[static_cast<std::size_t>(code)] : g_otherCode;
}

std::size_t valueType(int code) {
    return infoOf(code).type;
}

bool isHeld(int code) {
    return infoOf(code).held;
}

} // namespace

bool KController::ownsCode(int code) {
    return infoOf(code).owned;
}

// An untyped code's fallback is an empty TVariant.
TVariant KController::defaultValue(int code) {
    return infoOf(code).fallback;
}

// Returns the previous handler so that a caller can put it back.
TProtocolFaultHandler KController::setProtocolFaultHandler(TProtocolFaultHandler handler) {
    return std::exchange(g_faultHandler, handler);
}

namespace {

// One registration of a source. A record outlives its unregistration until no call is under way, so a call that
// still holds it sees `alive` false instead of a dead source.
struct SRegistration {
    IPropertySource* source;
    bool alive = true;
};

using TOrder = std::vector<SRegistration*>;

// The asking order: the sources moved to the front for the code, the last moved first; then every other
// registered source, the last registered first.
std::vector<SRegistration*> askingRegistrations(const std::vector<std::unique_ptr<SRegistration>>& registrations,
                                                const std::vector<SRegistration*>* front) {
    // E.g. with A, B and C registered in that order and a front of [B] for the code, the order is
    // B, C, A.
    std::vector<SRegistration*> order;
    order.reserve(registrations.size());
    if (front)
        order = *front;
    for (auto it = registrations.rbegin(); it != registrations.rend(); ++it)
        if (!front || std::find(front->begin(), front->end(), it->get()) == front->end())
            order.push_back(it->get());
    return order;
}

// The engine's own answers that need no widget: the cell at a grid point, the standard pictures, the room text
// needs and the standard renderer.
void installLayoutAnswers(KController& engine) {
    engine.setEngineAnswer(52, [](KController& e, const TVariant& argument, TVariant& result) {
        // A non-point argument refuses, and the question falls back to an invalid cell.
        const lt::gui::CPoint* point = argument.getIf<lt::gui::CPoint>();
        if (!point)
            return false;
        result = e.geometry().cellAt(*point);
        return true;
    });
    engine.setEngineAnswer(92, [](KController&, const TVariant& argument, TVariant& result) {
        int which = -1;
        // A non-int argument gives no picture without calling standardPixmap, and the answer
        // refuses.
        TPixmapPtr picture = argument.toInt(which) ? standardPixmap(which) : nullptr;
        if (!picture)
            return false;
        result = std::move(picture);
        return true;
    });
    engine.setEngineAnswer(96, [](KController& e, const TVariant& argument, TVariant& result) {
        int column = kInvalidHandle;
        if (!argument.toInt(column) || column == kInvalidHandle)
            return false;
        result = columnTextExtent(e, column);
        return true;
    });
    engine.setEngineAnswer(98, [](KController& e, const TVariant& argument, TVariant& result) {
        const SCellId* cell = argument.getIf<SCellId>();
        if (!cell)
            return false;
        result = cellTextExtent(e, *cell);
        return true;
    });
    engine.setEngineAnswer(150, [](KController&, const TVariant&, TVariant& result) {
        result = standardRenderer();
        return true;
    });
    // Header cells: no expand mark drawn by the engine (74), and each cell's expanded flag as last set (75).
    engine.setEngineAnswer(74, [](KController&, const TVariant&, TVariant& result) {
        result = 0;
        return true;
    });
    // Shared by the action and the answer below, which both capture it, so the map lives as long
    // as either of them.
    auto expanded = std::make_shared<std::map<SCellId, bool>>();
    engine.setEngineAction(75, [expanded](KController&, const TVariant& argument, const TVariant& value) {
        if (const SCellId* cell = argument.getIf<SCellId>())
            (*expanded)[*cell] = value.get<bool>();
    });
    engine.setEngineAnswer(75, [expanded](KController&, const TVariant& argument, TVariant& result) {
        const SCellId* cell = argument.getIf<SCellId>();
        if (!cell)
            return false;
        const auto it = expanded->find(*cell);
        // A cell that was never set answers false.
        result = it != expanded->end() && it->second;
        return true;
    });
}

} // namespace

struct KController::Impl {
    std::vector<std::unique_ptr<SRegistration>> registrations;   // in registration order
    std::unordered_map<int, std::vector<SRegistration*>> fronts; // per code, the first asked first
    // Asking orders filtered by provides(), per code; rebuilt after any change.
    std::vector<std::shared_ptr<const TOrder>> smallOrders = std::vector<std::shared_ptr<const TOrder>>(kTableCodes);
    // Orders of codes outside the table; orderFor does not read them, so these codes get a fresh
    // order on every call, and the map only keeps the latest one alive.
    std::unordered_map<int, std::shared_ptr<const TOrder>> otherOrders;
    // What a change retired while a call was under way; freed when the outermost call ends.
    std::vector<std::shared_ptr<const TOrder>> retiredOrders;
    std::vector<std::unique_ptr<SRegistration>> retiredRegistrations;
    // Nesting of calls under way, counted by CallScope and compared with kMaxNesting.
    int depth = 0;
    bool retiredAny = false;
    std::unordered_map<int, TVariant> held;
    std::unordered_map<int, TEngineAction> actions;
    std::unordered_map<int, TEngineAnswer> answers;
    std::unordered_map<int, SRegistration*> routes; // code -> the one source that hears its sets
    std::unique_ptr<KGridGeometry> geometry;
    // The engine action under way, if any: whether it refused its set and what runs after the sources heard it.
    struct SActionFrame {
        bool refused = false;
        std::function<void()> after;
    };
    // Points to the frame on the stack of the running setProperty; nested sets save and restore
    // it.
    SActionFrame* action = nullptr;
    TViewportPainter viewportPainter;

    SRegistration* find(const IPropertySource* source) const {
        for (const auto& r : registrations)
            if (r->source == source)
                return r.get();
        return nullptr;
    }

    // Drops every cached order so that the next question rebuilds it; retire keeps alive any order
    // that a running call may be iterating.
    void invalidateOrders() {
        for (auto& order : smallOrders)
            if (order)
                retire(std::move(order));
        for (auto& entry : otherOrders)
            retire(std::move(entry.second));
        otherOrders.clear();
    }

    // At depth 0 the order is freed; inside a call it moves to retiredOrders, so references
    // returned by orderFor stay valid until the outermost call ends.
    void retire(std::shared_ptr<const TOrder>&& order) {
        if (depth > 0) {
            retiredOrders.push_back(std::move(order));
            retiredAny = true;
        }
        order.reset();
    }

    const TOrder& orderFor(KController& engine, int code) {
        if (code >= 0 && code < kTableCodes)
            if (const TOrder* order = smallOrders[static_cast<std::size_t>(code)].get())
                return *order;
        return buildOrder(engine, code);
    }

    // Sources that do not provide the code are removed; provides() may call back into the engine,
    // which is why the slot is looked up afterwards.
    const TOrder& buildOrder(KController& engine, int code) {
        const auto front = fronts.find(code);
        auto order = std::make_shared<TOrder>(
            askingRegistrations(registrations, front == fronts.end() ? nullptr : &front->second));
        std::erase_if(*order, [&](SRegistration* r) { return !r->source->provides(engine, code); });
        // Looked up only now, so that nothing provides() does can move the slot.
        std::shared_ptr<const TOrder>& slot =
            code >= 0 && code < kTableCodes ? smallOrders[static_cast<std::size_t>(code)] : otherOrders[code];
        if (slot)
            retire(std::move(slot));
        slot = std::move(order);
        return *slot;
    }

    // Marked dead first, so a call still iterating an order skips it; routes and front entries to
    // it go at once.
    void remove(SRegistration* registration) {
        registration->alive = false;
        std::erase_if(routes, [&](const auto& route) { return route.second == registration; });
        for (auto& entry : fronts)
            std::erase(entry.second, registration);
        auto it = std::find_if(registrations.begin(), registrations.end(),
                               [&](const auto& r) { return r.get() == registration; });
        // Inside a call the record moves to the retired list, and erase then removes only the
        // empty pointer, so the record outlives the running calls.
        if (depth > 0) {
            retiredRegistrations.push_back(std::move(*it));
            retiredAny = true;
        }
        registrations.erase(it);
        invalidateOrders();
    }
};

// Counts the nesting of calls; when the outermost ends, frees what changes retired meanwhile.
class KController::CallScope {
public:
    explicit CallScope(Impl& impl) : m_impl(impl) { ++m_impl.depth; }
    ~CallScope() {
        // Only the outermost scope frees what was retired, once no call can still hold a reference
        // to it.
        if (--m_impl.depth == 0 && m_impl.retiredAny) {
            m_impl.retiredOrders.clear();
            m_impl.retiredRegistrations.clear();
            m_impl.retiredAny = false;
        }
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    Impl& m_impl;
};

// The geometry is created before the engine's answers are installed.
KController::KController() : m_impl(std::make_unique<Impl>()) {
    m_impl->geometry = std::make_unique<KGridGeometry>(*this);
    installLayoutAnswers(*this);
    installSelectionAnswers(*this);
    installAutoFillAnswers(*this);
}

// Takes this controller out of each registered source's list of controllers.
KController::~KController() {
    for (const auto& r : m_impl->registrations)
        std::erase(r->source->m_controllers, this);
}

// A null or already registered source is ignored; a new source is asked before the older ones
// unless fronts say otherwise.
void KController::registerSource(IPropertySource* source) {
    if (!source || m_impl->find(source))
        return;
    m_impl->registrations.push_back(std::make_unique<SRegistration>(SRegistration{source}));
    source->m_controllers.push_back(this);
    m_impl->invalidateOrders();
}

void KController::unregisterSource(IPropertySource* source) {
    if (SRegistration* registration = m_impl->find(source)) {
        std::erase(source->m_controllers, this);
        m_impl->remove(registration);
    }
}

// Unlike unregisterSource, leaves the source's own list of controllers as it is.
void KController::forgetSource(IPropertySource* source) {
    if (SRegistration* registration = m_impl->find(source))
        m_impl->remove(registration);
}

bool KController::isRegistered(const IPropertySource* source) const {
    return m_impl->find(source) != nullptr;
}

// The source moves to the head of the code's front, so the last one moved is asked first; moving
// it again only changes its place.
void KController::moveSourceToFront(int code, IPropertySource* source) {
    SRegistration* registration = m_impl->find(source);
    if (!registration) {
        fault("a source that is not registered was moved to the front", code);
        return;
    }
    auto& front = m_impl->fronts[code];
    std::erase(front, registration);
    front.insert(front.begin(), registration);
    m_impl->invalidateOrders();
}

// Unlike the cached orders, this is rebuilt on each call and is not filtered by provides().
std::vector<IPropertySource*> KController::askingOrder(int code) const {
    const auto front = m_impl->fronts.find(code);
    std::vector<IPropertySource*> sources;
    for (SRegistration* r :
         askingRegistrations(m_impl->registrations, front == m_impl->fronts.end() ? nullptr : &front->second))
        sources.push_back(r->source);
    return sources;
}

// Gives the source only if one live source heads the order of every code: e.g. orders (A, B) and
// (A) give A, while (A) and (B) give null; an empty list gives null.
IPropertySource* KController::firstSource(std::initializer_list<int> codes) {
    CallScope scope(*m_impl);
    SRegistration* first = nullptr;
    for (int code : codes) {
        const TOrder& order = m_impl->orderFor(*this, code);
        if (order.empty() || !order.front()->alive || (first && order.front() != first))
            return nullptr;
        first = order.front();
    }
    return first ? first->source : nullptr;
}

// A held code answers the last value set, once one was set; an untyped code leaves result
// untouched.
void KController::fallBack(int code, TVariant& result) const {
    if (isHeld(code)) {
        const auto it = m_impl->held.find(code);
        if (it != m_impl->held.end()) {
            result = it->second;
            return;
        }
    }
    const SCodeInfo& info = infoOf(code);
    if (info.type != kAnyType)
        result = info.fallback;
}

// Past kMaxNesting the question is refused with the fallback in result. A source that answers with
// the wrong type raises a fault, and the next source is asked.
bool KController::getProperty(int code, const TVariant& argument, TVariant& result) {
    Impl& impl = *m_impl;
    if (impl.depth >= kMaxNesting) {
        fault("properties nested too deep; the question is refused", code);
        fallBack(code, result);
        return false;
    }
    CallScope scope(impl);
    // order stays valid even if a source changes registrations, since changes retire orders
    // instead of freeing them while depth > 0.
    const TOrder& order = impl.orderFor(*this, code);
    const std::size_t type = infoOf(code).type;
    for (SRegistration* r : order) {
        if (!r->alive || !r->source->getProperty(*this, code, argument, result))
            continue;
        if (type == kAnyType || result.index() == type)
            return true;
        fault("a source answered with the wrong type", code);
    }
    if (const auto answer = impl.answers.find(code); answer != impl.answers.end()) {
        const TEngineAnswer act = answer->second; // the answer may replace itself
        if (act(*this, argument, result)) {
            if (type == kAnyType || result.index() == type)
                return true;
            fault("the engine answered with the wrong type", code);
        }
    }
    fallBack(code, result);
    return false;
}

bool KController::setProperty(int code, const TVariant& argument, const TVariant& value) {
    Impl& impl = *m_impl;
    if (impl.depth >= kMaxNesting) {
        fault("properties nested too deep; the change is refused", code);
        return false;
    }
    const std::size_t type = valueType(code);
    // A wrong-typed value is refused before any action or source sees it.
    if (type != kAnyType && value.index() != type) {
        fault("a value of the wrong type was set", code);
        return false;
    }
    CallScope scope(impl);
    // Routing happens before the ordinary dispatch; 138 is owned, so its action and its sources
    // hear the set as well.
    if (code == kRouteCode)
        route(argument, value);
    Impl::SActionFrame frame;
    if (ownsCode(code)) {
        if (isHeld(code))
            impl.held[code] = value;
        const auto action = impl.actions.find(code);
        if (action != impl.actions.end()) {
            const TEngineAction act = action->second; // the action may replace itself
            // Lets refuseSet and afterReport, called from inside the action, reach this set's
            // frame and not an outer one.
            Impl::SActionFrame* const outer = std::exchange(impl.action, &frame);
            act(*this, argument, value);
            impl.action = outer;
            // A refused set returns false before any source hears it, and its after-callback does
            // not run.
            if (frame.refused)
                return false;
        }
    }
    bool consumed = false;
    // A routed code goes only to its route's source, whether or not that source consumes it.
    if (const auto routed = impl.routes.find(code); routed != impl.routes.end()) {
        SRegistration* r = routed->second;
        consumed = r->alive && r->source->setProperty(*this, code, argument, value);
    } else {
        const TOrder& order = impl.orderFor(*this, code);
        for (SRegistration* r : order)
            if (r->alive && r->source->setProperty(*this, code, argument, value)) {
                consumed = true;
                break;
            }
    }
    // A size changed: measured again after the sources heard it, since a table may keep its sizes itself.
    if (code == kRowHeightCode || code == kColWidthCode) {
        int handle = kInvalidHandle;
        // The argument's handle re-measures one row or column; a non-int argument invalidates the
        // whole layout.
        if (argument.toInt(handle))
            m_impl->geometry->resized(handle, code == kRowHeightCode);
        else
            invalidateLayout();
    }
    // Runs last, after the sources and the geometry have seen the change.
    if (frame.after)
        frame.after();
    return consumed;
}

// Has effect only while an engine action runs inside setProperty.
void KController::refuseSet() {
    if (m_impl->action)
        m_impl->action->refused = true;
}

// Only the last callback given during an action is kept.
void KController::afterReport(std::function<void()> then) {
    if (m_impl->action)
        m_impl->action->after = std::move(then);
}

// On failure, result holds the held value or the code's fallback.
TVariant KController::property(int code, const TVariant& argument) {
    TVariant result;
    getProperty(code, argument, result);
    return result;
}

void KController::route(const TVariant& argument, const TVariant& value) {
    int code = 0;
    IPropertySource* const* source = value.getIf<IPropertySource*>();
    if (!argument.toInt(code) || !source)
        return;
    // A null source removes the code's route; an unregistered source raises a fault and leaves the
    // route as it was.
    if (!*source) {
        m_impl->routes.erase(code);
        return;
    }
    if (SRegistration* registration = m_impl->find(*source))
        m_impl->routes[code] = registration;
    else
        fault("a set was routed to a source that is not registered", code);
}

IPropertySource* KController::routeOf(int code) const {
    const auto it = m_impl->routes.find(code);
    return it == m_impl->routes.end() ? nullptr : it->second->source;
}

void KController::setEngineAnswer(int code, TEngineAnswer answer) {
    // An empty answer removes the code's answer.
    if (answer)
        m_impl->answers[code] = std::move(answer);
    else
        m_impl->answers.erase(code);
}

KGridGeometry& KController::geometry() {
    return *m_impl->geometry;
}

void KController::invalidateLayout() {
    m_impl->geometry->invalidate();
}

void KController::setViewportPainter(TViewportPainter painter) {
    m_impl->viewportPainter = std::move(painter);
}

void KController::paintViewportArea(int viewport, lt::gui::CPainter& painter, const lt::gui::CRect& area) {
    if (m_impl->viewportPainter) {
        const TViewportPainter paint = m_impl->viewportPainter; // a source may replace it while painting
        paint(viewport, painter, area);
    }
}

// Refuses, returning false, for codes the engine does not own, since setProperty runs actions only
// for owned codes.
bool KController::setEngineAction(int code, TEngineAction action) {
    if (!ownsCode(code))
        return false;
    if (action)
        m_impl->actions[code] = std::move(action);
    else
        m_impl->actions.erase(code);
    return true;
}

} // namespace NGrid
