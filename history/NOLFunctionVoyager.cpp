/*
 * Hands a creator's built function out once; the move leaves null for later takes.
 */
#include "history/NOLFunctionVoyager.h"

namespace NOL::NOLHISTORY {

CNOLFunctionCreator::~CNOLFunctionCreator() = default;

std::unique_ptr<CNOLFunction> CNOLFunctionCreator::getFunction() {
    return std::move(m_function);
}

} // namespace NOL::NOLHISTORY
