#pragma once

#include "gridcmd/NOLConnectivityTable.h"

#include <cstddef>
#include <string>
#include <string_view>

// The ends that turn a connectivity table into tab-separated text and back: a file ("nfs") or the system clipboard.
//
// The text (bytes in the engine's 8-bit code page, taken as they are):
//   - an optional UTF-8 byte-order mark, then lines ending in LF or CR LF (the last one may lack its end);
//   - a line starting with "#" is a comment;
//   - "%KEY%" TAB v1 TAB v2 ... is a header line: record j gets header KEY = vj;
//   - name TAB v1 TAB v2 ... is a data line: record j gets the entry (name, vj), or, in a text without header lines,
//     the entry (vj, name): the single-column form "pin TAB net";
//   - field j + 1 of a line stands for record j; an empty field stands for nothing.
// Reading and writing are all-or-nothing: a refused text leaves the given table as it was; a refused table leaves
// the file its bytes and the clipboard its text. Every end keeps its first failure with its message.
namespace NOL {

// A failure of an end: the line of the text it concerns (0 for the file or the table as a whole) and the message
// for the user. An empty message means none.
struct SNOLConnectivityError {
    int line = 0;
    std::string message;
};

// What every end shares: the field separator and the first failure.
class CNOLConnectivityStreamReaderWriterBase {
public:
    const std::string& getSeparator() const { return m_separator; }
    const SNOLConnectivityError& getError() const { return m_error; }

protected:
    CNOLConnectivityStreamReaderWriterBase() = default;
    // Keeps the failure unless one is kept already; always false, for `return fail(...)`.
    bool fail(int line, std::string message);

    std::string m_separator = "\t";

private:
    SNOLConnectivityError m_error;
};

class CNOLConnectivityWriter {
public:
    virtual ~CNOLConnectivityWriter() = default;
    virtual bool write(const CNOLConnectivityTable& table) = 0;
};

// Writes a table through two primitives. A table that would not read back as itself is refused before the first
// byte: a name or value holding a tab, a line end or a NUL; an empty header key, entry name or entry value; a row
// key that would read as a comment or a header line; several columns without header lines.
class CNOLConnectivityStreamWriter : public CNOLConnectivityWriter, public CNOLConnectivityStreamReaderWriterBase {
public:
    ~CNOLConnectivityStreamWriter() override = default;
    // Header lines (keys in first-seen order), then per entry name as many lines as its most occurrences in one
    // record. A table without headers and with one record is written as "value TAB name" lines. "\n" ends a line.
    bool write(const CNOLConnectivityTable& table) override;

protected:
    virtual void writeText(std::string_view text) = 0;
    virtual void writeSeparator() = 0;

private:
    bool check(const CNOLConnectivityTable& table, bool single);
};

// Writes the file whole or not at all, with CR LF line ends. The path is the engine's 8-bit text, as the file
// dialog gives it.
class CNOLConnectivityFileWriter : public CNOLConnectivityStreamWriter {
public:
    explicit CNOLConnectivityFileWriter(std::string fileName);
    ~CNOLConnectivityFileWriter() override;
    // False, with the file as it was, when the table is refused or the file cannot be written. An empty table
    // writes an empty file.
    bool write(const CNOLConnectivityTable& table) override;

protected:
    void writeText(std::string_view text) override;
    void writeSeparator() override;

private:
    std::string m_fileName;
    std::string m_text;
};

// Writes the text for the clipboard, with LF line ends, and puts it there when published. A refused table leaves
// the clipboard as it was; so does an empty table.
class CNOLConnectivityClipWriter : public CNOLConnectivityStreamWriter {
public:
    CNOLConnectivityClipWriter();
    // Publishes the text of a successful write that was not published yet; a failure is not reported from here.
    ~CNOLConnectivityClipWriter() override;
    bool write(const CNOLConnectivityTable& table) override;
    // Puts the last written text on the clipboard; whether the clipboard took it. True, with nothing put, for an
    // empty text.
    bool publish();
    const std::string& getText() const { return m_text; }

protected:
    void writeText(std::string_view text) override;
    void writeSeparator() override;

private:
    std::string m_text;
    bool m_unpublished = false;
};

// Reads a text into a table, adding to the records the table already has.
class CNOLConnectivityReader {
public:
    virtual ~CNOLConnectivityReader() = default;
    virtual bool read(CNOLConnectivityTable& table) = 0;
};

// Cuts the lines into tokens and builds the records. A text is refused as a whole, with the table left as it was,
// on a UTF-16 byte-order mark, a NUL, a carriage return inside a line, a header line after data lines, a header key
// given twice, or a value in a line whose first field is empty. Lines are counted from 1, comments and empty lines
// included.
class CNOLConnectivityStreamReader : public CNOLConnectivityReader, public CNOLConnectivityStreamReaderWriterBase {
public:
    enum ETokenKind { tokenNewLine = 0, tokenSeparator = 1, tokenCell = 2, tokenComment = 3 };

    ~CNOLConnectivityStreamReader() override = default;
    bool read(CNOLConnectivityTable& table) override;
    // The next token of the text: a new line (empty text), a comment line (empty text; the line is skipped whole),
    // a separator, or a cell (never empty). False at the end of the text and on a malformed line (then with the
    // error kept).
    virtual bool nextToken(std::string& text, int& kind);

    // The line the last token came from (from 1).
    int getLineNumber() const { return m_lineNumber; }

protected:
    // The next line without its line end; false at the end of the text. The line stays valid until the next call.
    virtual bool readLine(std::string_view& line) = 0;

    // The line of the text from the cursor up to the next LF (or the end), moving the cursor past it.
    static bool takeLine(const std::string& text, std::size_t& cursor, std::string_view& line);

private:
    bool readInto(CNOLConnectivityTable& table);

    std::string_view m_line;
    std::size_t m_cursor = 0;
    int m_lineNumber = 0;
    bool m_failedNow = false;
};

// Reads a file whole when made; a file that cannot be read fails the reading as a whole.
class CNOLConnectivityFileReader : public CNOLConnectivityStreamReader {
public:
    explicit CNOLConnectivityFileReader(std::string fileName);
    ~CNOLConnectivityFileReader() override;
    bool read(CNOLConnectivityTable& table) override;

protected:
    // LF or CR LF ends a line; any other CR stays in the line, which the reading then refuses.
    bool readLine(std::string_view& line) override;

private:
    std::string m_fileName;
    std::string m_text;
    std::size_t m_position = 0;
    bool m_loaded = false;
};

// Reads the clipboard's text, copied when the reader is made, every carriage return taken out.
class CNOLConnectivityClipReader : public CNOLConnectivityStreamReader {
public:
    CNOLConnectivityClipReader();
    ~CNOLConnectivityClipReader() override;
    // False when the clipboard held no text.
    bool read(CNOLConnectivityTable& table) override;

protected:
    bool readLine(std::string_view& line) override;

private:
    std::string m_text;
    std::size_t m_position = 0;
    bool m_loaded = false;
};

} // namespace NOL
