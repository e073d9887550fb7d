/*
 * Keeps the grid views' user settings in memory and parses the symbol label format. The
 * constructor calls load, which reads each key through the base class getters, parses the stored
 * format text into label parts, and collects the project's property names from the host.
 * CNOLSymbolLabelFormat gives itself to an interpreter as the parse context, so the interpreter's
 * callbacks turn each recognised macro into a part. format then asks each part in turn for its
 * text. The reference designator part calls back into the format, which holds the path only while
 * a format call runs.
 */
#include "views/NOLGViewSettings.h"

#include "datastore/NOLData.h"
#include "datastore/NOLDataConfig.h"
#include "datastore/NOLDataView.h"
#include "interpreter/NOLInterpreter.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLQueryVisitors.h"
#include "platform/host/ProjectData.h"

#include <map>

namespace NOL::NOLVIEWS {
namespace {

// Every key below is looked up in this one section, through settingKey.
const char* const settingsSection = "Sketchor/SETTINGS";

// The keys, in the order load reads them.
const char* const keyComponentsInColumns = "NOL_COMPONENTS_IN_COLUMNS";
const char* const keyAutoFit = "NOL_AUTOFIT";
const char* const keySliceAndDiceNetsShowMode = "NOL_SLICEANDDICE_NETS_SHOW_MODE";
const char* const keySymbolFormat = "NOL_SYMBOL_FORMAT";
const char* const keyCellsShowDirection = "NOL_CELLS_SHOW_DIRECTION";
const char* const keyCellsShowPinNumber = "NOL_CELLS_SHOW_PIN_NUMBER";
const char* const keyPinsDropDownListShowDirection = "NOL_PINSDROPDOWNLIST_SHOW_DIRECTION";
const char* const keyPinsDropDownListShowPinNumber = "NOL_PINSDROPDOWNLIST_SHOW_PIN_NUMBER";
const char* const keyHiddenProperties = "ZEL_HIDDEN_PRPS";
const char* const keyHideNotCommonProperties = "ZEL_HIDE_NOTCOMMON_PRP";

// The macros of the label format.
const char* const macroName = "Name";
// The macros are compared whole and case-sensitively in acceptParserObject; any other macro name
// adds no part.
const char* const macroSymbol = "Symbol";
const char* const macroRefDesignator = "Ref Designator";

// A macro name may hold blanks and punctuation.
const char* const labelNameChars = " \t\"@/!#%^&*-_+{}[]|\\:;'~.<>";
// This pattern is registered with CNOLParser_Name::build, so each $(...) in the format yields a
// name object that reaches acceptParserObject.
const char* const labelMacroPattern = "$(%s)";

// formatSymbolLabel picks this separator for single-line labels and the line break for multi-line
// ones; a format with one part uses neither.
const char* const singleLineSeparator = " / ";
const char* const multiLineSeparator = "\n";

// The third field of the key is left empty for every setting here.
NOLSettings::SNOLSettingKey settingKey(const char* name) {
    return {settingsSection, name, ""};
}

class CSymbolLabelInstanceNamePart : public CNOLSymbolLabelFormat::CSymbolLabelPart {
public:
    using CSymbolLabelPart::CSymbolLabelPart;
    // Writes the instance's own name, replacing whatever out held.
    void write(const NOLDATALAYER::CNOLDsgnSymbol* symbol, std::string& out) const override { out = symbol->getName(); }
};

class CSymbolLabelDefNamePart : public CNOLSymbolLabelFormat::CSymbolLabelPart {
public:
    using CSymbolLabelPart::CSymbolLabelPart;
    void write(const NOLDATALAYER::CNOLDsgnSymbol* symbol, std::string& out) const override {
        // getDefinition fills the pointer through its argument; starting from nullptr makes a
        // symbol without a definition give empty text.
        NOLDATALAYER::CNOLDsgnSymbol* definition = nullptr;
        symbol->getDefinition(definition);
        out = definition ? definition->getName() : std::string();
    }
};

class CSymbolLabelRefDesPart : public CNOLSymbolLabelFormat::CSymbolLabelPart {
public:
    using CSymbolLabelPart::CSymbolLabelPart;
    void write(const NOLDATALAYER::CNOLDsgnSymbol* symbol, std::string& out) const override {
        // Delegates to the owning format, which reads the path and flag that format stored for the
        // current call.
        out = m_format->getRefDesignator(symbol);
    }
    // This is the only shown part that reports path dependence, so the format is path dependent
    // exactly when it holds "Ref Designator".
    bool isPathDependent() const override { return true; }
};

} // namespace

// m_data may be null; getRefDesignator then returns empty text.
CNOLSymbolLabelFormat::CNOLSymbolLabelFormat(const NOLDATALAYER::CNOLData* data) : m_data(data) {}

CNOLSymbolLabelFormat::~CNOLSymbolLabelFormat() = default;

void CNOLSymbolLabelFormat::parse(const std::string& format) {
    // Clearing first lets load re-parse without keeping parts of an earlier format; an empty
    // format leaves no parts.
    m_parts.clear();
    NOLINTERPRETER::CNOLInterpreter interpreter;
    interpreter.getCharSets().setNameChars(labelNameChars);
    // No extra characters are allowed, so only the name characters and the macro pattern shape
    // what is recognised.
    interpreter.getCharSets().setExtraChars("");
    interpreter.addPattern(labelMacroPattern, &NOLINTERPRETER::CNOLParser_Name::build);
    // The context receives the interpreter's callbacks, here the two acceptParserObject overloads.
    interpreter.setContext(this);
    // A refused piece ends the parse; the parts found so far stay.
    interpreter.parse(format);
}

// Example: "$(Ref Designator) $(Name)" yields a reference-designator part, then an instance-name
// part; "$(Foo)" yields none but still returns true, so parsing goes on.
bool CNOLSymbolLabelFormat::acceptParserObject(const NOLINTERPRETER::CNOLParser_Name& name) {
    const std::string& macro = name.getName();
    if (macro == macroName)
        m_parts.push_back(std::make_unique<CSymbolLabelInstanceNamePart>(this));
    else if (macro == macroSymbol)
        m_parts.push_back(std::make_unique<CSymbolLabelDefNamePart>(this));
    else if (macro == macroRefDesignator)
        m_parts.push_back(std::make_unique<CSymbolLabelRefDesPart>(this));
    return true;
}

// Markers add no part; accepting them keeps them from ending the parse.
bool CNOLSymbolLabelFormat::acceptParserObject(const NOLINTERPRETER::CNOLParser_Marker&) {
    return true;
}

// False for a format with no parts.
bool CNOLSymbolLabelFormat::isPathDependent() const {
    for (const auto& part : m_parts)
        if (part->isPathDependent())
            return true;
    return false;
}

std::string CNOLSymbolLabelFormat::format(const NOLDATALAYER::CNOLDsgnSymbol* symbol, const std::string& separator,
                                          const HierarchyPath& path, bool usePath) const {
    // Kept in mutable members because parts receive only the symbol; CSymbolLabelRefDesPart reads
    // them back through getRefDesignator during the loop below.
    m_path = &path;
    m_usePath = usePath;
    std::string label;
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        // The separator goes only between parts: three parts give "a / b / c", and one part gives
        // its text alone.
        if (i > 0)
            label += separator;
        std::string text;
        m_parts[i]->write(symbol, text);
        label += text;
    }
    // The path is reset so a getRefDesignator call outside format skips the path lookup; m_usePath
    // keeps its value, but the null path is enough to skip it.
    m_path = nullptr;
    return label;
}

std::string CNOLSymbolLabelFormat::getRefDesignator(const NOLDATALAYER::CNOLDsgnSymbol* symbol) const {
    if (!m_data)
        return {};
    // The attribute to look up is named by the data configuration.
    const std::string& name = m_data->getDataConfig().getRefDesAttrName();
    const NOLDATALAYER::CNOLObjectUID& uid = symbol->getUID();
    // A symbol without a definition gives a null UID, which skips the last lookup.
    const NOLDATALAYER::CNOLObjectUID definition = NOLDATALAYER::CNOLComponentDefUID(symbol).getUID();
    // Each lookup fills a map of name to value; the first entry, when it holds a value, is the answer.
    std::map<std::string, std::string> found;
    // An entry with an empty value counts as not found, so the next, broader lookup runs.
    const auto lookedUp = [&found]() { return !found.empty() && !found.begin()->second.empty(); };
    // The path lookup needs both the flag and a path set by format; otherwise the search starts at
    // the instance's block.
    if (m_usePath && m_path)
        m_data->getAttrsOnPath(uid, name, *m_path, found, false);
    if (!lookedUp()) {
        // Cleared before each lookup so an empty-valued entry from the previous one is not taken
        // as the answer.
        found.clear();
        m_data->getAttrsOnBlock(uid, name, found, false);
    }
    if (!lookedUp() && !definition.isNull()) {
        found.clear();
        m_data->getAttrsOnBlock(definition, name, found, false);
    }
    // Example: nothing on the path but "U1" on the instance's block, so the second lookup answers
    // "U1" and the definition is not consulted.
    return lookedUp() ? found.begin()->second : std::string();
}

class CNOLGViewSettings::Impl {
public:
    // The label format takes the view's data provider; without a view it gets null, and reference
    // designators come out empty.
    Impl(CNOLGViewSettings* owner, const NOLDATALAYER::CNOLDataView* view)
        : m_owner(owner), m_labelFormat(view ? view->getDataProvider() : nullptr), m_view(view) {}

    CNOLGViewSettings* m_owner;
    // Set only through setFont; load never touches it.
    SNOLGFont m_headFont;
    bool m_componentsInColumns = false;
    bool m_autoFit = false;
    std::int32_t m_sliceAndDiceNetsShowMode = 0;
    bool m_hideNotCommonProperties = false;
    // Written back whole by hideProperties.
    std::set<std::string> m_hiddenProperties;
    CNOLSymbolLabelFormat m_labelFormat;
    // No key is read for either pin-name flag; load resets both to true.
    bool m_cellsShowPinName = true;
    bool m_cellsShowDirection = false;
    bool m_cellsShowPinNumber = false;
    bool m_listShowPinName = true;
    bool m_listShowDirection = true;
    bool m_listShowPinNumber = false;
    const NOLDATALAYER::CNOLDataView* m_view;
    // Filled by load from the host's project data; isCommonProperty answers from it.
    std::set<std::string> m_projectProperties;
};

CNOLGViewSettings::CNOLGViewSettings(NOLSettings::CNOLSettingsProvider* provider,
                                     const NOLDATALAYER::CNOLDataView* view)
    : CNOLPrefBase(provider), m_impl(std::make_unique<Impl>(this, view)) {
    // Runs after the base is built with the provider, so the getters in load go through it.
    load();
}

CNOLGViewSettings::~CNOLGViewSettings() = default;

void CNOLGViewSettings::load() {
    Impl& s = *m_impl;
    // Each read keeps the default when the store holds no value.
    const auto readBool = [this](const char* key, bool& field) {
        // Each flag starts at true, so a key the store lacks leaves it true, whatever the member
        // initialiser held.
        field = true;
        getBool(settingKey(key), field);
    };
    readBool(keyComponentsInColumns, s.m_componentsInColumns);
    readBool(keyAutoFit, s.m_autoFit);
    // The mode is 0 when the key is missing.
    s.m_sliceAndDiceNetsShowMode = 0;
    getInt(settingKey(keySliceAndDiceNetsShowMode), s.m_sliceAndDiceNetsShowMode);

    std::string format;
    // A missing format key leaves the text empty; parse then leaves no parts, and labels come out
    // empty.
    getString(settingKey(keySymbolFormat), format);
    s.m_labelFormat.parse(format);

    s.m_hiddenProperties.clear();
    s.m_cellsShowPinName = true;
    readBool(keyCellsShowDirection, s.m_cellsShowDirection);
    readBool(keyCellsShowPinNumber, s.m_cellsShowPinNumber);
    s.m_listShowPinName = true;
    readBool(keyPinsDropDownListShowDirection, s.m_listShowDirection);
    readBool(keyPinsDropDownListShowPinNumber, s.m_listShowPinNumber);

    std::vector<std::string> hidden;
    getStringList(settingKey(keyHiddenProperties), hidden);
    // Duplicate names in the stored list collapse into one entry in the set.
    s.m_hiddenProperties.insert(hidden.begin(), hidden.end());

    readBool(keyHideNotCommonProperties, s.m_hideNotCommonProperties);

    // Without the host's project data the project defines no property.
    s.m_projectProperties.clear();
    // createInterface may yield null, and so may the name source; in either case the set stays
    // empty after the clear above.
    if (const std::shared_ptr<SkR::IProjectData> project = SkR::createInterface<SkR::IProjectData>())
        if (const std::shared_ptr<const SkR::IPropertyNameSource> names = project->getPropertyNameSource()) {
            std::vector<std::string> list;
            names->fillPropertyNames(list);
            s.m_projectProperties.insert(list.begin(), list.end());
        }
}

bool CNOLGViewSettings::isComponentsInColumns() const {
    return m_impl->m_componentsInColumns;
}

bool CNOLGViewSettings::isAutoFit() const {
    return m_impl->m_autoFit;
}

bool CNOLGViewSettings::isHideNotCommonProperties() const {
    return m_impl->m_hideNotCommonProperties;
}

int CNOLGViewSettings::getSliceAndDiceNetsShowMode() const {
    return m_impl->m_sliceAndDiceNetsShowMode;
}

bool CNOLGViewSettings::isCellsShowPinName() const {
    return m_impl->m_cellsShowPinName;
}

bool CNOLGViewSettings::isCellsShowDirection() const {
    return m_impl->m_cellsShowDirection;
}

bool CNOLGViewSettings::isCellsShowPinNumber() const {
    return m_impl->m_cellsShowPinNumber;
}

bool CNOLGViewSettings::isPinsDropDownListShowPinName() const {
    return m_impl->m_listShowPinName;
}

bool CNOLGViewSettings::isPinsDropDownListShowDirection() const {
    return m_impl->m_listShowDirection;
}

bool CNOLGViewSettings::isPinsDropDownListShowPinNumber() const {
    return m_impl->m_listShowPinNumber;
}

const std::string& CNOLGViewSettings::formatSymbolLabel(std::string& out, const NOLDATALAYER::CNOLDsgnSymbol* symbol,
                                                        bool multiLine, const HierarchyPath& path, bool usePath) const {
    out = m_impl->m_labelFormat.format(symbol, multiLine ? multiLineSeparator : singleLineSeparator, path, usePath);
    return out;
}

bool CNOLGViewSettings::isSymbolLabelPathDependent() const {
    return m_impl->m_labelFormat.isPathDependent();
}

bool CNOLGViewSettings::isPropertyShown(const std::string& name) const {
    // A name is shown unless it is in the hidden set that load and hideProperties maintain.
    return m_impl->m_hiddenProperties.count(name) == 0;
}

bool CNOLGViewSettings::hideProperties(const std::set<std::string>& names, bool show) {
    std::set<std::string>& hidden = m_impl->m_hiddenProperties;
    // Example: show with an empty set clears all; show with {"A"} erases only A; hide with
    // {"A","B"} inserts both, and names already hidden stay as they are.
    if (show && names.empty())
        hidden.clear();
    for (const std::string& name : names) {
        if (show)
            hidden.erase(name);
        else
            hidden.insert(name);
    }
    // The whole hidden set is written in sorted order, even when nothing changed; the result is
    // the store's answer.
    return setStringList(settingKey(keyHiddenProperties), std::vector<std::string>(hidden.begin(), hidden.end()));
}

bool CNOLGViewSettings::isCommonProperty(const std::string& name) const {
    // Only names that the project reported at the last load count.
    return m_impl->m_projectProperties.count(name) != 0;
}

bool CNOLGViewSettings::getFont(SNOLGFont& out) const {
    out = m_impl->m_headFont;
    // Always succeeds; the font is the one setFont last stored, else the default-built one.
    return true;
}

bool CNOLGViewSettings::setFont(const SNOLGFont& font) {
    m_impl->m_headFont = font;
    // Kept in memory only; load does not overwrite it.
    return true;
}

} // namespace NOL::NOLVIEWS
