/*
 * Writes the text into the scratch folder, reads it into a table already holding one record, and
 * checks what must hold for any text. A refusal must leave that table unchanged and report a
 * message and a line within the text. An acceptance must carry no message, must also succeed into
 * an empty table, and must read back the same once written.
 */
#include "tests/gridcmd/ConnectivityFuzzCheck.h"

#include "gridcmd/NOLConnectivityStream.h"
#include "tests/gridcmd/ConnectivitySupport.h"

#include <algorithm>
#include <fstream>

namespace NOL::TEST {

namespace {

bool readFrom(const std::filesystem::path& file, CNOLConnectivityTable& table, SNOLConnectivityError& error) {
    // The error is copied out whether or not the read succeeded.
    CNOLConnectivityFileReader reader(narrow(file));
    const bool ok = reader.read(table);
    error = reader.getError();
    return ok;
}

} // namespace

std::string checkConnectivityInput(std::string_view text, const std::filesystem::path& scratch) {
    const std::filesystem::path in = scratch / "fuzz-in.nfs";
    const std::filesystem::path out = scratch / "fuzz-out.nfs";
    {
        std::ofstream file(in, std::ios::binary | std::ios::trunc);
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!file)
            return "cannot write the input file";
    }

    // Seeded with one record so that a refused read which still touched the table shows up in the
    // comparison with before.
    CNOLConnectivityTable given;
    given.addRecord();
    given.setHeader(1, "Symbol Name", "G");
    given.addEntry(1, {"N", "1", 7});
    const std::string before = describe(given);
    SNOLConnectivityError error;
    const bool ok = readFrom(in, given, error);
    if (!ok) {
        // One more than the newline count, so "a\nb" has 2 lines and "a\n" also counts its empty
        // tail.
        const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
        if (describe(given) != before)
            return "a refused text changed the given table";
        if (error.message.empty())
            return "a refused text has no message";
        if (error.line < 1 || error.line > lines)
            return "the error's line " + std::to_string(error.line) + " lies outside the text: " + error.message;
        return "";
    }
    if (!error.message.empty())
        return "an accepted text has an error: " + error.message;

    CNOLConnectivityTable table;
    if (!readFrom(in, table, error))
        return "the text was accepted into a table and refused into an empty one: " + error.message;
    CNOLConnectivityFileWriter writer(narrow(out));
    // A table the writer refuses is no broken rule.
    if (!writer.write(table))
        return "";
    CNOLConnectivityTable again;
    if (!readFrom(out, again, error))
        return "what the writer wrote was refused: " + error.message;
    // Compared against normalized(table), not table itself.
    if (describe(again) != describe(normalized(table)))
        return "the table did not read back as itself: " + describe(table) + " became " + describe(again);
    return "";
}

} // namespace NOL::TEST
