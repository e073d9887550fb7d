#pragma once

// The ready-made contexts through which the rest of the system reads names. Each is meant for one parse:
// create it, set it on an interpreter, parse, test the result of parse, read the context. Nothing is reset
// between parses, so a second parse continues from the state the first left. Kinds of piece a context does
// not list make the parse fail.

#include "interpreter/NOLInterpreterContext.h"
#include "interpreter/NOLNameExpander.h"

#include <string>
#include <vector>

namespace NOL::NOLINTERPRETER {

// Is the text one net, a bus or a list, and how many signals does it stand for. "A" is a single name, width 1;
// "DATA[7:0]" a bus from 7 to 0, width 8; "A,B" a list of width 2; "DATA[7:0],X" still a bus (from 0 to 9,
// width 9); "A[1:0]B[3:0]" a bus of width 8 without brackets. Callers treat every kind but busTypeNone as a
// text that makes a bus. Takes names, indexed names, buses and markers.
class CNOLInterpreterContextRecognizeBusType : public CNOLInterpreterContext {
public:
    enum enumBusType { busTypeNone = 0, busTypeBus = 1, busTypeList = 2 };

    using CNOLInterpreterContext::acceptParserObject;
    bool acceptParserObject(const CNOLParser_Name& name) override;
    bool acceptParserObject(const CNOLParser_NameWithBrackets& name) override;
    bool acceptParserObject(const CNOLParser_Bus& bus) override;
    bool acceptParserObject(const CNOLParser_Marker& marker) override;

    int getBusType() const { return m_busType; }
    // The bounds of the first bus as written, or 0 and the running width after a name.
    int getFrom() const { return m_from; }
    int getTo() const { return m_to; }
    // The signals counted (saturating at the largest int).
    int getWidth() const { return static_cast<int>(m_width); }
    // The brackets of the first bus; emptied when a later item holds a bus.
    const std::string& getOpenBracket() const { return m_openBracket; }
    const std::string& getCloseBracket() const { return m_closeBracket; }

private:
    enum enumItemState { itemNone = 0, itemRange = 1, itemName = 2 };

    void countName();

    int m_busType = busTypeNone;
    int m_itemState = itemNone;
    int m_from = 0;
    int m_to = 0;
    long long m_width = 0;
    long long m_multiplier = 0; // signals of the current item
    std::string m_openBracket;
    std::string m_closeBracket;
};

// Common part of the two postfix contexts: rebuilds the list item by item, joined by "," whatever separated
// them in the text, and sets the result at the end marker.
class CNOLInterpreterContextPostfix : public CNOLInterpreterContext {
public:
    using CNOLInterpreterContext::acceptParserObject;
    bool acceptParserObject(const CNOLParser_Marker& marker) override;

    void setPostfix(const std::string& postfix) { m_postfix = postfix; }
    const std::string& getPostfix() const { return m_postfix; }
    // The rebuilt list of the last parse that reached its end; empty before.
    const std::string& getResult() const { return m_result; }

protected:
    void appendItem(const std::string& item);

private:
    std::string m_work;
    std::string m_result;
    std::string m_postfix;
};

// Puts the postfix after each base name, before its trailing digits and before any bracket part: with "_n",
// CLK becomes CLK_n, D12 becomes D_n12, A[3] becomes A_n[3] and DATA[7:0];X becomes DATA_n[7:0],X_n. Takes
// names, indexed names, buses and markers.
class CNOLInterpreterContextAddPostfixToName : public CNOLInterpreterContextPostfix {
public:
    using CNOLInterpreterContextPostfix::acceptParserObject;
    bool acceptParserObject(const CNOLParser_Name& name) override;
    bool acceptParserObject(const CNOLParser_NameWithBrackets& name) override;
    bool acceptParserObject(const CNOLParser_Bus& bus) override;
};

// Takes the postfix out where AddPostfixToName puts it: CLK_n becomes CLK, D_n12 becomes D12, A_n[3] becomes
// A[3]. A name that merely holds the postfix elsewhere (A_nB) stays as it is, and so does a name that is
// nothing but the postfix. Takes names, indexed names, buses and markers.
class CNOLInterpreterContextRemPostfixFromName : public CNOLInterpreterContextPostfix {
public:
    using CNOLInterpreterContextPostfix::acceptParserObject;
    bool acceptParserObject(const CNOLParser_Name& name) override;
    bool acceptParserObject(const CNOLParser_NameWithBrackets& name) override;
    bool acceptParserObject(const CNOLParser_Bus& bus) override;

private:
    // The name without the postfix when the postfix ends it and something precedes it; else the name.
    std::string removePostfix(const std::string& name) const;
};

// Splits an indexed name NAME[n] (for natural sorting of names). Takes only indexed names and markers, so A
// alone or A[1:0] makes the parse fail.
class CNOLInterpreterContextGetNumberFromBrackets : public CNOLInterpreterContext {
public:
    using CNOLInterpreterContext::acceptParserObject;
    bool acceptParserObject(const CNOLParser_NameWithBrackets& name) override;
    bool acceptParserObject(const CNOLParser_Marker& marker) override;

    // n and NAME of the last NAME[n] visited; 0 and empty before any.
    int getNumber() const { return m_number; }
    const std::string& getName() const { return m_name; }

private:
    int m_number = 0;
    std::string m_name;
};

// Expands a signal expression into its member signal names, in written order: DATA[3:0],CLK gives DATA3,
// DATA2, DATA1, DATA0, CLK; A[1:0]B[0:1] gives A1B0, A1B1, A0B0, A0B1. An indexed name stays one signal (A[3]).
// Also rebuilds the expression with "," between items. Takes names, indexed names, buses and markers.
class CNOLInterpreterContextSignalsInBus : public CNOLInterpreterContext {
public:
    // A text that stands for more signals than this is refused.
    static constexpr std::size_t maxSignals = 65536;

    // Keeps the brackets as written.
    CNOLInterpreterContextSignalsInBus() = default;
    // Rebuilds indexed names and buses with the pair when it is exactly "[]" or "()"; any other pair keeps the
    // brackets as written.
    explicit CNOLInterpreterContextSignalsInBus(const std::string& bracketPair);

    using CNOLInterpreterContext::acceptParserObject;
    bool acceptParserObject(const CNOLParser_Name& name) override;
    bool acceptParserObject(const CNOLParser_NameWithBrackets& name) override;
    bool acceptParserObject(const CNOLParser_Bus& bus) override;
    bool acceptParserObject(const CNOLParser_Marker& marker) override;

    const std::vector<std::string>& getSignals() const { return m_signals; }
    // The text of each item as rebuilt (each bus of A[1:0]B[0:1] is an item of its own).
    const std::vector<std::string>& getNames() const { return m_names; }
    // The expression rebuilt: the items, "," where the text separated them.
    const std::string& getText() const { return m_text; }
    // Whether some item combined two or more groups, as A[1:0]B[0:1] does.
    bool hasCombinedGroups() const { return m_combinedGroups; }

private:
    const std::string& openBracket(const std::string& written) const;
    const std::string& closeBracket(const std::string& written) const;
    void addItem(const std::string& item);

    std::string m_text;
    bool m_separatorPending = false;
    std::vector<std::string> m_signals;
    std::vector<std::string> m_names;
    CNOLNameExpander m_expander;
    bool m_combinedGroups = false;
    bool m_replaceBrackets = false;
    std::string m_openBracket;
    std::string m_closeBracket;
};

// Reads the KEY=value fields of a savepoint name: _savepoint, DOC, BACKUP and STAMP. An assignment selects its
// field (another key selects none), the name after it is that field's value, a marker ends the selection. A
// value without a key, or a number as a value, makes the parse fail. Takes assignments, names, markers.
class CNOLInterpreterBackupName : public CNOLInterpreterContext {
public:
    using CNOLInterpreterContext::acceptParserObject;
    bool acceptParserObject(const CNOLParser_Assign& assign) override;
    bool acceptParserObject(const CNOLParser_Name& name) override;
    bool acceptParserObject(const CNOLParser_Marker& marker) override;
    bool acceptParserObject(const CNOLParser_Number& number) override;

    // The values read, empty when not set.
    const std::string& getSavepoint() const { return m_values[keySavepoint]; }
    const std::string& getDoc() const { return m_values[keyDoc]; }
    const std::string& getBackup() const { return m_values[keyBackup]; }
    const std::string& getStamp() const { return m_values[keyStamp]; }

private:
    enum enumKey { keyNone = 0, keySavepoint = 1, keyDoc = 2, keyBackup = 3, keyStamp = 4 };

    int m_key = keyNone;
    std::string m_values[5];
};

// Reads a list of numbers such as pin numbers: 1,3,[5:7] gives 1, 3, 5, 6, 7. A range gives every number from
// the bound written first to the bound written second, both included. Takes numbers, ranges and markers.
class CNOLInterpreterContextGetNumbers : public CNOLInterpreterContext {
public:
    // A text that stands for more numbers than this is refused.
    static constexpr std::size_t maxNumbers = 65536;

    using CNOLInterpreterContext::acceptParserObject;
    bool acceptParserObject(const CNOLParser_Marker& marker) override;
    bool acceptParserObject(const CNOLParser_Number& number) override;
    bool acceptParserObject(const CNOLParser_Range& range) override;

    const std::vector<int>& getNumbers() const { return m_numbers; }

private:
    std::vector<int> m_numbers;
};

} // namespace NOL::NOLINTERPRETER
