/*
 * Runs drag and drop without OLE: drop targets are plain records naming an executor, kept in a map
 * by window, and a drag follows a script of steps set beforehand. doDragDrop takes that script and
 * asks continueDrag about each step. It finds the registered window under the point, or its
 * nearest registered ancestor, and calls the executor's dragEnter, dragOver, dragLeave and drop as
 * the target under the point changes. Data objects are reference-counted records. A shared
 * SDragState with its mutex holds the registrations, the pending script and a count of live data
 * objects.
 */
#include "gui/DragDrop.h"
#include "gui/NativeWindow.h"

#include <map>
#include <mutex>
#include <vector>

// The headless data object: a reference count and the one CF_TEXT entry with an empty block.
struct IDataObject {
    // Starts at one for the creator; releaseDataObject deletes the object when the count falls to
    // zero.
    int references = 1;
};

namespace lt::gui::native {

struct SDropTarget {
    // Not owned: releaseDropTarget deletes only the record.
    CDropTargetExecutor* executor;
};

struct SDropSource {};

namespace {

struct SDragState {
    std::mutex lock;
    std::map<HWND, SDropTarget*> registered;
    // Steps for the next doDragDrop; scriptDrag fills this and doDragDrop empties it.
    std::vector<headless::SDragStep> script;
    int liveDataObjects = 0;
};

SDragState& state() {
    static SDragState instance;
    return instance;
}

// The target of a window: its own, else the nearest ancestor's, as OLE looks for one.
std::pair<HWND, SDropTarget*> targetAt(const CPoint& point) {
    // The mutex is taken anew for each window and freed before parentWindow is called, so the
    // window calls run unlocked.
    for (HWND window = windowFromPoint(point); window != nullptr; window = parentWindow(window)) {
        std::lock_guard<std::mutex> guard(state().lock);
        const auto it = state().registered.find(window);
        if (it != state().registered.end())
            return *it;
    }
    return {nullptr, nullptr};
}

} // namespace

SDropTarget* createDropTarget(CDropTargetExecutor* executor) {
    return new SDropTarget{executor};
}

void releaseDropTarget(SDropTarget* target) {
    delete target;
}

bool registerDragDrop(HWND window, SDropTarget* target) {
    if (!isWindow(window) || target == nullptr)
        return false;
    std::lock_guard<std::mutex> guard(state().lock);
    // emplace leaves an existing registration alone, so registering a window twice answers false
    // and keeps the first target.
    return state().registered.emplace(window, target).second;
}

bool revokeDragDrop(HWND window) {
    std::lock_guard<std::mutex> guard(state().lock);
    // True only when a registration was removed.
    return state().registered.erase(window) != 0;
}

SDropSource* createDropSource() {
    return new SDropSource;
}

void releaseDropSource(SDropSource* source) {
    delete source;
}

// Runs the script: each step asks the source whether to go on, then enters, moves over or leaves the targets
// under the point; a release drops on the current target when its last answer allowed an effect.
long doDragDrop(IDataObject* data, SDropSource* source, DWORD allowed, DWORD& effect) {
    effect = dropEffectNone;
    if (data == nullptr || source == nullptr)
        return static_cast<long>(0x80070057); // E_INVALIDARG
    std::vector<headless::SDragStep> steps;
    {
        std::lock_guard<std::mutex> guard(state().lock);
        // Swapping takes the script out, so each script runs once; a later drag with no new script
        // runs no steps and ends as cancelled.
        steps.swap(state().script);
    }
    std::pair<HWND, SDropTarget*> current{nullptr, nullptr};
    // The current target's last answer; a drop passes it to the executor as the offered effect.
    DWORD answered = dropEffectNone;
    for (const headless::SDragStep& step : steps) {
        const DragDecision decision = continueDrag(step.escape, step.keyState);
        if (decision == DragDecision::Cancel)
            break;
        if (decision == DragDecision::Drop) {
            // A drop over no target, or on a target that answered none, still reports dragDropped
            // with effect left none; in the second case the target gets dragLeave instead of drop.
            if (current.second == nullptr)
                return dragDropped;
            if (answered == dropEffectNone) {
                current.second->executor->dragLeave();
                return dragDropped;
            }
            effect = current.second->executor->drop(current.first, data, step.keyState, step.point.x(), step.point.y(),
                                                    answered);
            return dragDropped;
        }
        const std::pair<HWND, SDropTarget*> under = targetAt(step.point);
        // On a change of target the old one gets dragLeave before the new one gets dragEnter; e.g.
        // moving from window A to an unregistered point leaves A and sets the answer to none.
        if (under.second != current.second) {
            if (current.second != nullptr)
                current.second->executor->dragLeave();
            current = under;
            answered =
                current.second != nullptr
                    ? current.second->executor->dragEnter(data, step.keyState, step.point.x(), step.point.y(), allowed)
                    : dropEffectNone;
        } else if (current.second != nullptr) {
            // Same target as before: only dragOver, whose answer replaces the last one.
            answered = current.second->executor->dragOver(step.keyState, step.point.x(), step.point.y(), allowed);
        }
    }
    // The script ran out or was cancelled without a drop: any target still entered is left, and
    // the drag reports cancelled.
    if (current.second != nullptr)
        current.second->executor->dragLeave();
    return dragCancelled;
}

IDataObject* createTextDataObject() {
    std::lock_guard<std::mutex> guard(state().lock);
    ++state().liveDataObjects;
    return new IDataObject;
}

unsigned long releaseDataObject(IDataObject* data) {
    if (data == nullptr)
        return 0;
    // References left: with only the creator's reference, one release answers 0 and deletes the
    // object.
    const int left = --data->references;
    if (left == 0) {
        delete data;
        std::lock_guard<std::mutex> guard(state().lock);
        --state().liveDataObjects;
    }
    return static_cast<unsigned long>(left);
}

bool readDroppedText(IDataObject* data) {
    // Any non-null object counts as holding text.
    return data != nullptr;
}

namespace headless {

void scriptDrag(const std::vector<SDragStep>& steps) {
    std::lock_guard<std::mutex> guard(state().lock);
    // Copies the steps and replaces any script not yet run.
    state().script = steps;
}

bool isDropTargetRegistered(HWND window) {
    std::lock_guard<std::mutex> guard(state().lock);
    return state().registered.count(window) != 0;
}

int liveDataObjects() {
    std::lock_guard<std::mutex> guard(state().lock);
    return state().liveDataObjects;
}

} // namespace headless
} // namespace lt::gui::native
