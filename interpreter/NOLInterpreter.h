#pragma once

#include "interpreter/NOLInterpreterContext.h"
#include "interpreter/NOLInterpreterToken.h"
#include "interpreter/NOLParserObject.h"

#include <memory>
#include <string_view>

namespace NOL::NOLINTERPRETER {

// The name interpreter: reads a short text that names signals, pins or ports ("A,B", "DATA[7:0]", "NAME[3]",
// "IN: A", "KEY = value") and hands its pieces, in text order, to a context that gives them their meaning.
//
// Use: construct; optionally change the character sets, then add patterns; set a context; parse; read the
// context's results. An interpreter is used on one thread and may parse many texts.
//
// A text is cut into words, numbers and punctuation (see CNOLInterpreterCharSets), then covered left to right by
// patterns, the longest stretch first and, among patterns that cover one stretch, the earliest registered.
// Blanks, tabs, commas and semicolons between items give one separator marker each; an end marker closes the
// list. The built-in patterns, in the order they are tried:
//   "%s:"          direction ("IN:")
//   "(%s)"         direction ("(OUT)")
//   "%s"           name
//   "%s%B%i:%i%E"  bus ("DATA[7:0]")
//   "%s%B%i%E"     indexed name ("A[3]")
//   "%s%w="        assignment ("KEY=", "KEY =")
//   "%s%w+="       addition assignment: does not compile while "+" is a name character, as by default
//   "%s%w-="       subtraction assignment: does not compile while "-" is a name character, as by default
//   ":%w%s"        direction (": OUT")
//   "%i"           number
//   "%B%i:%i%E"    range ("[7:0]")
class CNOLInterpreter {
public:
    CNOLInterpreter();
    ~CNOLInterpreter();
    CNOLInterpreter(const CNOLInterpreter&) = delete;
    CNOLInterpreter& operator=(const CNOLInterpreter&) = delete;

    // The character sets of later parses and later addPattern calls; patterns added before keep the form they
    // were compiled in.
    CNOLInterpreterCharSets& getCharSets();

    // Adds a pattern tried after those already registered. In the pattern, %s is a word, %i a number, %w an
    // optional separator, %B and %E an opening and a closing bracket (which must pair up), %S ":", "-" or "..",
    // %x nothing; a literal word or number matches any word or number, literal punctuation itself. False, and
    // nothing added, when the pattern does not compile.
    bool addPattern(std::string_view pattern, CNOLParserBuilder builder);

    // The context that receives the pieces of later parses; the interpreter does not own it. Gives the context
    // its back pointer.
    void setContext(CNOLInterpreterContext* context);
    CNOLInterpreterContext* getContext() const;

    // Parses the text and visits every piece with the context. False when some part of the text fits no pattern
    // (then nothing is visited) or when the context refused a piece (the visits before it stay done). The pieces
    // stay valid until the next parse. A context must not parse with the interpreter that is visiting it.
    bool parse(std::string_view text);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace NOL::NOLINTERPRETER
