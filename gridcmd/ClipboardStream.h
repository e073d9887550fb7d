#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The engine's object-clipboard marker and the typed-item archive that writes on it, and the system clipboard's
// plain text.
//
// The process has one byte buffer with an owner name. Copying design objects claims it under "nol/uid"; copying
// names or cell text claims it under the empty name; pasting pastes design objects only while "nol/uid" owns it.
// Text put on the system clipboard without a claim (the entire-table copy, the connectivity export) leaves the
// claim alone. The buffer lives in this library, which only the engine links, so a process has one; nothing outside
// ClipboardStream.cpp reaches it. User-interface thread only: the buffer has no lock.
namespace NOL::NOLClipboard {

// An abstract byte stream with a read and write position.
class CSerialStream {
public:
    virtual ~CSerialStream();
    // Starts a new content: claims the stream and empties it.
    virtual bool beginWrite() = 0;
    // Starts reading from the beginning; false when the content is not this stream's.
    virtual bool beginRead() = 0;
    virtual bool endWrite() = 0;
    virtual bool rewind() = 0;
    virtual int getSize() const = 0;
    virtual int getPosition() const = 0;
    virtual bool atEnd() const = 0;
    // Copies up to `length` bytes from the position on; false when no byte was copied.
    virtual bool read(void* bytes, int length) = 0;
    virtual bool write(const void* bytes, int length) = 0;
    virtual bool failed() const = 0;

protected:
    CSerialStream() = default;
    CSerialStream(const CSerialStream&) = default;
    CSerialStream& operator=(const CSerialStream&) = default;
};

// A view of the process-wide buffer under one owner name. Destroying it leaves the buffer and its owner as they are.
class CClipboardStream : public CSerialStream {
public:
    explicit CClipboardStream(std::string name);
    ~CClipboardStream() override;

    // The owner name becomes this stream's; the buffer is emptied.
    bool beginWrite() override;
    // False, with the position left alone, when another name owns the buffer (exact comparison).
    bool beginRead() override;
    bool endWrite() override;
    bool rewind() override;
    int getSize() const override;
    int getPosition() const override;
    bool atEnd() const override;
    bool read(void* bytes, int length) override;
    // Appends to the buffer, whoever owns it; the position moves to its end.
    bool write(const void* bytes, int length) override;
    // Always false: the buffer is memory.
    bool failed() const override;

    const std::string& getName() const { return m_name; }

private:
    std::string m_name;
    int m_position = 0;
};

// One record of an archive. On the stream: type (4 bytes), length (4 bytes), payload; little-endian, no padding.
struct SSerialItem {
    enum EType : std::int32_t { typeNone = 0, typeInt32 = 3, typeString = 4, typeBytes = 5 };

    std::int32_t type = typeNone; // 1 to 5 on a sound stream
    std::int32_t length = 0;      // payload bytes
    std::vector<unsigned char> payload;
    bool readOk = false;
};

class CSerialArchive;

// What an archive stores and loads: one operation that serializes the object's fields in a fixed order, in both
// directions (the archive's mode tells which). False when a field could not be stored or loaded.
class ISerialObject {
public:
    virtual ~ISerialObject() = default;
    virtual bool serialize(CSerialArchive& archive) = 0;
};

// Typed records on a borrowed stream. Store mode collects pending items, which `flush` writes as a new content of
// the stream; load mode reads one item per `serialize` call.
class CSerialArchive {
public:
    enum EMode { modeStore = 0, modeLoad = 1 };

    // Load mode, no pending items. The stream must outlive the archive.
    explicit CSerialArchive(CSerialStream& stream);
    ~CSerialArchive();
    CSerialArchive(const CSerialArchive&) = delete;
    CSerialArchive& operator=(const CSerialArchive&) = delete;

    int getMode() const { return m_mode; }

    // The stream's beginRead: false when the stream's content is not its own.
    bool openForReading();
    // Claims the stream (emptying it) and writes every pending item. With no pending items this is the claim alone,
    // which is how the grid marks its object clipboard as current.
    bool flush();

    // Store mode: a pending item of the value (bytes: type 5; int: type 3; string: type 4 with its NUL); true.
    // Load mode: reads the next item; bytes succeed for types 3 to 5 of exactly `length` bytes, the int for type 3 of
    // 4 bytes, the string for type 4 (the text up to its first NUL). A failed load leaves the value as it was.
    bool serialize(void* bytes, int length);
    bool serialize(std::int32_t& value);
    bool serialize(std::string& value);

    // Switch to store or load mode and hand the archive to the object; the object's answer.
    bool store(ISerialObject& object);
    bool load(ISerialObject& object);

private:
    // An item whose type lies outside 1 to 5 ends at its type (length 0); one cut short or of a negative length is
    // not read ok.
    SSerialItem readItem();

    int m_mode = modeLoad;
    std::vector<SSerialItem> m_pending;
    CSerialStream& m_stream;
};

// The system clipboard's plain text (CF_TEXT: 8-bit, in the ANSI code page), through the framework's OLE clipboard.
// Failures are answered, never shown.

// Makes the text the clipboard's whole contents. False for an empty text (the clipboard keeps what it had) and when
// the clipboard refused it.
bool putClipboardText(const std::string& text);
// The clipboard's text up to its first NUL, never past its block; false, with the string unchanged, when the
// clipboard cannot be reached or holds no text.
bool getClipboardText(std::string& text);
bool isClipboardTextAvailable();

} // namespace NOL::NOLClipboard
