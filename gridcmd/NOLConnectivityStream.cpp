/*
 * Writes a connectivity table as separator-split lines and reads such lines back, to and from a
 * file or the system clipboard. The writer base checks the whole table before writing anything. It
 * then emits one "%key%" line per header key, followed by one line per entry name with each
 * record's values in that record's column; the subclasses decide where the bytes go. The reader
 * base pulls lines from a subclass's readLine, splits them into new-line, separator, comment and
 * cell tokens, and fills a copy of the table that replaces the caller's only on success. fail
 * keeps the first error's line and message only.
 */
#include "gridcmd/NOLConnectivityStream.h"

#include "gridcmd/ClipboardStream.h"
#include "platform/host/FileReplace.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace NOL {

namespace {

// The ends' messages, the one place their texts live.
namespace text {

// A text quoted in a message, with the bytes that would break the message shown as escapes.
std::string shown(std::string_view raw) {
    // Example: "a<TAB>b" is shown as "a\tb", so the quoted text stays on one message line.
    std::string out;
    out.reserve(raw.size());
    for (const char c : raw) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string atLine(int line, const std::string& what) {
    return "Connectivity text, line " + std::to_string(line) + ": " + what;
}

std::string cannotReadFile(std::string_view path) {
    return "Cannot read the connectivity file \"" + shown(path) + "\".";
}
std::string noClipboardText() {
    return "The clipboard holds no text.";
}
std::string utf16(int line) {
    return atLine(line, "UTF-16 text cannot be read; save it as 8-bit text.");
}
std::string nulInLine(int line) {
    return atLine(line, "the line holds a NUL character.");
}
std::string carriageReturnInLine(int line) {
    return atLine(line, "a carriage return inside the line.");
}
std::string headerAfterData(int line, std::string_view key) {
    return atLine(line, "the header line %" + shown(key) + "% follows data lines.");
}
std::string headerTwice(int line, std::string_view key, int first) {
    return atLine(line, "the header %" + shown(key) + "% was given on line " + std::to_string(first) + " already.");
}
std::string valueWithoutRowKey(int line) {
    return atLine(line, "a value in a line whose first field is empty.");
}
std::string fieldBreaksLine(int column, std::string_view field) {
    return "Cannot write connectivity text: column " + std::to_string(column) + ": \"" + shown(field) +
           "\" holds a tab, a line end or a NUL character.";
}
std::string emptyField(int column) {
    return "Cannot write connectivity text: column " + std::to_string(column) +
           " has a header or entry with an empty name or value.";
}
std::string readsAsCommentOrHeader(std::string_view field) {
    return "Cannot write connectivity text: \"" + shown(field) + "\" would be read back as a comment or header line.";
}
std::string severalColumnsWithoutHeaders() {
    return "Cannot write connectivity text: a text of several columns needs header lines.";
}
std::string cannotWriteFile(std::string_view path, std::string_view reason) {
    return "Cannot write the connectivity file \"" + shown(path) + "\": " + shown(reason) + ".";
}

} // namespace text

constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";

bool isHeaderCell(std::string_view cell) {
    // More than two bytes are needed: "%%" is an ordinary cell, while "%a%" is a header with the
    // key "a".
    return cell.size() > 2 && cell.front() == '%' && cell.back() == '%';
}

// A first field of a line that the reader would not take as a row key.
bool readsAsCommentOrHeader(std::string_view field) {
    return (!field.empty() && field.front() == '#') || isHeaderCell(field);
}

bool breaksLine(std::string_view field) {
    // The explicit length 4 makes the NUL one of the searched bytes; a plain literal would end at
    // it.
    return field.find_first_of(std::string_view("\t\n\r\0", 4)) != std::string_view::npos;
}

// Bytes at the start of a text that the reader takes as a byte-order mark.
bool startsWithMark(std::string_view text) {
    return text.starts_with(utf8Mark) || text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF");
}

} // namespace

bool CNOLConnectivityStreamReaderWriterBase::fail(int line, std::string message) {
    // Later failures return false but leave the first message in place.
    if (m_error.message.empty())
        m_error = {line, std::move(message)};
    return false;
}

// ---- writing ----

bool CNOLConnectivityStreamWriter::check(const CNOLConnectivityTable& table, bool single) {
    bool anyHeader = false;
    for (int r = 0; r < table.getRecordCount(); ++r) {
        const CNOLConnectivityRecord& record = table.getRecord(r);
        // Messages count records from 1, which is also the record's field number on a line, field
        // 0 being the row key.
        const int column = r + 1;
        for (const auto& [key, value] : record.getHeaders()) {
            anyHeader = true;
            if (key.empty())
                return fail(0, text::emptyField(column));
            if (breaksLine(key))
                return fail(0, text::fieldBreaksLine(column, key));
            if (breaksLine(value))
                return fail(0, text::fieldBreaksLine(column, value));
        }
        for (const SNOLConnectivityEntry& entry : record.getEntries()) {
            if (entry.name.empty() || entry.value.empty())
                return fail(0, text::emptyField(column));
            if (breaksLine(entry.name))
                return fail(0, text::fieldBreaksLine(column, entry.name));
            if (breaksLine(entry.value))
                return fail(0, text::fieldBreaksLine(column, entry.value));
            // In the single form a line's first field is the value, otherwise it is the name.
            const std::string& rowKey = single ? entry.value : entry.name;
            if (readsAsCommentOrHeader(rowKey))
                return fail(0, text::readsAsCommentOrHeader(rowKey));
        }
    }
    // Without header lines the reader takes the first field as the value and the others as names.
    if (!anyHeader && table.getRecordCount() > 1)
        return fail(0, text::severalColumnsWithoutHeaders());
    return true;
}

bool CNOLConnectivityStreamWriter::write(const CNOLConnectivityTable& table) {
    const int count = table.getRecordCount();
    // The single-column form, "value TAB name", is for a table of one record and no header at all: a table that
    // claims headers but holds none would otherwise be written without header lines and read back swapped.
    bool single = count == 1 && table.getRecord(0).getHeaders().empty();
    if (!check(table, single))
        return false;

    std::vector<const std::string*> keys;
    // Header keys are deduplicated in first-seen order across all records; the views point into
    // the table, which outlives this call.
    std::unordered_set<std::string_view> seenKeys;
    for (int r = 0; r < count; ++r)
        for (const auto& [key, value] : table.getRecord(r).getHeaders())
            if (seenKeys.insert(key).second)
                keys.push_back(&key);
    for (const std::string* key : keys) {
        writeText("%");
        writeText(*key);
        writeText("%");
        for (int r = 0; r < count; ++r) {
            writeSeparator();
            writeText(table.getRecord(r).getHeader(*key));
        }
        writeText("\n");
    }

    // Names numbered in first-seen order; each record's values sorted by that number (stably, so each name's values
    // keep their order in the record). The lines then walk all records side by side with one cursor each, with no
    // lookup per name and record.
    std::vector<std::string_view> names;
    std::unordered_map<std::string_view, std::size_t> numbers;
    std::vector<std::vector<std::pair<std::size_t, const std::string*>>> columns(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) {
        auto& column = columns[static_cast<std::size_t>(r)];
        for (const SNOLConnectivityEntry& entry : table.getRecord(r).getEntries()) {
            // Example: entries (b,1), (a,2), (b,3) number b as 0 and a as 1; the stable sort turns
            // the column into [(0,1), (0,3), (1,2)].
            const auto [number, added] = numbers.try_emplace(entry.name, names.size());
            if (added)
                names.push_back(entry.name);
            column.emplace_back(number->second, &entry.value);
        }
        std::stable_sort(column.begin(), column.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    // A first line that begins like a byte-order mark would lose those bytes on reading: a mark goes first.
    if (single && !columns.front().empty() && startsWithMark(*columns.front().front().second))
        writeText(utf8Mark);

    std::vector<std::size_t> cursors(columns.size(), 0);
    std::vector<std::size_t> runs(columns.size(), 0);
    // For each name, every column's run of values with that number is measured, and the name takes
    // as many lines as the longest run. With record 1 holding b=v1, b=v2 and record 2 holding
    // b=w1, this writes "b v1 w1" and "b v2" followed by an empty last field.
    for (std::size_t number = 0; number < names.size(); ++number) {
        std::size_t lines = 0;
        for (std::size_t r = 0; r < columns.size(); ++r) {
            const auto& column = columns[r];
            std::size_t end = cursors[r];
            while (end < column.size() && column[end].first == number)
                ++end;
            runs[r] = end - cursors[r];
            lines = std::max(lines, runs[r]);
        }
        for (std::size_t i = 0; i < lines; ++i) {
            if (single) {
                // The single form writes "value separator name", one line per value.
                writeText(*columns.front()[cursors.front() + i].second);
                writeSeparator();
                writeText(names[number]);
            } else {
                writeText(names[number]);
                for (std::size_t r = 0; r < columns.size(); ++r) {
                    writeSeparator();
                    if (i < runs[r])
                        writeText(*columns[r][cursors[r] + i].second);
                }
            }
            writeText("\n");
        }
        for (std::size_t r = 0; r < columns.size(); ++r)
            cursors[r] += runs[r];
    }
    return true;
}

CNOLConnectivityFileWriter::CNOLConnectivityFileWriter(std::string fileName) : m_fileName(std::move(fileName)) {}

CNOLConnectivityFileWriter::~CNOLConnectivityFileWriter() = default;

bool CNOLConnectivityFileWriter::write(const CNOLConnectivityTable& table) {
    m_text.clear();
    if (!CNOLConnectivityStreamWriter::write(table))
        return false;
    std::string reason;
    // The path is the engine's 8-bit text: the narrow form of the path, the ANSI code page on Windows.
    const bool written = NProjectTools::replaceFile(std::filesystem::path(m_fileName), m_text, reason);
    m_text.clear();
    // The built text is dropped in both cases, and the message carries the reason replaceFile
    // gave.
    return written || fail(0, text::cannotWriteFile(m_fileName, reason));
}

// The bytes a Windows text-mode stream writes, in both builds.
void CNOLConnectivityFileWriter::writeText(std::string_view text) {
    // Every line feed becomes a carriage return and line feed: "a\nb\n" is stored as "a\r\nb\r\n".
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos) {
            m_text.append(text.substr(from));
            break;
        }
        m_text.append(text.substr(from, end - from)).append("\r\n");
        from = end + 1;
    }
}

void CNOLConnectivityFileWriter::writeSeparator() {
    m_text += m_separator;
}

CNOLConnectivityClipWriter::CNOLConnectivityClipWriter() = default;

CNOLConnectivityClipWriter::~CNOLConnectivityClipWriter() {
    try {
        // A written but unpublished text still reaches the clipboard when the writer goes away.
        if (m_unpublished)
            publish();
    } catch (...) {
        // A destructor lets nothing out; the text stays unpublished.
    }
}

bool CNOLConnectivityClipWriter::write(const CNOLConnectivityTable& table) {
    m_text.clear();
    // A refused table leaves no text, so neither publish nor the destructor puts anything on the
    // clipboard.
    m_unpublished = CNOLConnectivityStreamWriter::write(table);
    if (!m_unpublished)
        m_text.clear();
    return m_unpublished;
}

bool CNOLConnectivityClipWriter::publish() {
    // Cleared first, so a second publish or the destructor does not put the same text again; an
    // empty text succeeds without touching the clipboard.
    m_unpublished = false;
    return m_text.empty() || NOLClipboard::putClipboardText(m_text);
}

void CNOLConnectivityClipWriter::writeText(std::string_view text) {
    m_text.append(text);
}

void CNOLConnectivityClipWriter::writeSeparator() {
    m_text += m_separator;
}

// ---- reading ----

bool CNOLConnectivityStreamReader::takeLine(const std::string& text, std::size_t& cursor, std::string_view& line) {
    // Example: "a\nb" gives "a" with the cursor at 2, then "b" with the cursor at 3, then false; a
    // final line feed yields no empty last line.
    if (cursor >= text.size())
        return false;
    const std::size_t end = text.find('\n', cursor);
    const std::size_t stop = end == std::string::npos ? text.size() : end;
    line = std::string_view(text).substr(cursor, stop - cursor);
    cursor = end == std::string::npos ? text.size() : end + 1;
    return true;
}

bool CNOLConnectivityStreamReader::nextToken(std::string& text, int& kind) {
    // After a refused line every later call answers false, which ends readInto's loop.
    if (m_failedNow)
        return false;
    if (m_cursor >= m_line.size()) {
        if (!readLine(m_line))
            return false;
        m_cursor = 0;
        ++m_lineNumber;
        if (m_lineNumber == 1) {
            if (m_line.starts_with("\xFF\xFE") || m_line.starts_with("\xFE\xFF")) {
                m_failedNow = true;
                return fail(m_lineNumber, text::utf16(m_lineNumber));
            }
            if (m_line.starts_with(utf8Mark))
                m_line.remove_prefix(utf8Mark.size());
        }
        // This check and the next refuse lines holding a NUL or a carriage return anywhere.
        if (m_line.find('\0') != std::string_view::npos) {
            m_failedNow = true;
            return fail(m_lineNumber, text::nulInLine(m_lineNumber));
        }
        if (m_line.find('\r') != std::string_view::npos) {
            m_failedNow = true;
            return fail(m_lineNumber, text::carriageReturnInLine(m_lineNumber));
        }
        text.clear();
        kind = tokenNewLine;
        // A comment line is consumed whole by moving the cursor to its end, so the next call reads
        // the next line.
        if (!m_line.empty() && m_line.front() == '#') {
            m_cursor = m_line.size();
            kind = tokenComment;
        }
        return true;
    }
    // Only the separator's first byte splits fields.
    const char separator = m_separator.front();
    if (m_line[m_cursor] == separator) {
        ++m_cursor;
        text = m_separator;
        kind = tokenSeparator;
        return true;
    }
    // A cell runs up to the next separator or to the line end, so empty fields produce separator
    // tokens only.
    std::size_t end = m_line.find(separator, m_cursor);
    if (end == std::string_view::npos)
        end = m_line.size();
    text.assign(m_line.substr(m_cursor, end - m_cursor));
    m_cursor = end;
    kind = tokenCell;
    return true;
}

bool CNOLConnectivityStreamReader::read(CNOLConnectivityTable& table) {
    m_failedNow = false;
    // The reading works on a copy, so that a text refused half-way leaves the table as it was.
    CNOLConnectivityTable work = table;
    if (!readInto(work))
        return false;
    // Only a complete reading reaches the caller's table.
    table = std::move(work);
    return true;
}

bool CNOLConnectivityStreamReader::readInto(CNOLConnectivityTable& table) {
    // column counts the separators seen so far on the line; field 0 is the row key and field n
    // fills record n.
    int column = 0;
    bool headerLine = false;
    bool headersSeen = false;
    bool dataSeen = false;
    std::string rowKey;
    std::unordered_map<std::string, int> headerLines; // key -> the line that gave it
    std::string cell;
    int kind = tokenNewLine;
    while (nextToken(cell, kind)) {
        switch (kind) {
        case tokenNewLine:
            column = 0;
            headerLine = false;
            rowKey.clear();
            break;
        case tokenSeparator:
            ++column;
            break;
        case tokenComment:
            break;
        case tokenCell:
            if (column == 0) {
                if (isHeaderCell(cell)) {
                    rowKey = cell.substr(1, cell.size() - 2);
                    // Headers must come before the first data line.
                    if (dataSeen)
                        return fail(m_lineNumber, text::headerAfterData(m_lineNumber, rowKey));
                    const auto [given, added] = headerLines.emplace(rowKey, m_lineNumber);
                    if (!added)
                        return fail(m_lineNumber, text::headerTwice(m_lineNumber, rowKey, given->second));
                    headerLine = true;
                    headersSeen = true;
                } else {
                    rowKey = cell;
                    dataSeen = true;
                }
                break;
            }
            // A line that begins with a separator has no cell at field 0, so its key is empty and
            // any value in it is refused.
            if (!headerLine && rowKey.empty())
                return fail(m_lineNumber, text::valueWithoutRowKey(m_lineNumber));
            // Every field has its record, however many fields before it were empty.
            while (table.getRecordCount() < column)
                table.addRecord();
            // Header lines set the header of a record, lines below headers add (key, value)
            // entries, and without any headers the first field becomes the value and the later
            // fields become the names.
            if (headerLine)
                table.setHeader(column, rowKey, cell);
            else if (headersSeen)
                table.addEntry(column, {rowKey, std::move(cell), 1});
            else
                table.addEntry(column, {std::move(cell), rowKey, 1});
            break;
        }
    }
    // Token-level refusals set m_failedNow; running out of lines ends the loop as a success.
    return !m_failedNow;
}

CNOLConnectivityFileReader::CNOLConnectivityFileReader(std::string fileName) : m_fileName(std::move(fileName)) {
    const std::filesystem::path path(m_fileName);
    std::error_code code;
    // A directory or an unopenable path leaves the text unloaded, and read then reports that the
    // file cannot be read.
    if (std::filesystem::is_directory(path, code))
        return;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return;
    m_text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // A read that stopped on a stream error also counts as not loaded.
    m_loaded = !file.bad();
}

CNOLConnectivityFileReader::~CNOLConnectivityFileReader() = default;

bool CNOLConnectivityFileReader::read(CNOLConnectivityTable& table) {
    if (!m_loaded)
        return fail(0, text::cannotReadFile(m_fileName));
    return CNOLConnectivityStreamReader::read(table);
}

bool CNOLConnectivityFileReader::readLine(std::string_view& line) {
    if (!takeLine(m_text, m_position, line))
        return false;
    // Only a carriage return directly before a line feed is removed; one at the very end of the
    // text, with no line feed after it, stays and the tokenizer refuses the line.
    if (line.ends_with('\r') && m_text[m_position - 1] == '\n')
        line.remove_suffix(1);
    return true;
}

CNOLConnectivityClipReader::CNOLConnectivityClipReader() {
    m_loaded = NOLClipboard::getClipboardText(m_text);
    // Every carriage return is removed, so clipboard text never fails the carriage-return check.
    std::erase(m_text, '\r');
}

CNOLConnectivityClipReader::~CNOLConnectivityClipReader() = default;

bool CNOLConnectivityClipReader::read(CNOLConnectivityTable& table) {
    // With no clipboard text the reading fails before the table is copied.
    if (!m_loaded)
        return fail(0, text::noClipboardText());
    return CNOLConnectivityStreamReader::read(table);
}

bool CNOLConnectivityClipReader::readLine(std::string_view& line) {
    return takeLine(m_text, m_position, line);
}

} // namespace NOL
