#pragma once

// The description of a document that the host keeps: its kind (0 none, 1 a ZEL block), hierarchy path, block index
// and block name. Exported for the host; the engine itself neither builds nor reads it. Members are defined out of
// line so that the library exports them.

#include "app/NOLExport.h"
#include "platform/quarry/QuarryValues.h"

#include <string>

class NOL_ENGINE_API CNolDocInfo {
public:
    CNolDocInfo();
    CNolDocInfo(const CNolDocInfo& other);
    CNolDocInfo& operator=(const CNolDocInfo& other);
    ~CNolDocInfo();

    // Type 1 with the three values.
    void InitZEL(const Quarry::Index& index, const Quarry::ListT<Quarry::Index>& path, const std::string& name);
    int GetDocType() const;
    const Quarry::ListT<Quarry::Index>& GetPath() const;
    const Quarry::Index& GetBlkIndex() const;
    const std::string& GetBlkName() const;

private:
    int m_docType = 0;
    Quarry::ListT<Quarry::Index> m_path;
    Quarry::Index m_blockIndex;
    std::string m_blockName;
};
