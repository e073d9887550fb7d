#pragma once

#include "interpreter/NOLInterpreterToken.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace NOL::NOLINTERPRETER {

class CNOLInterpreterContext;

// One piece of a parsed text. The interpreter hands each piece, in text order, to the visit of its class in the
// caller's context; the context's answer decides whether the parse goes on.
//
// Every class has a builder (its static build) that makes the piece from the tokens of a matched stretch: the
// stretch's words and numbers in text order, then the punctuation that stood for brackets and range marks.
// Callers of CNOLInterpreter::addPattern pass one of them.
class CNOLParserObject {
public:
    virtual ~CNOLParserObject() = default;
    // Calls the context's visit for this object's class and returns its answer.
    virtual bool accept(CNOLInterpreterContext& context) const = 0;

protected:
    CNOLParserObject() = default;
};

using CNOLParserObjectPtr = std::unique_ptr<CNOLParserObject>;
// Makes one parsed object from the tokens of a matched stretch; null refuses the whole text.
using CNOLParserBuilder = CNOLParserObjectPtr (*)(const CNOLInterpreterTokens& tokens);

// A direction keyword, as in "IN:", "(OUT)" or ": TRI". Keywords match exactly, case included.
class CNOLParser_Direction final : public CNOLParserObject {
public:
    enum enumDirection {
        directionNone = 0, // a word that is no keyword ("in" included)
        directionAnalog = 2,
        directionIn = 3,
        directionOut = 4,
        directionTri = 5,
        directionBi = 6,
        directionOpenCollector = 7,
        directionOpenEmitter = 8,
    };

    explicit CNOLParser_Direction(int direction) : m_direction(direction) {}
    int getDirection() const { return m_direction; }
    bool accept(CNOLInterpreterContext& context) const override;

    // The code of a keyword ("ANALOG", "IN", "OUT", "TRI", "BI", "OCL", "OEM"), directionNone for any other word.
    static int directionOf(std::string_view word);
    // Direction of the first token (directionNone when there is none).
    static CNOLParserObjectPtr build(const CNOLInterpreterTokens& tokens);

private:
    int m_direction;
};

// A plain name. Also the name part of an assignment and of a bus.
class CNOLParser_Name : public virtual CNOLParserObject {
public:
    CNOLParser_Name(std::string name, std::string trailingDigits)
        : m_name(std::move(name)), m_trailingDigits(std::move(trailingDigits)) {}

    const std::string& getName() const { return m_name; }
    // The digits that end the name ("12" of CLK12), empty when it ends in another character.
    const std::string& getTrailingDigits() const { return m_trailingDigits; }
    bool accept(CNOLInterpreterContext& context) const override;

    // Text and trailing digits of the first token (an empty name when there is none).
    static CNOLParserObjectPtr build(const CNOLInterpreterTokens& tokens);

private:
    std::string m_name;
    std::string m_trailingDigits;
};

// An indexed name such as A[3]; the brackets are kept as written, a mixed pair such as "[)" included.
class CNOLParser_NameWithBrackets final : public CNOLParserObject {
public:
    CNOLParser_NameWithBrackets(std::string name, int number, std::string openBracket, std::string closeBracket)
        : m_name(std::move(name)), m_number(number), m_openBracket(std::move(openBracket)),
          m_closeBracket(std::move(closeBracket)) {}

    const std::string& getName() const { return m_name; }
    int getNumber() const { return m_number; }
    const std::string& getOpenBracket() const { return m_openBracket; }
    const std::string& getCloseBracket() const { return m_closeBracket; }
    // Refuses, without asking the context, when the two brackets make no pair.
    bool accept(CNOLInterpreterContext& context) const override;

    // Name from the first token, number from the second, brackets from the third and fourth (only when there
    // are exactly four tokens).
    static CNOLParserObjectPtr build(const CNOLInterpreterTokens& tokens);

private:
    std::string m_name;
    int m_number;
    std::string m_openBracket;
    std::string m_closeBracket;
};

// A range such as [7:0], alone or as the range part of a bus. Always kept low to high: [7:0] has from 0, to 7
// and is reversed; [0:7] has the same bounds and is not.
class CNOLParser_Range : public virtual CNOLParserObject {
public:
    CNOLParser_Range(int from, int to, bool reversed, std::string openBracket, std::string closeBracket)
        : m_from(from), m_to(to), m_reversed(reversed), m_openBracket(std::move(openBracket)),
          m_closeBracket(std::move(closeBracket)) {}

    int getFrom() const { return m_from; } // the smaller bound
    int getTo() const { return m_to; }     // the larger bound
    bool isReversed() const { return m_reversed; }
    const std::string& getOpenBracket() const { return m_openBracket; }
    const std::string& getCloseBracket() const { return m_closeBracket; }
    // The bounds in the order written: the larger first when the range is reversed.
    int getFirstWritten() const { return m_reversed ? m_to : m_from; }
    int getSecondWritten() const { return m_reversed ? m_from : m_to; }
    // The bounds as written joined by ":" ("7:0"), without brackets.
    std::string getBoundsText() const;
    // The number of indices the range spans; a long long, as [0:2147483647] spans more than an int holds.
    long long getCount() const { return static_cast<long long>(m_to) - m_from + 1; }
    bool accept(CNOLInterpreterContext& context) const override;

    // Reads the bounds from the tokens after the offset: one or two numbers (one bound stands for both), then the
    // two brackets, or two numbers, then the opening bracket, a range mark (":", "-", "..") and the closing bracket,
    // as a caller's pattern with a range directive gives them. Any other tokens give nothing, so that the builders
    // refuse the text rather than guess ("[7-0]" never reads as 0:0). A high bound below the low one is swapped and
    // marks the range reversed.
    static std::optional<CNOLParser_Range> fromTokens(const CNOLInterpreterTokens& tokens, std::size_t offset);
    // Null when fromTokens gives nothing.
    static CNOLParserObjectPtr build(const CNOLInterpreterTokens& tokens);

private:
    int m_from;
    int m_to;
    bool m_reversed;
    std::string m_openBracket;
    std::string m_closeBracket;
};

// A bus: a name and a range, as in DATA[7:0]. It is both a name and a range, sharing one parsed object.
class CNOLParser_Bus final : public virtual CNOLParser_Range, public virtual CNOLParser_Name {
public:
    CNOLParser_Bus(const CNOLParser_Name& name, const CNOLParser_Range& range)
        : CNOLParser_Range(range), CNOLParser_Name(name) {}

    // Refuses, without asking the context, when the two brackets make no pair.
    bool accept(CNOLInterpreterContext& context) const override;

    // Name from the first token, the range from the tokens after it; null when they make no range.
    static CNOLParserObjectPtr build(const CNOLInterpreterTokens& tokens);
};

// KEY= or KEY = : the name is the key.
class CNOLParser_Assign final : public CNOLParser_Name {
public:
    using CNOLParser_Name::CNOLParser_Name;
    bool accept(CNOLInterpreterContext& context) const override;
    static CNOLParserObjectPtr build(const CNOLInterpreterTokens& tokens);
};

// KEY+= : built only by callers' patterns (see CNOLInterpreter).
class CNOLParser_AdditionAssign final : public CNOLParser_Name {
public:
    using CNOLParser_Name::CNOLParser_Name;
    bool accept(CNOLInterpreterContext& context) const override;
    static CNOLParserObjectPtr build(const CNOLInterpreterTokens& tokens);
};

// KEY-= : built only by callers' patterns (see CNOLInterpreter).
class CNOLParser_SubtractAssign final : public CNOLParser_Name {
public:
    using CNOLParser_Name::CNOLParser_Name;
    bool accept(CNOLInterpreterContext& context) const override;
    static CNOLParserObjectPtr build(const CNOLInterpreterTokens& tokens);
};

// A separator between items (with the separator's text) or the end of the text, which closes every parse.
class CNOLParser_Marker final : public CNOLParserObject {
public:
    // A separator marker with its text: " ", a tab, "," or ";".
    explicit CNOLParser_Marker(std::string separator) : m_separator(std::move(separator)) {}
    // The end marker.
    CNOLParser_Marker() = default;

    bool isSeparator() const { return !m_separator.empty(); }
    bool isEnd() const { return m_separator.empty(); }
    const std::string& getSeparator() const { return m_separator; }
    bool accept(CNOLInterpreterContext& context) const override;

    // A separator marker when the first token is a separator, else an end marker.
    static CNOLParserObjectPtr build(const CNOLInterpreterTokens& tokens);

private:
    std::string m_separator;
};

// A number standing alone.
class CNOLParser_Number final : public CNOLParserObject {
public:
    explicit CNOLParser_Number(int number) : m_number(number) {}
    int getNumber() const { return m_number; }
    bool accept(CNOLInterpreterContext& context) const override;

    // The value of the single token (0 unless there is exactly one).
    static CNOLParserObjectPtr build(const CNOLInterpreterTokens& tokens);

private:
    int m_number;
};

} // namespace NOL::NOLINTERPRETER
