/*
 * Checks that WholeFile reads and writes files entirely or not at all. A write goes through a
 * temporary named after the target with ".part" added and then renamed over it, so a failure at
 * any stage tried here leaves the old contents in place. A read gives all the bytes or an empty
 * string with a status and a reason. The data file calls add a check on the name before they touch
 * the data folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/TempFolder.h"
#include "platform/core/DataPaths.h"
#include "platform/core/WholeFile.h"

namespace tr {
namespace {

namespace fs = std::filesystem;
using Status = WholeFile::ReadStatus;

// Reads without WholeFile, so that a fault there cannot hide itself. A file that cannot be opened
// gives an empty string.
std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The unnamed stream is closed at the end of the statement, so the bytes are in the file when Put
// returns.
void Put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(WholeFile, WhatIsWrittenIsReadBackAndReplacesTheOldFile) {
    test::TempFolder folder("tr-wholefile");
    const fs::path path = folder.path / "picture.png";
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    const std::string binary("\x89PNG\r\n\x1a\n\0\xff tail", 15);
    std::string error;
    // The sizes go 15, 0, 204800 and 5 on the same path. A short write after a long one would
    // leave an old tail behind if the file were overwritten in place.
    for (const std::string& bytes :
         {binary, std::string(), std::string(200 * 1024, 'x'), std::string("short")}) {
        SCOPED_TRACE(bytes.size());
        ASSERT_TRUE(WholeFile::Write(path, bytes, error)) << error;
        std::string read = "stale";
        // The limit equals the size, so this also shows that the limit is inclusive, even at 0
        // bytes.
        EXPECT_EQ(WholeFile::Read(path, bytes.size(), read, error), Status::Ok) << error;
        EXPECT_EQ(read, bytes);
        EXPECT_FALSE(fs::exists(folder.path / "picture.png.part"));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1);
}

TEST(WholeFile, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    struct Case {
        const char* what;
        /// Makes the write fail for `path` (the old file is already there).
        std::function<void(const fs::path& path)> breakIt;
        // False where the test itself put a folder under the temporary's name, since that folder
        // is not WholeFile's to remove.
        bool temporaryIsOurs;
    };
    // On Linux a write to /dev/full fails for lack of space. The link sends the temporary there,
    // so opening works and writing does not.
    const std::vector<Case> cases = {
        // The temporary cannot be created: a folder holds its name.
        {"temporary name taken",
         [](const fs::path& path) { fs::create_directories(fs::path(path.string() + ".part") / "inside"); },
         false},
        // The temporary is created but the bytes do not fit: the disk is full.
        {"disk full", [](const fs::path& path) { fs::create_symlink("/dev/full", path.string() + ".part"); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder("tr-wholefile");
        const fs::path path = folder.path / "catalogue.bin";
        Put(path, "old contents");
        c.breakIt(path);
        std::string error;
        EXPECT_FALSE(WholeFile::Write(path, std::string(64 * 1024, 'n'), error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(Contents(path), "old contents");
        if (c.temporaryIsOurs) {
            // symlink_status looks at the link itself; a plain exists would follow it to the
            // device.
            EXPECT_FALSE(fs::exists(fs::symlink_status(path.string() + ".part")));
        }
    }

    // The rename fails: the target is a folder. It stays as it was and the temporary goes.
    test::TempFolder folder("tr-wholefile");
    // A file cannot be renamed over a folder. The inner folder shows afterwards that the contents
    // were left alone.
    fs::create_directories(folder.path / "taken" / "inside");
    std::string error;
    EXPECT_FALSE(WholeFile::Write(folder.path / "taken", "bytes", error));
    EXPECT_TRUE(fs::is_directory(folder.path / "taken" / "inside"));
    EXPECT_FALSE(fs::exists(folder.path / "taken.part"));
}

TEST(WholeFile, ReadsThatCannotGiveTheWholeFileGiveNothing) {
    test::TempFolder folder("tr-wholefile");
    Put(folder.path / "ten", "0123456789");
    fs::create_directory(folder.path / "folder");

    struct Case {
        fs::path path;
        std::size_t maxBytes;
        Status status;
        const char* error;  // part of the reason
    };
    // Ten bytes pass a limit of 10 and fail a limit of 9, where the size is known and can be
    // reported. For the device the message can only say that there are more than 50.
    const std::vector<Case> cases = {
        {folder.path / "ten", 10, Status::Ok, ""},
        {folder.path / "ten", 9, Status::TooLarge, "10 bytes, more than the 9 allowed"},
        {folder.path / "absent", 10, Status::Missing, "No such file"},
        {folder.path / "folder", 10, Status::Failed, "is a folder"},
        // A device has no size ahead and never ends; the read stops at the limit.
        {"/dev/zero", 50, Status::TooLarge, "more than 50 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        std::string bytes = "stale";
        std::string error;
        EXPECT_EQ(WholeFile::Read(c.path, c.maxBytes, bytes, error), c.status);
        // An empty expected text is found at position 0, so the Ok row accepts any message.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // The stale text must be gone after a failure too, so a caller cannot take old bytes for
        // the file's.
        EXPECT_EQ(bytes, c.status == Status::Ok ? "0123456789" : "");
    }
}

TEST(WholeFile, DataFilesStayInsideTheDataFolder) {
    test::TempFolder folder("tr-wholefile");
    // The data folder is shared by the whole process, so it is put back at the end for later
    // tests.
    const fs::path previous = DataPaths::DataDir();
    // The data folder is one level below the temporary one, so that "../outside.txt" names a real
    // file that could be reached.
    ASSERT_TRUE(DataPaths::SetDataDir(folder.path / "data"));
    std::string error;
    ASSERT_TRUE(WholeFile::WriteDataFile("IAS_1a.png", "picture", error)) << error;
    EXPECT_EQ(Contents(folder.path / "data" / "IAS_1a.png"), "picture");
    std::string bytes;
    EXPECT_EQ(WholeFile::ReadDataFile("IAS_1a.png", 100, bytes, error), Status::Ok);
    EXPECT_EQ(bytes, "picture");
    EXPECT_EQ(WholeFile::ReadDataFile("absent.png", 100, bytes, error), Status::Missing);

    // Names from stored data that point elsewhere are refused, reading and writing.
    Put(folder.path / "outside.txt", "secret");
    // "sub/file" would stay inside the folder but is refused as well: a name must be a single
    // plain file name. Reading gives Failed and not Missing, so a refused name can be told from an
    // absent file.
    for (const char* name : {"../outside.txt", "", "..", "sub/file"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(WholeFile::WriteDataFile(name, "overwritten", error));
        bytes = "stale";
        EXPECT_EQ(WholeFile::ReadDataFile(name, 100, bytes, error), Status::Failed);
        EXPECT_TRUE(bytes.empty());
    }
    EXPECT_EQ(Contents(folder.path / "outside.txt"), "secret");
    DataPaths::SetDataDir(previous);
}

}  // namespace
}  // namespace tr
