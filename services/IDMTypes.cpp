#include "services/IDMTypes.h"
#include "services/IDMObjects.h"

namespace NOL::IDM_API {

int CIDMTypeCounter::m_iCounter = 0;

CIDMTypeCounter::CIDMTypeCounter() {
    ++m_iCounter;
}

int CIDMTypeCounter::getTypeNumber() {
    return m_iCounter;
}

CIDMResult::CIDMResult(bool success) : m_success(success) {}

CIDMResult::CIDMResult(bool success, int code, const std::string& message)
    : m_success(success), m_code(code), m_message(message) {}

bool CIDMResult::isSuccess() const {
    return m_success;
}

int CIDMResult::getCode() const {
    return m_code;
}

const std::string& CIDMResult::getMessage() const {
    return m_message;
}

// All four here, in this order: statics of different files are built in no fixed order, and each takes the next
// number as it is built. The pin's name is "Symbol", as callers have always read it.
CIDMIsType<CIDMBlock> CIDMBlock::isType("Block");
CIDMIsType<CIDMNet> CIDMNet::isType("Net");
CIDMIsType<CIDMSymbol> CIDMSymbol::isType("Symbol");
CIDMIsType<CIDMPin> CIDMPin::isType("Symbol");

} // namespace NOL::IDM_API
