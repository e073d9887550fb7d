#pragma once

// The property engine: it keeps the registered sources, asks them questions and tells them what happens, by
// numbered property codes.
//
// Rules every source can rely on:
// - Asking order, for a code: first the sources moved to the front for that code, the last moved first; then every
//   other registered source, the last registered first. askingOrder() is the one place that decides it.
// - get: only sources whose provides(code) is true are asked, in asking order; the first answer wins. An answer of
//   the wrong type is no answer (a debug build reports it through the protocol fault handler, which asserts) and
//   the next source is asked. When no source answers, the result gets the engine's value: what the engine holds for
//   the code (32, 58, 63, 65, 66, 68, 71, 73) or its default; getProperty then returns false.
// - set: offered in asking order until a source consumes it (returns true). A value of the wrong type is refused.
// - Codes the engine owns (32, 58, 63, 65, 66, 68, 71, 73, 75, 108, 123, 124, 126, 138, 146) are acted on by the engine
//   first (it stores the held ones, then runs the action installed for the code) and then reported to the sources
//   in the same order, like any set. An action may refuse its set (not reported, answered false) and may leave work
//   for after the report.
// - KSizes stores a size that is set without consuming the set, so later sources still hear it.
// - Engine answers: when no source answers a get, the function the engine installed for the code (setEngineAnswer)
//   may answer it; sources keep the first word and shadow it. The controller itself answers 52 (the cell at a grid
//   point), 92 (the standard pictures), 96 and 98 (the room a column's and a cell's text need) and 150 (the standard
//   renderer), 62 and 64 (the selection's block and whether a cell is in the order, Selection.h) and 70 (the
//   auto-fill marker's size, AutoFill.h); a grid core adds its viewports' codes.
// - The layout (positions, sizes and their offsets in geometry()) is cached: it is dropped when an order is
//   recalculated, when 25 or 26 is set through the engine, when a KSizes setter runs and on invalidateLayout().
// - Routing: a set of 138 (argument a code, value a source) sends every later set of that code, the engine's and
//   the sources', nested ones included, to that source alone (after the engine's own action); a null source
//   releases the route, and so does the routed source unregistering or dying.
// - 58 (the focused viewport) is held; 75 (a header cell expanded) is kept per cell: a set stores the value for its
//   argument cell, a get answers it (false by default). 74 (a header cell's expand-mark style) is answered 0.
// - The engine never asks 31, 34, 35 or 60: answers given to them change nothing here.
// - Sources may get and set from inside a get or set. Nesting deeper than kMaxNesting is a fault and is refused.
// - A source registered or unregistered during a call is not asked by that call; a source destroyed during a call
//   is never called again. The controller itself must outlive every call made on it.

#include "platform/ngrid/core/NGridExport.h"
#include "platform/ngrid/core/PropertySource.h"
#include "platform/ngrid/core/Variant.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace lt::gui {
class CPainter;
}

namespace NGrid {

class KGridGeometry;
class KRepainter;

// What the engine does with a set of a code it owns, before the sources hear it.
using TEngineAction = std::function<void(KController& engine, const TVariant& argument, const TVariant& value)>;
// How the engine answers a get of a code no source answered; true when it answered (with the code's type).
using TEngineAnswer = std::function<bool(KController& engine, const TVariant& argument, TVariant& result)>;
// Called when a source or caller breaks the protocol (a wrong-typed answer or value, nesting too deep, moving a
// source that is not registered). The default handler asserts in a debug build and does nothing otherwise.
using TProtocolFaultHandler = void (*)(const char* what, int code);
// Paints the area (the viewport's coordinates) of a viewport of a grid with a widget.
using TViewportPainter = std::function<void(int viewport, lt::gui::CPainter& painter, const lt::gui::CRect& area)>;

class NOL_NGRID_API KController {
public:
    static constexpr int kMaxNesting = 32;

    KController();
    virtual ~KController();
    KController(const KController&) = delete;
    KController& operator=(const KController&) = delete;

    // Adds a source after those already registered (so it is asked before them). Registering a source twice or a
    // null source does nothing.
    void registerSource(IPropertySource* source);
    void unregisterSource(IPropertySource* source);
    bool isRegistered(const IPropertySource* source) const;
    // Puts a registered source at the front of the asking order of one code (again: to the very front).
    void moveSourceToFront(int code, IPropertySource* source);

    // The registered sources in the order they would be asked for a code, before provides() filters them.
    std::vector<IPropertySource*> askingOrder(int code) const;
    // The source asked first for every one of the codes, when that is one source for all of them: wherever it
    // answers one of them, its answer is the engine's. Null when they are asked first of different sources, or one
    // of them of none.
    IPropertySource* firstSource(std::initializer_list<int> codes);

    bool getProperty(int code, const TVariant& argument, TVariant& result);
    bool setProperty(int code, const TVariant& argument, const TVariant& value);
    // The answer to a question, or the engine's value when no source answers.
    TVariant property(int code, const TVariant& argument = TVariant());

    // Whether the engine acts on sets of the code itself before reporting them.
    static bool ownsCode(int code);
    // Installs what the engine does for an owned code (an empty action removes it); other codes are refused.
    bool setEngineAction(int code, TEngineAction action);
    // Called by an engine action: the set it acts on is not reported to the sources and answers false.
    void refuseSet();
    // Called by an engine action: runs then after the sources have heard the set it acts on (the last call wins).
    void afterReport(std::function<void()> then);
    // Installs the engine's own answer to a code (one function a code; an empty one removes it). Only the engine's
    // own classes install answers.
    void setEngineAnswer(int code, TEngineAnswer answer);
    // The engine's answer to a code nobody answers, before anything is held for it (empty for untyped codes).
    static TVariant defaultValue(int code);

    static TProtocolFaultHandler setProtocolFaultHandler(TProtocolFaultHandler handler);

    // The source the sets of a code are routed to, or null.
    IPropertySource* routeOf(int code) const;

    // Positions and sizes of rows and columns in grid coordinates, cached until the layout changes.
    KGridGeometry& geometry();
    // Drops the cached layout: the next question about it asks the sources again.
    void invalidateLayout();

    // Paints the repainter's area with its painter (Repainter.h): with viewport -1 the area is in grid coordinates
    // and nothing but the controller and its sources is needed; a viewport of a grid with a widget paints the area
    // given in that viewport's coordinates as the viewport paints itself. Another viewport, or one without a grid
    // core, paints nothing.
    void update(KRepainter& repainter, int viewport = -1);
    // Installed by a grid core, for update with a viewport (an empty one removes it).
    void setViewportPainter(TViewportPainter painter);

private:
    friend class IPropertySource;
    struct Impl;
    class CallScope;

    // A source being destroyed leaves without touching its own list.
    void forgetSource(IPropertySource* source);
    void fallBack(int code, TVariant& result) const;
    void route(const TVariant& argument, const TVariant& value);
    void paintViewportArea(int viewport, lt::gui::CPainter& painter, const lt::gui::CRect& area);

    std::unique_ptr<Impl> m_impl;
};

// Asks a typed code and writes the answer to out when a source (or the engine's own answer) gives one; out keeps
// the caller's default otherwise.
template <class T>
bool askAs(KController& engine, int code, const TVariant& argument, T& out) {
    TVariant answer;
    if (!engine.getProperty(code, argument, answer))
        return false;
    out = answer.get<T>();
    return true;
}

} // namespace NGrid
