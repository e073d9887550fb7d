// One design file and two writers or readers: another process (quarry_peer) reads what was last committed and
// is refused as a second writer; in this process a standalone second design of the file behaves the same.

#include "tests/platform/quarry/QuarryFixture.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace NOL::TEST::OtherProcessTest {

using namespace Quarry;
using namespace QuarryTest;

#ifndef QUARRY_PEER
#error "QUARRY_PEER names the peer program"
#endif

namespace {

class OtherProcess : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.file("shared.qdb");
        QUARRY_OK(host.CreateQRY(inFile("proc", path)));
        f = buildFixture(host);
    }
    // Runs the peer and gives its answer.
    std::string peer(const std::string& mode, const std::string& extra = "") {
        const std::string answer = dir.file("answer-" + std::to_string(++runs) + ".txt");
        const std::string command = std::string(QUARRY_PEER) + " " + mode + " \"" + path + "\" \"" + answer + "\"" +
                                    (extra.empty() ? "" : " " + extra);
        // A peer that writes no answer never ran: under Wine a process start now and then fails to map its
        // shared memory, and a start that failed is tried again rather than taken for the peer's answer.
        int status = -1;
        for (int attempt = 0; attempt < 3 && !std::filesystem::exists(answer); ++attempt)
            status = std::system(command.c_str());
        EXPECT_NE(status, -1) << "cannot run " << command;
        if (!std::filesystem::exists(answer))
            ADD_FAILURE() << "the peer gave no answer: " << command << " (status " << status << ")";
        return fileBytes(answer);
    }
    void rename(const std::string& net, const std::string& label) { QUARRY_OK(lock(f.net(net))->SetLabel(label)); }

    TempDir dir;
    std::string path;
    int runs = 0;
    QRYPI host;
    Fixture f;
};

} // namespace

TEST_F(OtherProcess, AnotherProcessReadsWhatWasLastCommitted) {
    rename("TOP/N1", "COMMITTED");
    QUARRY_OK(f.snap->BeginTransaction());
    rename("TOP/N2", "NOT_YET");
    EXPECT_EQ(peer("read"), "net COMMITTED\nnet N2\nnet N3\n");
    QUARRY_OK(f.snap->CommitTransaction());
    EXPECT_EQ(peer("read"), "net COMMITTED\nnet NOT_YET\nnet N3\n");
}

TEST_F(OtherProcess, ASecondWriterProcessIsRefusedAndTheFileStaysWhole) {
    const std::string answer = peer("write", "FROM_PEER");
    EXPECT_EQ(answer.rfind("error 1 " + std::to_string(ErrorCode::FileInUse) + " ", 0), 0u) << answer;
    EXPECT_NE(answer.find("another process"), std::string::npos) << answer;
    rename("TOP/N3", "STILL_MINE");
    const std::string before = dump(f.snap);
    QUARRY_OK(host.CloseQRY());
    QUARRY_OK(host.OpenQRY(existing(path)));
    ContainerT<const ISnapshot> snap;
    QUARRY_OK(host.GetSnapshotByName(snap, "main"));
    EXPECT_EQ(dump(snap), before);
}

TEST_F(OtherProcess, OnceTheWriterClosedAnotherProcessMayWrite) {
    QUARRY_OK(host.CloseQRY());
    EXPECT_EQ(peer("write", "FROM_PEER"), "ok\n");
    QUARRY_OK(host.OpenQRY(existing(path)));
    Fixture g = findFixture(host);
    EXPECT_EQ(g.at.count("TOP/FROM_PEER"), 1u);
    EXPECT_EQ(g.at.count("TOP/N3"), 0u);
}

// A standalone design keeps out of the table of open designs, so only the writer lock stands between it and a
// second design of the same file in this process.
TEST_F(OtherProcess, ASecondWriterInThisProcessOfAStandaloneDesignIsRefused) {
    QUARRY_OK(host.CloseQRY());
    ProjectData solo = existing(path);
    solo.standalone = true;
    QRYPI writer;
    QUARRY_OK(writer.OpenQRY(solo));
    QRYPI second;
    const Result r = second.OpenQRY(existing(path));
    EXPECT_TRUE(r.Is(eErrorDesign, ErrorCode::FileInUse)) << r.GetMessage();
    EXPECT_FALSE(second.IsAttached());
    QRYPI third;
    EXPECT_TRUE(third.OpenQRY(solo).Is(eErrorDesign, ErrorCode::FileInUse));
    Fixture g = findFixture(writer);
    QUARRY_OK(lock(g.net("TOP/N1"))->SetLabel("STILL_WRITABLE"));
}

TEST_F(OtherProcess, AReaderInThisProcessSeesTheCommittedRecordsOfAStandaloneWriter) {
    QUARRY_OK(host.CloseQRY());
    ProjectData solo = existing(path);
    solo.standalone = true;
    QRYPI writer;
    QUARRY_OK(writer.OpenQRY(solo));
    Fixture w = findFixture(writer);
    QUARRY_OK(lock(w.net("TOP/N1"))->SetLabel("COMMITTED"));
    QUARRY_OK(w.snap->BeginTransaction());
    QUARRY_OK(lock(w.net("TOP/N2"))->SetLabel("NOT_YET"));
    ProjectData look = solo;
    look.readOnly = true;
    QRYPI reader;
    QUARRY_OK(reader.OpenQRY(look));
    Fixture g = findFixture(reader);
    EXPECT_EQ(g.at.count("TOP/COMMITTED"), 1u);
    EXPECT_EQ(g.at.count("TOP/N2"), 1u);
    EXPECT_EQ(g.at.count("TOP/NOT_YET"), 0u);
    QUARRY_OK(reader.CloseQRY());
    QUARRY_OK(w.snap->CommitTransaction());
}

} // namespace NOL::TEST::OtherProcessTest
