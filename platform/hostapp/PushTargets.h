#pragma once

// What the engine calls on the host when it pushes into a block: the host's current object, on which an
// argument-less call completes a schematic push, and the documents object, whose Open (id 4) opens an HDL file.
// Our host opens nothing: both record the calls they get, for the program holding the model to show.

#include "platform/automation/DispatchTable.h"

#include <mutex>
#include <string>
#include <vector>

namespace Kestrel {

// The current object: it answers the current-object interface; CompletePush counts its calls.
class CCurrentObject : public Automation::CDispatchObject {
public:
    CCurrentObject();

    bool supports(const Automation::Guid& iid) override;

    int completedPushes() const;

private:
    mutable std::mutex m_mutex;
    int m_pushes = 0;
};

// A document Open answered: its file as FullName.
class CDocument : public Automation::CDispatchObject {
public:
    explicit CDocument(std::string file);

    const std::string& file() const { return m_file; }

private:
    const std::string m_file;
};

class CDocuments : public Automation::CDispatchObject {
public:
    CDocuments();

    // The files Open was given, in order.
    std::vector<std::string> opened() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_opened;
};

} // namespace Kestrel
