/*
 * These tests check how CSymbolLibs turns the libraries of a CProjectFileData into folders:
 * relative entries resolve against the project directory, and an absolute one is taken as given.
 * Lookups go by exact library name. A list with any bad entry makes Load fail and leaves the
 * object empty, dropping whatever an earlier Load held.
 */
#include "platform/host/SymbolLibs.h"
#include "tests/platform/host/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace NOL::TEST::SymbolLibsTest {

using NOL::TEST::TempDir;
using namespace NProjectTools;

TEST(SymbolLibs, LibraryFoldersAreFoundFromTheProjectFolder) {
    TempDir dir;
    // The folders are created first because std::filesystem::equivalent compares existing files.
    // The "up" entry climbs out of the project folder with "..".
    std::filesystem::create_directories(dir.path() / "project" / "libs" / "std");
    std::filesystem::create_directories(dir.path() / "shared" / "power");
    CProjectFileData data;
    data.setProjectDirectory((dir.path() / "project").string());
    data.addSymbolLibrary({"std", "libs/std"});
    data.addSymbolLibrary({"up", "../shared/power"});
    data.addSymbolLibrary({"absolute", (dir.path() / "shared" / "power").string()});

    CSymbolLibs libs;
    ASSERT_TRUE(libs.Load(data));
    // equivalent compares the folders themselves, so spelling such as "project/../shared/power"
    // does not affect the result.
    EXPECT_TRUE(std::filesystem::equivalent(libs.GetLibPath("std"), dir.path() / "project" / "libs" / "std"));
    EXPECT_TRUE(std::filesystem::equivalent(libs.GetLibPath("up"), dir.path() / "shared" / "power"));
    EXPECT_TRUE(std::filesystem::equivalent(libs.GetLibPath("absolute"), dir.path() / "shared" / "power"));
    EXPECT_TRUE(std::filesystem::path(libs.GetLibPath("std")).is_absolute());
    // Library names are matched exactly: "STD" finds nothing, and an unknown name gives "".
    EXPECT_EQ(libs.GetLibPath("STD"), "");
    EXPECT_EQ(libs.GetLibPath("missing"), "");
}

TEST(SymbolLibs, ABrokenLibraryListLoadsNothing) {
    struct Case {
        const char* what;
        std::vector<SSymbolLibrary> libraries;
    };
    const Case cases[] = {
        {"a name twice", {{"std", "a"}, {"std", "b"}}},
        {"no name", {{"std", "a"}, {"", "b"}}},
        {"no folder", {{"std", "a"}, {"other", ""}}},
    };
    // A good list is loaded first, so the failed Load is seen to drop the earlier entry "kept" as
    // well as loading none of its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CProjectFileData good;
        good.addSymbolLibrary({"kept", "k"});
        CSymbolLibs libs;
        ASSERT_TRUE(libs.Load(good));
        CProjectFileData broken;
        for (const SSymbolLibrary& library : c.libraries)
            broken.addSymbolLibrary(library);
        EXPECT_FALSE(libs.Load(broken));
        EXPECT_TRUE(libs.isEmpty());
        EXPECT_EQ(libs.GetLibPath("std"), "");
        EXPECT_EQ(libs.GetLibPath("kept"), "");
    }
}

} // namespace NOL::TEST::SymbolLibsTest
