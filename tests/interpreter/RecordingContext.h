/*
 * A parser context for tests that accepts every visit and keeps one readable line per visit in
 * visits, so a test can compare the whole sequence the interpreter produced with one expected
 * list. Each acceptParserObject override formats its object into one string and hands it to
 * record, which stores the line and chooses the answer; refuseAt lets a test make a single visit
 * fail and see how the caller reacts.
 */
#pragma once

#include "interpreter/NOLInterpreterContext.h"

#include <string>
#include <vector>

namespace NOL::TEST {

// A context that accepts every piece and writes down each visit as one line, in a form that shows every field:
//   Direction(3)  Name(CLK12 digits 12)  Indexed(DATA,3,[,])  Bus(DATA,0,7,reversed,[,])  Assign(KEY)
//   AddAssign(K)  SubAssign(K)  Sep(",")  End  Number(5)  Range(0,7,[,])
// With refuseAt set it answers false to the visit of that index (counting from 0), after recording it.
class CRecordingContext : public NOLINTERPRETER::CNOLInterpreterContext {
public:
    // In visit order; index i holds visit number i+1, the same index refuseAt counts in.
    std::vector<std::string> visits;
    // -1 never equals a visit index, so by default every visit is accepted.
    int refuseAt = -1;

    using CNOLInterpreterContext::acceptParserObject;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Direction& direction) override {
        return record("Direction(" + std::to_string(direction.getDirection()) + ")");
    }
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Name& name) override {
        return record("Name(" + describeName(name) + ")");
    }
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_NameWithBrackets& name) override {
        return record("Indexed(" + name.getName() + "," + std::to_string(name.getNumber()) + "," +
                      name.getOpenBracket() + "," + name.getCloseBracket() + ")");
    }
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Bus& bus) override {
        // The bus goes through both helpers, so its line carries the name, its trailing digits and
        // the range in one field list.
        return record("Bus(" + describeName(bus) + "," + describeRange(bus) + ")");
    }
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Assign& assign) override {
        return record("Assign(" + describeName(assign) + ")");
    }
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_AdditionAssign& assign) override {
        return record("AddAssign(" + describeName(assign) + ")");
    }
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_SubtractAssign& assign) override {
        return record("SubAssign(" + describeName(assign) + ")");
    }
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Marker& marker) override {
        // An end marker carries no separator, so only a non-end marker prints its separator text
        // in quotes.
        return record(marker.isEnd() ? std::string("End") : "Sep(\"" + marker.getSeparator() + "\")");
    }
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Number& number) override {
        return record("Number(" + std::to_string(number.getNumber()) + ")");
    }
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Range& range) override {
        return record("Range(" + describeRange(range) + ")");
    }

private:
    // A name without trailing digits prints bare; "CLK12" with digits "12" prints as "CLK12 digits
    // 12".
    static std::string describeName(const NOLINTERPRETER::CNOLParser_Name& name) {
        if (name.getTrailingDigits().empty())
            return name.getName();
        return name.getName() + " digits " + name.getTrailingDigits();
    }
    // The word reversed appears only when the range says so: from 0, to 7 and brackets [ and ]
    // give "0,7,[,]" or "0,7,reversed,[,]".
    static std::string describeRange(const NOLINTERPRETER::CNOLParser_Range& range) {
        return std::to_string(range.getFrom()) + "," + std::to_string(range.getTo()) +
               (range.isReversed() ? ",reversed," : ",") + range.getOpenBracket() + "," + range.getCloseBracket();
    }
    // The visit is stored before the answer is chosen, so a refused visit still shows as the last
    // entry. With refuseAt 2 the third visit returns false, while the first two and any later ones
    // return true.
    bool record(std::string visit) {
        visits.push_back(std::move(visit));
        return static_cast<int>(visits.size()) - 1 != refuseAt;
    }
};

} // namespace NOL::TEST
