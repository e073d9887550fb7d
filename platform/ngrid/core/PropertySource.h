#pragma once

#include "platform/ngrid/core/NGridExport.h"
#include "platform/ngrid/core/Variant.h"

#include <vector>

namespace NGrid {

class KController;

// A property source: the engine asks it questions and tells it what happens, by numbered property codes. The
// engine asks a code only of sources whose provides() is true for it. A source may be registered with several
// controllers; destroying it unregisters it from all of them, so no call reaches a dead source. Sources are
// identities: they are not copied.
class NOL_NGRID_API IPropertySource {
public:
    IPropertySource() = default;
    IPropertySource(const IPropertySource&) = delete;
    IPropertySource& operator=(const IPropertySource&) = delete;

    // Answers a question; true when it answered (the first answer wins). Default: no answer.
    virtual bool getProperty(KController& engine, int code, const TVariant& argument, TVariant& result);
    // Hears a change or an event; true when it consumed it (no later source hears it). Default: not consumed.
    virtual bool setProperty(KController& engine, int code, const TVariant& argument, const TVariant& value);
    // Whether the source takes part in the code. The engine takes this answer when it builds the asking order of a
    // code, after any registration or move: it must not change while the source is registered.
    virtual bool provides(KController& engine, int code) = 0;
    // A hint that answers to the code never change. Nothing relies on it. Default: false.
    virtual bool isConstant(KController& engine, int code);
    virtual ~IPropertySource();

    // The controllers the source is registered with.
    const std::vector<KController*>& controllers() const { return m_controllers; }

private:
    friend class KController;
    std::vector<KController*> m_controllers;
};

} // namespace NGrid
