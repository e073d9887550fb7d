#include "app/NOLCommands.h"

#include <atomic>

namespace NOL::NOLAPP {
namespace {
std::atomic<int> commandTypeCounter{0};
} // namespace

int nextCommandTypeNumber() noexcept {
    return ++commandTypeCounter;
}

// Each class with a slot of its own calls that slot; subclasses without one reach their base's slot.
#define NOL_COMMAND_ACCEPT(slot, Class)                                                                                \
    bool Class::accept(CNOLCommandVoyager& voyager) {                                                                  \
        return voyager.visit(*this);                                                                                   \
    }
#define NOL_COMMAND_ACCEPT_FREE(slot)
NOL_VOYAGER_SLOTS(NOL_COMMAND_ACCEPT, NOL_COMMAND_ACCEPT_FREE)
#undef NOL_COMMAND_ACCEPT
#undef NOL_COMMAND_ACCEPT_FREE

} // namespace NOL::NOLAPP
