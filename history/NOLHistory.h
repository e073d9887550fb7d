#pragma once

#include "history/NOLFunction.h"

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace NOL::NOLOUTPUT {
class CNOLOutput;
} // namespace NOL::NOLOUTPUT

namespace NOL::NOLHISTORY {

class CNOLFunctionCreator;
class CNOLHistoryRecorder;

// What has been done to the design, as undo and redo stacks of entries. An entry holds the function that reverses
// one executed function (built before it ran, from the model as it still was) and the function that repeats it
// (built after it ran). Undo and redo work group by group: a group is what one operation recorded between
// beginGroup and its endGroup, together with what was recorded at the outermost level after it, outside any group.
//
// The history is fed by a CNOLHistoryRecorder registered with the controller's dispatcher. The functions it
// stores have no collector, so that undoing and redoing record nothing.
//
// Inside an open group undo is the controller's way back from a failed operation: it undoes only what the
// innermost open group recorded (nothing, when it recorded nothing yet, so a failed check never reaches the
// steps of an earlier operation), and drops what it undid instead of offering it for redo.
//
// undo and redo never throw. A step whose function is gone (not valid), missing or answers false is dropped and
// the walk goes on. When a step throws (the database refused it), the walk answers false and keeps what it threw
// for takeFailure: outside a group the steps of the same walk that already ran are repeated again and go back to
// the stack they came from, the refused step stays where it was, and the history is as before the walk; inside a
// group (an operation's rollback) the refused step is dropped and the rest of the group is still undone. A step
// that throws again while its walk is taken back leaves that one group unusable: its steps are dropped, never the
// rest of the history. The caller that brackets the walk in a transaction rolls back what the walk wrote.
class CNOLHistory {
public:
    // The output channel is held for the history's owner; no operation writes to it.
    explicit CNOLHistory(NOLOUTPUT::CNOLOutput* output);
    CNOLHistory(const CNOLHistory&) = delete;
    CNOLHistory& operator=(const CNOLHistory&) = delete;
    ~CNOLHistory();

    // Opens a group; groups nest, and nested groups undo and redo as the outermost one.
    void beginGroup();
    // Closes the innermost group and returns the number of groups still open. Without an open group it changes
    // nothing and returns 0.
    int endGroup();

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }

    // Held while a refused walk takes its steps back (see the class comment): the caller that rolls back what the
    // walk wrote gives one that keeps the take-back in memory, so that it neither repeats a write the database may
    // refuse again nor gives a revived object a record the rollback drops.
    using TakeBackScope = std::function<std::shared_ptr<void>()>;

    // Undoes back to the start of the last group; inside an open group, what that group recorded. False when
    // there was nothing to undo or a step threw.
    bool undo() noexcept { return undo(TakeBackScope()); }
    bool undo(const TakeBackScope& takeBackScope) noexcept;
    // Repeats the next group of the redo stack; does nothing while more than one group is open. False when there
    // was nothing to redo or a step threw.
    bool redo() noexcept { return redo(TakeBackScope()); }
    bool redo(const TakeBackScope& takeBackScope) noexcept;
    // Takes the steps another history has walked back (its redo stack) as the newest steps of this one, the other
    // way round: undoing them here repeats them, redoing them takes them back again. A change made outside the
    // dispatcher (a block copied in by a library) is recorded so as the walked-back removal of what it made.
    void adoptReversed(CNOLHistory& walkedBack);
    // What the last walk's refused step threw, once; null when none did.
    std::exception_ptr takeFailure() noexcept { return std::exchange(m_failure, nullptr); }
    // The number of steps on each stack.
    std::size_t getUndoSize() const { return m_undo.size(); }
    std::size_t getRedoSize() const { return m_redo.size(); }

    NOLOUTPUT::CNOLOutput* getOutput() const { return m_output; }

private:
    friend class CNOLHistoryRecorder;

    struct Entry {
        std::unique_ptr<CNOLFunction> undo;
        std::unique_ptr<CNOLFunction> redo;
        bool groupStart = false; // the first step of an undo group
    };
    // Keeps the blocks of entries the stacks give back for the next entries: an operation records its dry run's
    // steps by the thousand and drops them again, and the general heap sorted and merged every block it was given
    // back. It never holds more than the stacks held at once, and goes with the history.
    class EntryBlocks {
    public:
        EntryBlocks() = default;
        EntryBlocks(const EntryBlocks&) = delete;
        EntryBlocks& operator=(const EntryBlocks&) = delete;
        ~EntryBlocks();
        void* take(std::size_t bytes);
        void give(void* block, std::size_t bytes) noexcept;

    private:
        std::vector<void*> m_blocks; // each of m_bytes
        std::size_t m_bytes = 0;
    };
    // The stacks' allocator: blocks of entries come from EntryBlocks, anything else (the stacks' maps) from the
    // heap.
    template <class T>
    struct EntryAllocator {
        using value_type = T;
        explicit EntryAllocator(EntryBlocks* blocks) noexcept : m_blocks(blocks) {}
        template <class U>
        EntryAllocator(const EntryAllocator<U>& other) noexcept : m_blocks(other.m_blocks) {}
        T* allocate(std::size_t n) {
            if constexpr (std::is_same_v<T, Entry>)
                return static_cast<T*>(m_blocks->take(n * sizeof(T)));
            else
                return std::allocator<T>().allocate(n);
        }
        void deallocate(T* block, std::size_t n) noexcept {
            if constexpr (std::is_same_v<T, Entry>)
                m_blocks->give(block, n * sizeof(T));
            else
                std::allocator<T>().deallocate(block, n);
        }
        template <class U>
        bool operator==(const EntryAllocator<U>& other) const noexcept {
            return m_blocks == other.m_blocks;
        }
        EntryBlocks* m_blocks;
    };
    // Entries are held in place: an operation records thousands of them, and a walk over entries of their own
    // allocation read each one from another place in the heap. Taking and adding at either end keeps the others
    // where they are, so the marks stay good.
    using Stack = std::deque<Entry, EntryAllocator<Entry>>;

    void onBeforeExecute(CNOLHistoryRecorder* recorder, CNOLFunction* function);
    void onAfterExecute(CNOLHistoryRecorder* recorder, CNOLFunction* function);

    std::size_t nesting() const { return m_marks.size(); }
    void undoWalk(std::size_t& undone);
    void redoWalk(std::size_t& redone);
    // Takes back the `moved` steps a walk put on the front of `to` from `from`, running `back` on each: they return
    // to the front of `from` in their order. When one throws, the group is dropped from both stacks.
    void takeBack(Stack& from, Stack& to, std::size_t moved, bool (*back)(Entry&), const TakeBackScope& scope) noexcept;
    // Drops the group whose steps lie at the front of `stack`, down to its first step, and `moved` steps at the
    // front of `other`.
    void dropGroup(Stack& stack, Stack& other, std::size_t moved) noexcept;
    // Drops the marks on an entry about to go.
    void unmark(Entry* entry);
    // Destroys every entry of the stack, fetching ahead what it is about to destroy.
    static void drop(Stack& stack) noexcept;
    void discardPending();

    NOLOUTPUT::CNOLOutput* m_output;
    EntryBlocks m_entryBlocks;                           // before the stacks, which give their blocks back to it
    Stack m_undo{EntryAllocator<Entry>(&m_entryBlocks)}; // newest first
    Stack m_redo{EntryAllocator<Entry>(&m_entryBlocks)}; // next to redo first
    // One per open group, innermost first: the oldest entry of the undo stack that the group recorded, or null
    // while it has none there (the next entry recorded fills every null mark).
    std::deque<Entry*> m_marks;
    // The entry of the function running between its before- and after-notice.
    std::optional<Entry> m_pending;
    // The next entry recorded starts a group.
    bool m_markNext = true;
    // An undo or redo is walking the stacks.
    bool m_walking = false;
    // What the last walk's refused step threw.
    std::exception_ptr m_failure;
};

// The collector that records every function it hears of in one history: the undo creator builds the inverse
// before the function runs, the redo creator the replay after. Nothing is owned.
class CNOLHistoryRecorder final : public CNOLFunctionCollector {
public:
    CNOLHistoryRecorder(CNOLHistory* history, CNOLFunctionCreator* undoCreator, CNOLFunctionCreator* redoCreator);
    CNOLHistoryRecorder(const CNOLHistoryRecorder&) = delete;
    CNOLHistoryRecorder& operator=(const CNOLHistoryRecorder&) = delete;
    ~CNOLHistoryRecorder() = default;

    void onAfterExecute(CNOLFunction* function) override;
    void onBeforeExecute(CNOLFunction* function) override;

    CNOLHistory* getHistory() const { return m_history; }
    CNOLFunctionCreator* getUndoCreator() const { return m_undoCreator; }
    CNOLFunctionCreator* getRedoCreator() const { return m_redoCreator; }

private:
    CNOLHistory* m_history;
    CNOLFunctionCreator* m_undoCreator;
    CNOLFunctionCreator* m_redoCreator;
};

} // namespace NOL::NOLHISTORY
