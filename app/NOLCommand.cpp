/*
 * Defines every command class's name and type number, and the accept of each class with a visitor
 * slot of its own, by expanding the slot list and the subclass list from the headers. A class must
 * sit in exactly one of those two lists: in neither, its identity functions stay undefined; in
 * both, they are defined twice.
 */
#include "app/NOLCommands.h"

#include <atomic>

// Free slots hold no class, so nothing is defined for them.
#define NOL_COMMAND_ACCEPT_NONE(slot)

namespace NOL::NOLAPP {
namespace {
// Starts at zero, so the first class asked gets 1.
std::atomic<int> commandTypeCounter{0};
} // namespace

int nextCommandTypeNumber() noexcept {
    return ++commandTypeCounter;
}

// The function-local static draws the number on the first call and keeps it; with the atomic
// counter behind it, two classes asked at once on different threads still get distinct numbers,
// and the order of first use, not the slot order, decides who gets which.
#define NOL_COMMAND_IDENTITY(Class)                                                                                    \
    void Class::getClassName(std::string& name) const {                                                                \
        name = #Class;                                                                                                 \
    }                                                                                                                  \
    int Class::getTypeNumber() const {                                                                                 \
        static const int number = nextCommandTypeNumber();                                                             \
        return number;                                                                                                 \
    }
#define NOL_COMMAND_IDENTITY_SLOT(slot, Class) NOL_COMMAND_IDENTITY(Class)
NOL_VOYAGER_SLOTS(NOL_COMMAND_IDENTITY_SLOT, NOL_COMMAND_ACCEPT_NONE)
NOL_COMMAND_SUBCLASSES(NOL_COMMAND_IDENTITY)
#undef NOL_COMMAND_IDENTITY_SLOT
#undef NOL_COMMAND_IDENTITY

// Each class with a slot of its own calls that slot; subclasses without one reach their base's slot.
#define NOL_COMMAND_ACCEPT(slot, Class)                                                                                \
    bool Class::accept(CNOLCommandVoyager& voyager) {                                                                  \
        return voyager.visit(*this);                                                                                   \
    }
NOL_VOYAGER_SLOTS(NOL_COMMAND_ACCEPT, NOL_COMMAND_ACCEPT_NONE)
#undef NOL_COMMAND_ACCEPT

} // namespace NOL::NOLAPP
