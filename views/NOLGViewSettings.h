#pragma once

#include "app/NOLSettingsProvider.h"
#include "interpreter/NOLInterpreterContext.h"
#include "platform/quarry/QuarryValues.h"
#include "views/NOLGViewCell.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace NOL::NOLDATALAYER {
class CNOLData;
class CNOLDataView;
class CNOLDsgnSymbol;
} // namespace NOL::NOLDATALAYER

namespace NOL::NOLVIEWS {

using HierarchyPath = Quarry::ListT<Quarry::Index>;

// The format of a symbol instance's head label, parsed from a text such as "$(Ref Designator) $(Name)": the macros
// "Name" (the instance's name), "Symbol" (its definition's name) and "Ref Designator" (its reference designator),
// exactly so spelt, in the order they appear; a macro may repeat. Every other text is dropped, and a piece the
// format does not take ends the parse with the parts found so far.
class CNOLSymbolLabelFormat : public NOLINTERPRETER::CNOLInterpreterContext {
public:
    // One part of a label.
    class CSymbolLabelPart {
    public:
        explicit CSymbolLabelPart(const CNOLSymbolLabelFormat* format) : m_format(format) {}
        virtual ~CSymbolLabelPart() = default;
        virtual void write(const NOLDATALAYER::CNOLDsgnSymbol* symbol, std::string& out) const = 0;
        // Whether the text depends on the hierarchy path the label is made for.
        virtual bool isPathDependent() const { return false; }

    protected:
        const CNOLSymbolLabelFormat* m_format;
    };

    // The data store answers the reference designators; it may be null (they are empty then).
    explicit CNOLSymbolLabelFormat(const NOLDATALAYER::CNOLData* data);
    ~CNOLSymbolLabelFormat() override;
    CNOLSymbolLabelFormat(const CNOLSymbolLabelFormat&) = delete;
    CNOLSymbolLabelFormat& operator=(const CNOLSymbolLabelFormat&) = delete;

    // Replaces the parts by those of the text.
    void parse(const std::string& format);
    std::size_t getNumParts() const { return m_parts.size(); }
    bool isPathDependent() const;
    // The parts' texts joined by the separator; empty without parts. The path is used while the label is made.
    std::string format(const NOLDATALAYER::CNOLDsgnSymbol* symbol, const std::string& separator,
                       const HierarchyPath& path, bool usePath) const;

    // The reference designator: on the path (when used), else on the instance's block, else on its definition's.
    std::string getRefDesignator(const NOLDATALAYER::CNOLDsgnSymbol* symbol) const;

    using CNOLInterpreterContext::acceptParserObject;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Name& name) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Marker& marker) override;

private:
    std::vector<std::unique_ptr<CSymbolLabelPart>> m_parts;
    // Of the label being made.
    mutable const HierarchyPath* m_path = nullptr;
    mutable bool m_usePath = false;
    const NOLDATALAYER::CNOLData* m_data;
};

// The user settings of the grid views, in the host's section "Sketchor/SETTINGS": initial orientation, auto fit,
// what matrix cells and the pins drop-down list show, the slice-and-dice mode of nets, the symbol label format, the
// properties the flat view hides, plus the project's property names (from the host's project data) and the default
// head font (never stored). A key the store does not hold takes its default. Not thread-safe.
class CNOLGViewSettings : public NOLSettings::CNOLPrefBase {
public:
    // Reads the settings at once. Neither the provider nor the view is owned; either may be null.
    CNOLGViewSettings(NOLSettings::CNOLSettingsProvider* provider, const NOLDATALAYER::CNOLDataView* view);
    ~CNOLGViewSettings() override;
    CNOLGViewSettings(const CNOLGViewSettings&) = delete;
    CNOLGViewSettings& operator=(const CNOLGViewSettings&) = delete;

    // Reads everything again but the head font.
    void load();

    bool isComponentsInColumns() const;
    bool isAutoFit() const;
    bool isHideNotCommonProperties() const;
    int getSliceAndDiceNetsShowMode() const;
    // Always true.
    bool isCellsShowPinName() const;
    bool isCellsShowDirection() const;
    bool isCellsShowPinNumber() const;
    // Always true.
    bool isPinsDropDownListShowPinName() const;
    bool isPinsDropDownListShowDirection() const;
    bool isPinsDropDownListShowPinNumber() const;

    // The head label of a symbol instance, its parts joined by " / " or, multi-line, by line breaks; written to out
    // and returned.
    const std::string& formatSymbolLabel(std::string& out, const NOLDATALAYER::CNOLDsgnSymbol* symbol, bool multiLine,
                                         const HierarchyPath& path, bool usePath) const;
    // Whether labels differ between paths: the format holds "Ref Designator".
    bool isSymbolLabelPathDependent() const;

    bool isPropertyShown(const std::string& name) const;
    // Shows (show) or hides the properties and writes the hidden set back; show with no names shows all. Answers
    // whether the write succeeded.
    bool hideProperties(const std::set<std::string>& names, bool show);
    // Whether the project defines a property of that name.
    bool isCommonProperty(const std::string& name) const;

    bool getFont(SNOLGFont& out) const;
    bool setFont(const SNOLGFont& font);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace NOL::NOLVIEWS
