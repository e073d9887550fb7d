/*
 * Parses a symbol file of "|X" tag lines into SSymbolFile and maps pin directions to and from
 * their keywords. readSymbolFile requires "|R <stamp>" as the first line, skips comments and blank
 * lines, and passes every other line to readTagLine, which throws SBadLine for any broken rule.
 * The error message then carries the line number. symbolFileLocation gives the path of a symbol's
 * file in each flow.
 */
#include "platform/host/SymbolFile.h"

#include "platform/host/Utf8Path.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

namespace NProjectTools {
namespace {

// Index i holds the keyword of direction i + 1.
constexpr std::array<const char*, 13> directionKeywords{"IN",     "OUT",    "BI", "TRI", "OCL", "OEM", "POWER",
                                                        "GROUND", "ANALOG", "BH", "ANY", "DI",  "NC"};

// Keywords of the |T line, matched exactly and case-sensitively.
constexpr std::pair<const char*, Quarry::ECompType> typeKeywords[] = {
    {"symbol", Quarry::eCompSymbol},
    {"hierarchical", Quarry::eCompHierarchical},
    {"global", Quarry::eCompGlobalSignal},
    {"port", Quarry::eCompPort},
    {"placeable", Quarry::eCompPlaceable},
    {"physical", Quarry::eCompPhysical},
    {"programmable", Quarry::eCompProgrammable},
};

// Caught only in readSymbolFile, which adds the path and the line number.
struct SBadLine {
    std::string problem;
};

// Splits on any run of whitespace, so repeated spaces or tabs make no empty words.
std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(std::move(word));
    return words;
}

// Reads the lines after the tag into `out`; `seen` holds the tags met before. Throws SBadLine.
void readTagLine(const std::string& line, std::set<char>& seen, std::set<std::string>& pinNames, SSymbolFile& out) {
    // A tag line is "|X" alone or "|X " followed by words: "|T" passes here, while "|Pfoo" fails.
    if (line.size() < 2 || line[0] != '|' || (line.size() > 2 && line[2] != ' '))
        throw SBadLine{"not a tag line: \"" + line + "\""};
    const char tag = line[1];
    const std::string rest = line.size() > 3 ? line.substr(3) : std::string();
    const std::vector<std::string> words = wordsOf(rest);
    switch (tag) {
    case 'R':
        throw SBadLine{"the revision stamp is given twice"};
    case 'T':
        // `seen` records only T and G; P lines may repeat as long as their pin names differ.
        if (!seen.insert(tag).second)
            throw SBadLine{"the types are given twice"};
        if (words.empty())
            throw SBadLine{"|T names no type"};
        for (const std::string& word : words) {
            const auto it = std::find_if(std::begin(typeKeywords), std::end(typeKeywords),
                                         [&](const auto& entry) { return word == entry.first; });
            if (it == std::end(typeKeywords))
                throw SBadLine{"unknown type \"" + word + "\""};
            // Duplicate types are dropped while first-seen order is kept: "|T port symbol port"
            // gives port, symbol.
            if (std::find(out.types.begin(), out.types.end(), it->second) == out.types.end())
                out.types.push_back(it->second);
        }
        return;
    case 'P': {
        if (words.size() != 2)
            throw SBadLine{"a pin needs a name and a direction"};
        const Quarry::EPinType direction = pinDirectionOfKeyword(words[1]);
        if (direction == Quarry::ePinNone)
            throw SBadLine{"unknown direction \"" + words[1] + "\""};
        // Pin names are unique across the whole file, tracked in pinNames rather than in `seen`.
        if (!pinNames.insert(words[0]).second)
            throw SBadLine{"the pin \"" + words[0] + "\" is given twice"};
        out.pins.push_back({words[0], direction});
        return;
    }
    case 'G':
        if (!seen.insert(tag).second)
            throw SBadLine{"the global signal is given twice"};
        if (words.size() != 1)
            throw SBadLine{"|G needs one signal name"};
        out.globalSignal = words[0];
        return;
    default:
        throw SBadLine{std::string("unknown tag \"|") + tag + "\""};
    }
}

} // namespace

bool readSymbolFile(const std::string& path, SSymbolFile& out, std::string& error) {
    std::ifstream file(utf8ToPath(path), std::ios::binary);
    if (!file) {
        error = path + ": no such file";
        return false;
    }
    SSymbolFile symbol;
    std::set<char> seen;
    std::set<std::string> pinNames;
    long number = 0;
    try {
        for (std::string line; std::getline(file, line);) {
            ++number;
            // The carriage return is removed before the length check, so CRLF files measure like
            // LF ones.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.size() > maxSymbolFileLine)
                throw SBadLine{"the line is longer than " + std::to_string(maxSymbolFileLine) + " bytes"};
            if (number == 1) {
                if (line.compare(0, 3, "|R ") != 0)
                    throw SBadLine{"the file must start with the revision stamp \"|R <stamp>\""};
                symbol.stamp = line.substr(3);
                continue;
            }
            // Lines that start with '#', and lines of only spaces and tabs, are skipped.
            if (line.empty() || line[0] == '#' || line.find_first_not_of(" \t") == std::string::npos)
                continue;
            readTagLine(line, seen, pinNames, symbol);
        }
        // Reached only when getline read no line at all.
        if (number == 0)
            throw SBadLine{"the file is empty"};
    } catch (const SBadLine& bad) {
        error = path + ":" + std::to_string(std::max(number, 1L)) + ": " + bad.problem;
        return false;
    }
    // Distinguishes a read failure from the normal end of file that stops getline.
    if (file.bad()) {
        error = path + ": cannot read the file";
        return false;
    }
    // A file without |T gets symbol and placeable.
    if (symbol.types.empty())
        symbol.types = {Quarry::eCompSymbol, Quarry::eCompPlaceable};
    out = std::move(symbol);
    return true;
}

// In the netlist flow only the library folder and the name count: "D:/lib" and R1 give
// "D:/lib/SYM/R1", and an empty folder gives an empty path. Otherwise the partition and the
// project file's folder decide.
std::string symbolFileLocation(bool netlistFlow, const std::string& libraryFolder, const std::string& projectFile,
                               const std::string& partition, const std::string& name) {
    if (netlistFlow)
        return libraryFolder.empty() ? std::string() : libraryFolder + "/SYM/" + name;
    // Either slash ends the folder: project "C:\\w\\a.prj", partition LIB and name R1 give
    // "C:\\w\\SymbolLibs/LIB/sym/R1"; a project path without a slash gives a relative path.
    const std::size_t slash = projectFile.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? std::string() : projectFile.substr(0, slash + 1);
    return folder + "SymbolLibs/" + partition + "/sym/" + name;
}

// "OUT" at index 1 gives direction 2; an unknown keyword gives ePinNone.
Quarry::EPinType pinDirectionOfKeyword(const std::string& keyword) {
    for (std::size_t i = 0; i < directionKeywords.size(); ++i)
        if (keyword == directionKeywords[i])
            return static_cast<Quarry::EPinType>(i + 1);
    return Quarry::ePinNone;
}

// Values outside 1 to 13 give an empty keyword.
std::string keywordOfPinDirection(Quarry::EPinType direction) {
    const auto value = static_cast<std::size_t>(direction);
    return value >= 1 && value <= directionKeywords.size() ? directionKeywords[value - 1] : std::string();
}

} // namespace NProjectTools
