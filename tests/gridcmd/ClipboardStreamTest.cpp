/*
 * Tests the named clipboard stream and the serial archive built on it. putRaw lays raw bytes into
 * the stream under an owner name, so that reads meet buffers no archive wrote. SSample stores an
 * int, a string and a fixed byte array through one serialize method that serves both store and
 * load. The tests check that reads follow the stream's name and position, that items load back in
 * order and only in their own form, and that empty, foreign or cut buffers fail every load and
 * leave their targets untouched.
 */
#include "gridcmd/ClipboardStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace NOL::TEST::ClipboardStreamTest {

using NOL::NOLClipboard::CClipboardStream;
using NOL::NOLClipboard::CSerialArchive;
using NOL::NOLClipboard::ISerialObject;

namespace {

// Makes the bytes the whole contents under the owner's name; a failed ASSERT returns from this
// helper only, not from the calling test.
void putRaw(const std::string& owner, const std::vector<unsigned char>& bytes) {
    CClipboardStream stream(owner);
    ASSERT_TRUE(stream.beginWrite());
    ASSERT_TRUE(stream.write(bytes.data(), static_cast<int>(bytes.size())));
    ASSERT_TRUE(stream.endWrite());
}

// A record of the three item forms, stored and loaded by one operation.
struct SSample : ISerialObject {
    std::int32_t number = 0;
    std::string text;
    unsigned char bytes[3] = {};

    // The && chain stops at the first failing item, so later fields keep their values; the item
    // order here is also the order in the buffer.
    bool serialize(CSerialArchive& archive) override {
        return archive.serialize(number) && archive.serialize(text) && archive.serialize(bytes, 3);
    }
};

// Reading is tied to the stream's name: a stream under another name finds nothing and leaves the
// owner's stream where it was.
TEST(ClipboardStream, BeginReadOfAnotherNameLeavesTheOwnersPosition) {
    putRaw("owner", {1, 2, 3, 4});
    CClipboardStream owner("owner");
    ASSERT_TRUE(owner.beginRead());
    unsigned char two[2];
    ASSERT_TRUE(owner.read(two, 2));
    EXPECT_EQ(owner.getPosition(), 2);

    CClipboardStream other("other");
    EXPECT_FALSE(other.beginRead());
    EXPECT_EQ(owner.getPosition(), 2);
    EXPECT_EQ(owner.getSize(), 4);

    unsigned char rest[8];
    // Two bytes remain, so the read of 8 copies those 2 and still succeeds.
    EXPECT_TRUE(owner.read(rest, 8)) << "a short read copies what is left";
    EXPECT_EQ(rest[0], 3);
    EXPECT_EQ(rest[1], 4);
    EXPECT_TRUE(owner.atEnd());
    EXPECT_FALSE(owner.read(rest, 1)) << "past the end nothing is copied";
    EXPECT_FALSE(owner.failed());
}

TEST(SerialArchive, StoredItemsLoadBackInOrderAndOnlyInTheirOwnForm) {
    SSample stored;
    stored.number = 7;
    stored.text = "ab";
    std::memcpy(stored.bytes, "xyz", 3);
    {
        CClipboardStream stream("items");
        CSerialArchive archive(stream);
        // A fresh archive reports load mode; storing switches it to store mode.
        EXPECT_EQ(archive.getMode(), CSerialArchive::modeLoad);
        ASSERT_TRUE(archive.store(stored));
        EXPECT_EQ(archive.getMode(), CSerialArchive::modeStore);
        // The size counts 34 bytes: 12 + 11 + 11, where the string's 3 are "ab" and its NUL.
        ASSERT_TRUE(archive.flush());
        // int: 8 + 4, string: 8 + 3, bytes: 8 + 3
        EXPECT_EQ(stream.getSize(), 34);
    }
    {
        CClipboardStream stream("items");
        CSerialArchive archive(stream);
        ASSERT_TRUE(archive.openForReading());
        SSample loaded;
        ASSERT_TRUE(archive.load(loaded));
        EXPECT_EQ(loaded.number, 7);
        EXPECT_EQ(loaded.text, "ab");
        EXPECT_EQ(std::memcmp(loaded.bytes, "xyz", 3), 0);
        // All three items are used up, so a fourth load fails.
        EXPECT_FALSE(archive.load(loaded)) << "nothing is left";
    }
    {
        CClipboardStream stream("items");
        CSerialArchive archive(stream);
        ASSERT_TRUE(archive.openForReading());
        std::int32_t number = 0;
        // The first item is the int, so this form matches; the next item is the string.
        ASSERT_TRUE(archive.serialize(number));
        number = 11;
        EXPECT_FALSE(archive.serialize(number)) << "the int form on the string item";
        // A refused load leaves the target unchanged.
        EXPECT_EQ(number, 11);
        unsigned char two[2] = {};
        EXPECT_FALSE(archive.serialize(two, 2)) << "bytes of a wrong length";
    }
}

TEST(SerialArchive, ForeignOrEmptyBuffersFailEveryLoad) {
    struct SCase {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    const SCase cases[] = {
        {"an empty buffer", {}},
        {"an item of type 9", {9, 0, 0, 0, 4, 0, 0, 0, 7, 0, 0, 0}},
        {"a length past the end", {3, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 7, 0, 0, 0}},
        {"a negative length", {3, 0, 0, 0, 0xfc, 0xff, 0xff, 0xff, 7, 0, 0, 0}},
        {"a cut type", {3, 0}},
    };
    for (const SCase& c : cases) {
        putRaw("foreign", c.bytes);
        CClipboardStream stream("foreign");
        CSerialArchive archive(stream);
        // Opening succeeds even on an empty or malformed buffer; the failure comes only at each
        // item load.
        ASSERT_TRUE(archive.openForReading());
        std::int32_t number = 5;
        std::string text = "kept";
        EXPECT_FALSE(archive.serialize(number)) << c.what;
        EXPECT_FALSE(archive.serialize(text)) << c.what;
        EXPECT_EQ(number, 5) << c.what;
        EXPECT_EQ(text, "kept") << c.what;
    }
}

TEST(SerialArchive, StringWithoutItsNulEndsWithThePayload) {
    // The string item's length covers "hi" alone, with no NUL; the load still takes the whole
    // payload.
    putRaw("foreign", {4, 0, 0, 0, 2, 0, 0, 0, 'h', 'i'});
    CClipboardStream stream("foreign");
    CSerialArchive archive(stream);
    ASSERT_TRUE(archive.openForReading());
    std::string text;
    ASSERT_TRUE(archive.serialize(text));
    EXPECT_EQ(text, "hi");
}

} // namespace

} // namespace NOL::TEST::ClipboardStreamTest
