#include "history/NOLHistory.h"

#include "history/NOLFunctionVoyager.h"

#include <algorithm>

namespace NOL::NOLHISTORY {

namespace {

// Set while an undo or redo walks the stacks: a stored function that reached back into the history (an undo
// from inside an undo, a notice from a function it runs) would change the stacks under the walk.
class WalkGuard {
public:
    explicit WalkGuard(bool& walking) : m_walking(walking) { m_walking = true; }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;
    ~WalkGuard() { m_walking = false; }

private:
    bool& m_walking;
};

// The function a creator builds from the visited one, without a collector, so that running it later tells
// nobody and records nothing.
std::unique_ptr<CNOLFunction> build(CNOLFunctionCreator* creator, CNOLFunction* function) {
    if (!creator) {
        return nullptr;
    }
    // A visit that threw may have left its function behind; it must not pass for this visit's.
    creator->getFunction();
    function->acceptVoyager(creator);
    std::unique_ptr<CNOLFunction> built = creator->getFunction();
    if (built) {
        built->setCollector(nullptr);
    }
    return built;
}

// One step back: true when the entry's undo function ran and succeeded.
template <class Entry>
bool runUndo(Entry& entry) {
    if (!entry.undo || !entry.undo->isValid()) {
        return false;
    }
    if (entry.redo) {
        entry.redo->resetFlags();
    }
    return entry.undo->execute();
}

// One step forward: true when the entry's redo function ran and succeeded.
template <class Entry>
bool runRedo(Entry& entry) {
    if (!entry.redo || !entry.redo->isValid()) {
        return false;
    }
    if (entry.undo) {
        entry.undo->resetFlags();
    }
    return entry.redo->execute();
}

} // namespace

CNOLHistory::EntryBlocks::~EntryBlocks() {
    for (void* block : m_blocks) {
        ::operator delete(block);
    }
}

void* CNOLHistory::EntryBlocks::take(std::size_t bytes) {
    if (bytes == m_bytes && !m_blocks.empty()) {
        void* block = m_blocks.back();
        m_blocks.pop_back();
        return block;
    }
    return ::operator new(bytes);
}

void CNOLHistory::EntryBlocks::give(void* block, std::size_t bytes) noexcept {
    // The stacks' blocks of entries are all of one size; one of another size is not kept.
    if (m_blocks.empty()) {
        m_bytes = bytes;
    }
    if (bytes == m_bytes) {
        try {
            m_blocks.push_back(block);
            return;
        } catch (...) {
            // No room to keep it: it goes back to the heap.
        }
    }
    ::operator delete(block);
}

CNOLHistory::CNOLHistory(NOLOUTPUT::CNOLOutput* output) : m_output(output) {}

CNOLHistory::~CNOLHistory() {
    drop(m_redo);
    drop(m_undo);
}

void CNOLHistory::beginGroup() {
    if (nesting() == 0) {
        m_markNext = true;
    }
    m_marks.push_front(nullptr);
}

int CNOLHistory::endGroup() {
    // An end without a begin is ignored: a nesting below zero would make every later undo drop its steps as if
    // a group were open, and no later operation would start a group of its own.
    if (!m_marks.empty()) {
        m_marks.pop_front();
    }
    return static_cast<int>(m_marks.size());
}

bool CNOLHistory::undo(const TakeBackScope& takeBackScope) noexcept {
    if (m_walking || m_undo.empty()) {
        return false;
    }
    WalkGuard guard(m_walking);
    m_failure = nullptr;
    std::size_t undone = 0;
    try {
        undoWalk(undone);
    } catch (...) {
        // Only a walk outside a group lets a step's exception out: the refused step is still on the undo stack.
        m_failure = std::current_exception();
        takeBack(m_undo, m_redo, undone, &runRedo<Entry>, takeBackScope);
    }
    return !m_failure;
}

void CNOLHistory::undoWalk(std::size_t& undone) {
    const bool inGroup = nesting() != 0;
    Entry* const stop = inGroup ? m_marks.front() : nullptr;
    // The innermost group has recorded nothing (or undid it already): walking on would undo, and drop, the steps
    // of an operation finished before the group opened.
    if (inGroup && !stop) {
        return;
    }
    Entry* oldestMoved = nullptr;
    while (!m_undo.empty()) {
        Entry& entry = m_undo.front();
        const bool last = entry.groupStart || &entry == stop;
        bool done = false;
        if (inGroup) {
            // An operation's rollback: a refused step cannot be kept for later, and the steps before it still
            // have to be undone.
            try {
                done = runUndo(entry);
            } catch (...) {
                m_failure = std::current_exception();
            }
        } else {
            done = runUndo(entry);
        }
        if (done && !inGroup) {
            m_redo.push_front(std::move(entry));
            oldestMoved = &m_redo.front();
            ++undone;
        } else {
            if (inGroup && entry.groupStart) {
                // The open operation lost its first step; its next step starts it, or it would join the
                // operation before it.
                m_markNext = true;
            }
            unmark(&entry);
        }
        m_undo.pop_front();
        if (last) {
            break;
        }
    }
    // What one undo moved is one group for redo, even when the step that started it was dropped.
    if (oldestMoved) {
        oldestMoved->groupStart = true;
    }
}

bool CNOLHistory::redo(const TakeBackScope& takeBackScope) noexcept {
    if (m_walking || m_redo.empty() || nesting() > 1) {
        return false;
    }
    WalkGuard guard(m_walking);
    m_failure = nullptr;
    std::size_t redone = 0;
    try {
        redoWalk(redone);
    } catch (...) {
        m_failure = std::current_exception();
        takeBack(m_redo, m_undo, redone, &runUndo<Entry>, takeBackScope);
    }
    return !m_failure;
}

void CNOLHistory::redoWalk(std::size_t& redone) {
    do {
        Entry& entry = m_redo.front();
        const bool done = runRedo(entry);
        if (done) {
            // What one redo repeats is one group for undo, even when the step that started it was dropped.
            if (redone == 0) {
                entry.groupStart = true;
            }
            m_undo.push_front(std::move(entry));
            ++redone;
        } else {
            unmark(&entry);
        }
        m_redo.pop_front();
    } while (!m_redo.empty() && !m_redo.front().groupStart);
}

void CNOLHistory::takeBack(Stack& from, Stack& to, std::size_t moved, bool (*back)(Entry&),
                           const TakeBackScope& scope) noexcept {
    std::shared_ptr<void> held;
    try {
        if (scope)
            held = scope();
    } catch (...) {
        // Without its scope the take-back cannot be trusted: the group is dropped, never the rest of the history.
        dropGroup(from, to, moved);
        return;
    }
    // The steps moved last lie at the front of `to`; taking them back front first puts them on `from` in the
    // order they had.
    for (; moved > 0 && !to.empty(); --moved) {
        try {
            back(to.front());
        } catch (...) {
            dropGroup(from, to, moved);
            return;
        }
        from.push_front(std::move(to.front()));
        to.pop_front();
    }
}

void CNOLHistory::dropGroup(Stack& stack, Stack& other, std::size_t moved) noexcept {
    for (; moved > 0 && !other.empty(); --moved) {
        unmark(&other.front());
        other.pop_front();
    }
    // On the undo stack a group ends at its first step; on the redo stack it starts with it.
    const bool undoStack = &stack == &m_undo;
    bool first = true;
    while (!stack.empty() && (first || !stack.front().groupStart || undoStack)) {
        const bool start = stack.front().groupStart;
        unmark(&stack.front());
        stack.pop_front();
        first = false;
        if (undoStack && start) {
            break;
        }
    }
    if (undoStack) {
        m_markNext = m_markNext || nesting() == 0;
    }
}

void CNOLHistory::unmark(Entry* entry) {
    std::replace(m_marks.begin(), m_marks.end(), entry, static_cast<Entry*>(nullptr));
}

void CNOLHistory::drop(Stack& stack) noexcept {
    // A stack dropped whole is mostly out of the caches by then: an operation drops the redo steps of the one it
    // follows with its first step, long after they were undone, and each entry and each function was a wait of its
    // own. The walk fetches the entries kAhead places ahead of the one it destroys, and their functions half as
    // far. Front to back, as clear went: the pool hands the blocks out again in the order it got them back.
    constexpr std::ptrdiff_t kAhead = 16;
    const auto ahead = [&stack](std::ptrdiff_t places) {
        return stack.begin() + std::min<std::ptrdiff_t>(places, static_cast<std::ptrdiff_t>(stack.size()));
    };
    const auto fetchFunctions = [](const Entry& entry) {
        __builtin_prefetch(entry.undo.get());
        __builtin_prefetch(entry.redo.get());
    };
    auto entries = ahead(kAhead);
    auto functions = ahead(kAhead / 2);
    for (auto it = stack.begin(); it != functions; ++it)
        fetchFunctions(*it);
    for (auto it = stack.begin(); it != entries; ++it)
        __builtin_prefetch(&*it);
    for (auto entry = stack.begin(); entry != stack.end(); ++entry) {
        if (entries != stack.end())
            __builtin_prefetch(&*entries++);
        if (functions != stack.end())
            fetchFunctions(*functions++);
        entry->undo.reset();
        entry->redo.reset();
    }
    stack.clear();
}

void CNOLHistory::discardPending() {
    if (m_pending) {
        // The function sent no after-notice or is not recorded; if it was to start a group, the next one does.
        m_markNext = m_markNext || m_pending->groupStart;
        m_pending.reset();
    }
}

void CNOLHistory::onBeforeExecute(CNOLHistoryRecorder* recorder, CNOLFunction* function) {
    if (m_walking || !recorder || !function) {
        return;
    }
    discardPending();
    m_pending.emplace();
    m_pending->groupStart = m_markNext;
    m_pending->undo = build(recorder->getUndoCreator(), function);
    m_markNext = false;
}

void CNOLHistory::onAfterExecute(CNOLHistoryRecorder* recorder, CNOLFunction* function) {
    // Without a pending entry there is no inverse to record.
    if (m_walking || !recorder || !function || !m_pending) {
        return;
    }
    if (function->isNotRecorded()) {
        discardPending();
        return;
    }
    m_pending->redo = build(recorder->getRedoCreator(), function);
    drop(m_redo);
    m_undo.push_front(std::move(*m_pending));
    m_pending.reset();
    Entry* const recorded = &m_undo.front();
    std::replace(m_marks.begin(), m_marks.end(), static_cast<Entry*>(nullptr), recorded);
}

void CNOLHistory::adoptReversed(CNOLHistory& walkedBack) {
    if (m_walking || walkedBack.m_redo.empty())
        return;
    discardPending();
    drop(m_redo);
    // The other history's redo stack holds its first step in front; taken from the back, that step ends up newest
    // here and so is the first one an undo repeats.
    bool first = true;
    while (!walkedBack.m_redo.empty()) {
        Entry& taken = walkedBack.m_redo.back();
        Entry entry;
        entry.undo = std::move(taken.redo);
        entry.redo = std::move(taken.undo);
        entry.groupStart = first && m_markNext;
        walkedBack.m_redo.pop_back();
        m_undo.push_front(std::move(entry));
        if (first)
            std::replace(m_marks.begin(), m_marks.end(), static_cast<Entry*>(nullptr), &m_undo.front());
        first = false;
    }
    m_markNext = false;
}

CNOLHistoryRecorder::CNOLHistoryRecorder(CNOLHistory* history, CNOLFunctionCreator* undoCreator,
                                         CNOLFunctionCreator* redoCreator)
    : m_history(history), m_undoCreator(undoCreator), m_redoCreator(redoCreator) {}

void CNOLHistoryRecorder::onAfterExecute(CNOLFunction* function) {
    if (m_history) {
        m_history->onAfterExecute(this, function);
    }
}

void CNOLHistoryRecorder::onBeforeExecute(CNOLFunction* function) {
    if (m_history) {
        m_history->onBeforeExecute(this, function);
    }
}

} // namespace NOL::NOLHISTORY
