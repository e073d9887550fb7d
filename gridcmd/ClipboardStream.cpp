/*
 * Lets objects be copied through one process-wide byte buffer. CClipboardStream reads and writes
 * that buffer under a name, and only the name that last began a write may begin a read.
 * CSerialArchive::store queues each serialized value as a typed item, and flush then writes all
 * queued items to the stream as type, length and payload. For loading, openForReading rewinds the
 * stream, and load then reads the items back in the order they were stored, checking each item's
 * type and length.
 */
#include "gridcmd/ClipboardStream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace NOL::NOLClipboard {

namespace {

// The process's one object-clipboard buffer and the name that last claimed it.
struct SClipboardBuffer {
    std::string owner;
    // Holds the flushed items back to back; write appends, so only beginWrite empties it.
    std::vector<unsigned char> bytes;
};

// A function-local static, built on first use and shared by every stream whatever its name.
SClipboardBuffer& clipboardBuffer() {
    static SClipboardBuffer buffer;
    return buffer;
}

int bufferSize() {
    return static_cast<int>(clipboardBuffer().bytes.size());
}

// Little-endian: 0x01020304 appends 04 03 02 01; the unsigned cast keeps a negative value's bits.
void appendInt32(std::vector<unsigned char>& out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>(bits >> shift));
}

// Reverses appendInt32 by reading bytes[3] down to bytes[0], so 04 03 02 01 gives 0x01020304.
std::int32_t decodeInt32(const unsigned char* bytes) {
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = bits << 8 | bytes[i];
    return static_cast<std::int32_t>(bits);
}

// Reads nothing when fewer than four bytes remain, so a truncated buffer leaves the position where
// it was.
bool readInt32(CSerialStream& stream, std::int32_t& value) {
    unsigned char bytes[4];
    if (stream.getSize() - stream.getPosition() < 4 || !stream.read(bytes, 4))
        return false;
    value = decodeInt32(bytes);
    return true;
}

} // namespace

CSerialStream::~CSerialStream() = default;

CClipboardStream::CClipboardStream(std::string name) : m_name(std::move(name)) {}

CClipboardStream::~CClipboardStream() = default;

// Claims the shared buffer for this name and empties it, dropping whatever another stream wrote.
bool CClipboardStream::beginWrite() {
    SClipboardBuffer& buffer = clipboardBuffer();
    buffer.owner = m_name;
    buffer.bytes.clear();
    m_position = 0;
    return true;
}

// A read is refused when another name claimed the buffer last; with a matching name it starts from
// the beginning.
bool CClipboardStream::beginRead() {
    if (clipboardBuffer().owner != m_name)
        return false;
    return rewind();
}

bool CClipboardStream::endWrite() {
    m_position = 0;
    return true;
}

bool CClipboardStream::rewind() {
    m_position = 0;
    return true;
}

int CClipboardStream::getSize() const {
    return bufferSize();
}

int CClipboardStream::getPosition() const {
    return m_position;
}

bool CClipboardStream::atEnd() const {
    return bufferSize() == m_position;
}

// Copies at most what is left: asking for 10 bytes with 6 left copies 6 and still returns true.
bool CClipboardStream::read(void* bytes, int length) {
    // Another stream may have emptied the buffer since this one last moved.
    const int left = bufferSize() - m_position;
    if (length <= 0 || left <= 0)
        return false;
    const int count = std::min(length, left);
    std::memcpy(bytes, clipboardBuffer().bytes.data() + m_position, static_cast<std::size_t>(count));
    m_position += count;
    return true;
}

// Appends at the buffer's end whatever the position, then moves the position there; the guard
// keeps the total size within int.
bool CClipboardStream::write(const void* bytes, int length) {
    std::vector<unsigned char>& buffer = clipboardBuffer().bytes;
    if (length < 0 || static_cast<std::size_t>(length) > std::numeric_limits<int>::max() - buffer.size())
        return false;
    const auto* first = static_cast<const unsigned char*>(bytes);
    buffer.insert(buffer.end(), first, first + length);
    m_position = static_cast<int>(buffer.size());
    return true;
}

bool CClipboardStream::failed() const {
    return false;
}

CSerialArchive::CSerialArchive(CSerialStream& stream) : m_stream(stream) {}

CSerialArchive::~CSerialArchive() = default;

bool CSerialArchive::openForReading() {
    return m_stream.beginRead();
}

// Each item becomes type, length and payload, each integer four bytes, so an int32 item takes 12
// bytes; with no items the buffer is still claimed and emptied.
bool CSerialArchive::flush() {
    if (!m_stream.beginWrite())
        return false;
    std::vector<unsigned char> bytes;
    for (const SSerialItem& item : m_pending) {
        appendInt32(bytes, item.type);
        appendInt32(bytes, item.length);
        bytes.insert(bytes.end(), item.payload.begin(), item.payload.end());
    }
    const bool written = bytes.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max()) &&
                         (bytes.empty() || m_stream.write(bytes.data(), static_cast<int>(bytes.size())));
    return m_stream.endWrite() && written;
}

// A failed type read yields typeNone; a type outside 1..5 returns with no payload, and callers
// reject it by their type checks.
SSerialItem CSerialArchive::readItem() {
    SSerialItem item;
    if (!readInt32(m_stream, item.type)) {
        item.type = SSerialItem::typeNone;
        return item;
    }
    if (item.type < 1 || item.type > 5) {
        item.readOk = !m_stream.failed();
        return item;
    }
    // A length the stream cannot hold is refused before anything is allocated for it.
    if (!readInt32(m_stream, item.length) || item.length < 0 ||
        item.length > m_stream.getSize() - m_stream.getPosition()) {
        item.length = 0;
        return item;
    }
    item.payload.resize(static_cast<std::size_t>(item.length));
    if (item.length > 0 && !m_stream.read(item.payload.data(), item.length))
        return item;
    item.readOk = !m_stream.failed();
    return item;
}

// Loading accepts any item from typeInt32 through typeBytes whose length matches exactly, so four
// raw bytes may also read back an int32 item.
bool CSerialArchive::serialize(void* bytes, int length) {
    if (length < 0)
        return false;
    const auto* first = static_cast<const unsigned char*>(bytes);
    if (m_mode == modeStore) {
        m_pending.push_back({SSerialItem::typeBytes, length, std::vector<unsigned char>(first, first + length), true});
        return true;
    }
    const SSerialItem item = readItem();
    if (!item.readOk || item.type < SSerialItem::typeInt32 || item.type > SSerialItem::typeBytes ||
        item.length != length)
        return false;
    if (length > 0)
        std::memcpy(bytes, item.payload.data(), static_cast<std::size_t>(length));
    return true;
}

// Loading refuses any other type or a length other than 4, and value is then left unchanged.
bool CSerialArchive::serialize(std::int32_t& value) {
    if (m_mode == modeStore) {
        SSerialItem item{SSerialItem::typeInt32, 4, {}, true};
        appendInt32(item.payload, value);
        m_pending.push_back(std::move(item));
        return true;
    }
    const SSerialItem item = readItem();
    if (!item.readOk || item.type != SSerialItem::typeInt32 || item.length != 4)
        return false;
    value = decodeInt32(item.payload.data());
    return true;
}

// The stored length counts a terminating NUL, so "ab" is stored with length 3.
bool CSerialArchive::serialize(std::string& value) {
    if (m_mode == modeStore) {
        if (value.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            return false;
        SSerialItem item{SSerialItem::typeString, static_cast<std::int32_t>(value.size() + 1), {}, true};
        item.payload.assign(value.begin(), value.end());
        item.payload.push_back(0);
        m_pending.push_back(std::move(item));
        return true;
    }
    const SSerialItem item = readItem();
    if (!item.readOk || item.type != SSerialItem::typeString)
        return false;
    // A foreign item may lack its NUL: the text then ends with the payload.
    const auto end = std::find(item.payload.begin(), item.payload.end(), 0);
    value.assign(item.payload.begin(), end);
    return true;
}

// Sets the direction first, so one serialize routine both queues and reads items; queued items
// reach the stream only at flush.
bool CSerialArchive::store(ISerialObject& object) {
    m_mode = modeStore;
    return object.serialize(*this);
}

bool CSerialArchive::load(ISerialObject& object) {
    m_mode = modeLoad;
    return object.serialize(*this);
}

} // namespace NOL::NOLClipboard
