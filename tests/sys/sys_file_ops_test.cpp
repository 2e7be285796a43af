// File helpers and the atomic replacement of written files.
#include <cstdint>
#include <string>
#include <sys/resource.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sys/sys.h"
#include "tests/sys/sys_test_support.h"

using systest::ReadText;
using systest::RunUnprivileged;
using systest::ScratchDir;
using systest::WriteText;
namespace fs = std::filesystem;

namespace {

// Writes 260 equal numbers in the ten-line layout, 2860 bytes in all. It hands back the status and
// asserts nothing, so that callers can also use it where a failure is expected. The fill value
// shows afterwards which write a file came from.
int WriteSettings(const std::string &path, uint32_t fill)
{
    std::vector<uint32_t> values(260, fill);
    return ArrayToFile(path.c_str(), values.data(), kSysDataUInt, 260, 10, kSysGroupsTogether,
                       kSysGroupsAsLines, kSysSepBlank, 10, kSysAscii);
}

// Gives an empty text on success and the message otherwise, so results can be joined with + and
// every failed check still shows.
std::string Check(bool ok, const std::string &what) { return ok ? "" : what + "; "; }

TEST(AtomicWrite, ReadOnlyFolderReturnsErrorAndKeepsTheOldFile)
{
    ScratchDir dir;
    const std::string folder = dir / "ro";
    fs::create_directories(folder);
    const std::string path = folder + "/car.zorv_par";
    WriteText(path, "old settings\n");
    // Anyone may write to the file itself, so a refusal can only come from the folder, where the
    // replacement has to be created.
    chmod(path.c_str(), 0666);
    // This has to follow the writing of the old file, which needs a writable folder.
    systest::MakeReadOnlyDir(folder);
    // Permission bits do not stop root, so the check would prove nothing if it ran with root's
    // rights.
    RunUnprivileged([&] {
        int status = WriteSettings(path, 1);
        return Check(status == kSysErrAccess, "status " + std::to_string(status)) +
               Check(ReadText(path) == "old settings\n", "old content lost");
    });
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

TEST(AtomicWrite, ReadOnlyFileInWritableFolderIsRefused)
{
    ScratchDir dir;
    const std::string folder = dir / "rw";
    systest::MakeUserDir(folder);
    const std::string path = folder + "/language.ini";
    WriteText(path, "\x01");
    // Replacing a file by a rename needs write permission on the folder only, and the system would
    // allow it here. The writer therefore has to look at the permissions of the target itself.
    chmod(path.c_str(), 0444);
    RunUnprivileged([&] {
        unsigned char code = 2;
        int status = ArrayToFile(path.c_str(), &code, kSysDataUChar, 1, 1, 0, 0, 0, 0, kSysBinary);
        return Check(status == kSysErrAccess, "status " + std::to_string(status)) +
               Check(ReadText(path) == "\x01", "read-only file replaced");
    });
}

TEST(AtomicWrite, FailedWriteLeavesTheOldFileWholeAndNoTemporaryFile)
{
    ScratchDir dir;
    const std::string path = dir / "car.zorv_par";
    // The old file is filled with 7 and the new one with 8, so even a partial replacement would
    // change the text compared below.
    ASSERT_EQ(WriteSettings(path, 7), kSysOk);
    const std::string before = ReadText(path);
    // The child may write at most 100 bytes into any file: the new content
    // (about 2.8 kB) fails half way, as on a full disk.
    systest::RunInChild([&] {
        // Must come before the write: by default, exceeding the limit raises SIGXFSZ, which ends
        // the process. With the signal ignored, the write fails with an error that can be returned
        // as kSysErrIo.
        IgnoreFileSizeSignal();
        struct rlimit limit = {100, 100};
        // The limit holds for the whole process and also lowers the hard limit, which an ordinary
        // process cannot raise again, so it is set in the child only.
        setrlimit(RLIMIT_FSIZE, &limit);
        int status = WriteSettings(path, 8);
        return Check(status == kSysErrIo, "status " + std::to_string(status));
    }, false);
    EXPECT_EQ(ReadText(path), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(AtomicWrite, ReplacementKeepsPermissionsAndFollowsSymbolicLinks)
{
    ScratchDir dir;
    const std::string path = dir / "car.zorv_par";
    WriteText(path, "old");
    chmod(path.c_str(), 0640);
    ASSERT_EQ(WriteSettings(path, 3), kSysOk);
    // A replacement is a new file with a mode of its own, so the 0640 of the old one has to be
    // carried over.
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));

    const std::string link = dir / "link.zorv_par";
    fs::create_symlink(path, link);
    // Renaming onto the link's own name would turn the link into a plain file and leave the 3s in
    // the target. The link must survive and the target must hold the new numbers.
    ASSERT_EQ(WriteSettings(link, 4), kSysOk);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadText(path).substr(0, 10), "         4");
}

TEST(FileOps, CopyReplacesTheTargetWithTheSourceBytes)
{
    ScratchDir dir;
    std::string content(200000, '\0');
    // The period of 251 fits no power-of-two block size, so a lost or repeated block would shift
    // the pattern and show.
    for (size_t i = 0; i < content.size(); i++) content[i] = static_cast<char>(i % 251);
    WriteText(dir / "firmware.zorv-men", content);
    WriteText(dir / "zorv-gas.hex", "stale");
    EXPECT_EQ(CopyFile((dir / "firmware.zorv-men").c_str(), (dir / "zorv-gas.hex").c_str()), kSysOk);
    EXPECT_EQ(ReadText(dir / "zorv-gas.hex"), content);
    // A failed copy must not empty the target, so the source has to be opened and checked first.
    EXPECT_EQ(CopyFile((dir / "absent").c_str(), (dir / "zorv-gas.hex").c_str()), kSysErrNotFound);
    EXPECT_EQ(CopyFile(dir.path().c_str(), (dir / "x").c_str()), kSysErrNotRegular);
    EXPECT_EQ(ReadText(dir / "zorv-gas.hex"), content);
}

TEST(FileOps, RenameNeverReplacesAnExistingFile)
{
    ScratchDir dir;
    WriteText(dir / "tervane.exe", "stray");
    WriteText(dir / "tervane.ini", "flasher");
    // The system's plain rename silently replaces an existing target. Here it must be refused,
    // with both files left as they were.
    EXPECT_EQ(RenameFile((dir / "tervane.exe").c_str(), (dir / "tervane.ini").c_str()), kSysErrExists);
    EXPECT_EQ(ReadText(dir / "tervane.ini"), "flasher");
    EXPECT_EQ(ReadText(dir / "tervane.exe"), "stray");

    // Once the stray file is deleted, the same rename in the other direction finds its target name
    // free and succeeds.
    EXPECT_EQ(DeleteFile((dir / "tervane.exe").c_str()), kSysOk);
    EXPECT_EQ(RenameFile((dir / "tervane.ini").c_str(), (dir / "tervane.exe").c_str()), kSysOk);
    EXPECT_EQ(ReadText(dir / "tervane.exe"), "flasher");
    EXPECT_FALSE(fs::exists(dir / "tervane.ini"));
    EXPECT_EQ(RenameFile((dir / "tervane.ini").c_str(), (dir / "x").c_str()), kSysErrNotFound);
}

TEST(FileOps, DeleteAndSizeReportMissingFilesAndFolders)
{
    ScratchDir dir;
    WriteText(dir / "a", "12345");
    long size = -1;
    EXPECT_EQ(GetFileSize((dir / "a").c_str(), &size), kSysOk);
    EXPECT_EQ(size, 5);
    // Set back to -1 so that the check after the three failures shows that none of them stored a
    // size.
    size = -1;
    EXPECT_EQ(GetFileSize((dir / "b").c_str(), &size), kSysErrNotFound);
    EXPECT_EQ(GetFileSize(dir.path().c_str(), &size), kSysErrNotRegular);
    EXPECT_EQ(GetFileSize((dir / "a").c_str(), nullptr), kSysErrBadArgument);
    EXPECT_EQ(size, -1);

    EXPECT_EQ(DeleteFile((dir / "a").c_str()), kSysOk);
    EXPECT_EQ(DeleteFile((dir / "a").c_str()), kSysErrNotFound);
    EXPECT_EQ(DeleteFile(dir.path().c_str()), kSysErrNotRegular);
    EXPECT_EQ(DeleteFile(nullptr), kSysErrBadArgument);
}

}  // namespace
