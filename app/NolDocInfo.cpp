/*
 * Out-of-line members of the host's document description. Copying and destruction keep the
 * compiler's defaults, and InitZEL alone fills the fields, so a default-made object reports type 0
 * with empty values until it is called.
 */
#include "app/NolDocInfo.h"

CNolDocInfo::CNolDocInfo() = default;
CNolDocInfo::CNolDocInfo(const CNolDocInfo& other) = default;
CNolDocInfo& CNolDocInfo::operator=(const CNolDocInfo& other) = default;
CNolDocInfo::~CNolDocInfo() = default;

void CNolDocInfo::InitZEL(const Quarry::Index& index, const Quarry::ListT<Quarry::Index>& path,
                          const std::string& name) {
    // Overwrites all four fields, so a second call replaces the earlier block.
    m_docType = 1;
    m_blockIndex = index;
    m_path = path;
    m_blockName = name;
}

int CNolDocInfo::GetDocType() const {
    return m_docType;
}

const Quarry::ListT<Quarry::Index>& CNolDocInfo::GetPath() const {
    return m_path;
}

const Quarry::Index& CNolDocInfo::GetBlkIndex() const {
    return m_blockIndex;
}

const std::string& CNolDocInfo::GetBlkName() const {
    return m_blockName;
}
