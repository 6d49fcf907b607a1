#include "core/WholeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace {

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

struct stat StatOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info;
}

ssize_t FullDiskWrite(int, const void*, std::size_t)
{
    errno = ENOSPC;
    return -1;
}
// Takes three bytes at a time, and nothing of the last three.
ssize_t ShortWrite(int fd, const void* data, std::size_t n)
{
    return n > 3 ? ::write(fd, data, 3) : 0;
}
int FailingClose(int fd)
{
    ::close(fd);
    errno = EIO;
    return -1;
}
int FailingRename(const char*, const char*)
{
    errno = EXDEV;
    return -1;
}
int FailingSync(int)
{
    errno = EIO;
    return -1;
}

// The calls in the order they were made, the syncs told apart by what they sync.
std::vector<std::string> calls;
ssize_t LoggedWrite(int fd, const void* data, std::size_t n)
{
    calls.push_back("write");
    return ::write(fd, data, n);
}
int LoggedClose(int fd)
{
    calls.push_back("close");
    return ::close(fd);
}
int LoggedRename(const char* from, const char* to)
{
    calls.push_back("rename");
    return ::rename(from, to);
}
int LoggedSync(int fd)
{
    struct stat info {};
    fstat(fd, &info);
    calls.push_back(S_ISDIR(info.st_mode) ? "sync folder" : "sync file");
    return ::fsync(fd);
}
int LoggedLink(const char* from, const char* to)
{
    calls.push_back("link");
    return ::link(from, to);
}

// The calls replaced for one test.
class WholeFileFault : public ::testing::Test {
protected:
    ~WholeFileFault() override { SetWholeFileCalls(nullptr); }
    dmxtest::TempFolder temp;
};

struct FaultCase {
    const char* label;
    WholeFileCalls calls;
    const char* reason;
};

TEST_F(WholeFileFault, AFailedWriteCloseOrRenameKeepsTheOldFileWholeAndLeavesNoNewFile)
{
    const FaultCase cases[] = {
        {"full disk", {FullDiskWrite, ::close, ::rename, ::fsync, ::link}, "No space left on device"},
        {"short write", {ShortWrite, ::close, ::rename, ::fsync, ::link}, "No space left on device"},
        {"close", {::write, FailingClose, ::rename, ::fsync, ::link}, "Input/output error"},
        {"rename", {::write, ::close, FailingRename, ::fsync, ::link}, "Invalid cross-device link"},
        {"sync", {::write, ::close, ::rename, FailingSync, ::link}, "Input/output error"},
    };
    const std::string path = temp.file("library.idx");
    ASSERT_TRUE(dmxtest::WriteFileText(path, "Demo Red\nFrame Style\n"));
    const ino_t inode = StatOf(path).st_ino;
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.label);
        SetWholeFileCalls(&c.calls);
        std::string error;
        EXPECT_EQ(WriteFileWhole(path.c_str(), std::string("Demo Red\n"), &error), WholeFileResult::Failed);
        EXPECT_EQ(error, "Unable to write " + path + ": " + c.reason);
        EXPECT_EQ(dmxtest::ReadFileText(path), "Demo Red\nFrame Style\n");
        EXPECT_EQ(StatOf(path).st_ino, inode);
        EXPECT_EQ(Names(temp.path()), std::vector<std::string>{"library.idx"}) << "no new file is left";
    }
    // Without a file before, a failure leaves none.
    SetWholeFileCalls(&cases[0].calls);
    EXPECT_EQ(WriteFileWhole(temp.file("new.qrm").c_str(), std::string("x")), WholeFileResult::Failed);
    EXPECT_EQ(Names(temp.path()), std::vector<std::string>{"library.idx"});
}

// The new file's bytes are on the disk before it takes the name, and the folder's new entry
// after: a power cut leaves the old file or the new one, never an empty one.
TEST_F(WholeFileFault, TheNewFileIsSyncedBeforeItTakesTheNameAndTheFolderAfter)
{
    const WholeFileCalls logged = {LoggedWrite, LoggedClose, LoggedRename, LoggedSync, LoggedLink};
    SetWholeFileCalls(&logged);
    const std::string path = temp.file("Light 1.qrl");
    ASSERT_TRUE(dmxtest::WriteFileText(path, "old"));
    calls.clear();
    EXPECT_EQ(WriteFileWhole(path.c_str(), std::string("new")), WholeFileResult::Written);
    EXPECT_EQ(calls, (std::vector<std::string>{"write", "sync file", "close", "rename", "sync folder"}));
    calls.clear();
    EXPECT_EQ(WriteNewFileWhole(temp.file("Light 1.1.qrl").c_str(), std::string("new")), WholeFileResult::Written);
    EXPECT_EQ(calls, (std::vector<std::string>{"write", "sync file", "close", "link", "sync folder"}));
    EXPECT_EQ(dmxtest::ReadFileText(path), "new");
    EXPECT_EQ(dmxtest::ReadFileText(temp.file("Light 1.1.qrl")), "new");
}

// A folder that cannot be synced once the file has its name does not undo the write: the file
// holds the bytes under its name, and the write says so (a new file's writer would otherwise
// take yet another name for it).
int FailingFolderSync(int fd)
{
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

TEST_F(WholeFileFault, AFolderThatCannotBeSyncedAfterTheNameIsGivenDoesNotFailTheWrite)
{
    const WholeFileCalls calls = {::write, ::close, ::rename, FailingFolderSync, ::link};
    SetWholeFileCalls(&calls);
    const std::string old = temp.file("_Light Swatches.idx"), made = temp.file("Light 1.1.qrl");
    ASSERT_TRUE(dmxtest::WriteFileText(old, "Light 1\n"));
    std::string error;
    EXPECT_EQ(WriteFileWhole(old.c_str(), std::string("Light 1\nLight 1.1\n"), &error), WholeFileResult::Written)
        << error;
    EXPECT_EQ(WriteNewFileWhole(made.c_str(), std::string("light"), &error), WholeFileResult::Written) << error;
    EXPECT_EQ(dmxtest::ReadFileText(old), "Light 1\nLight 1.1\n");
    EXPECT_EQ(dmxtest::ReadFileText(made), "light");
    std::vector<std::string> names = Names(temp.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Light 1.1.qrl", "_Light Swatches.idx"}));
}

// A new file never takes a name a file has, even one made after the write began.
TEST(WholeFile, ANewFileTakesOnlyAFreeName)
{
    dmxtest::TempFolder temp;
    const std::string path = temp.file("Light 1.4.qrl");
    std::string error;
    EXPECT_EQ(WriteNewFileWhole(path.c_str(), std::string("white"), &error), WholeFileResult::Written) << error;
    EXPECT_EQ(WriteNewFileWhole(path.c_str(), std::string("green"), &error), WholeFileResult::Taken);
    EXPECT_EQ(dmxtest::ReadFileText(path), "white");
    EXPECT_EQ(Names(temp.path()), std::vector<std::string>{"Light 1.4.qrl"}) << "no new file is left";
    EXPECT_EQ(WriteNewFileWhole(temp.file("gone/x.qrl").c_str(), std::string("x"), &error),
              WholeFileResult::Failed);
    EXPECT_EQ(error, "Unable to write " + temp.file("gone/x.qrl") + ": No such file or directory");
}

// A file whose mode forbids writing is left alone (the folder would let a rename replace it);
// the superuser writes anything.
TEST(WholeFile, AWriteProtectedFileIsKeptUnlessTheSuperuserWrites)
{
    dmxtest::TempFolder temp;
    const std::string path = temp.file("_Light Swatches.idx");
    ASSERT_TRUE(dmxtest::WriteFileText(path, "Light 1\n"));
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    std::string error;
    const WholeFileResult result = WriteFileWhole(path.c_str(), std::string("Light 1\nLight 1.1\n"), &error);
    if (geteuid() == 0) {
        EXPECT_EQ(result, WholeFileResult::Written);
        EXPECT_EQ(dmxtest::ReadFileText(path), "Light 1\nLight 1.1\n");
    } else {
        EXPECT_EQ(result, WholeFileResult::Failed);
        EXPECT_EQ(error, "Unable to write " + path + ": Permission denied");
        EXPECT_EQ(dmxtest::ReadFileText(path), "Light 1\n");
    }
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0444u);
    EXPECT_EQ(Names(temp.path()), std::vector<std::string>{"_Light Swatches.idx"});
}

// While a process holds a folder's lock, another process cannot take it; once it is let go, it can.
TEST(WholeFile, AFolderLockHoldsOffOtherProcesses)
{
    dmxtest::TempFolder temp;
    // The exit status of a process that tries to take the lock without waiting: 0 taken, 1 held.
    auto tryFromAnotherProcess = [&]() {
        const pid_t child = fork();
        if (child == 0) {
            const int fd = ::open(temp.path().c_str(), O_RDONLY | O_DIRECTORY);
            _exit(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno == EWOULDBLOCK ? 1 : 2);
        }
        int status = -1;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    {
        FolderLock lock(temp.path().c_str());
        EXPECT_EQ(tryFromAnotherProcess(), 1);
    }
    EXPECT_EQ(tryFromAnotherProcess(), 0);
}

TEST(WholeFile, AnUnchangedWriteLeavesTheFileAndAChangedOneReplacesIt)
{
    dmxtest::TempFolder temp;
    const std::string path = temp.file("Demo Red.qrm");
    ASSERT_TRUE(dmxtest::WriteFileText(path, "begin MaterialX\n"));
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    // An old time, so that a rewrite would show.
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    const struct stat before = StatOf(path);

    EXPECT_EQ(WriteFileWhole(path.c_str(), std::string("begin MaterialX\n")), WholeFileResult::Unchanged);
    struct stat after = StatOf(path);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtime, before.st_mtime);

    // Same size, other bytes; then longer; then empty.  Each is a new file (made while the
    // one it replaces is still there).
    ino_t previous = before.st_ino;
    for (const std::string& bytes : {std::string("begin ObjectXS\n\n"), std::string(100000, 'z'), std::string()}) {
        EXPECT_EQ(WriteFileWhole(path.c_str(), bytes), WholeFileResult::Written);
        EXPECT_EQ(dmxtest::ReadFileText(path), bytes);
        after = StatOf(path);
        EXPECT_NE(after.st_ino, previous);
        previous = after.st_ino;
        EXPECT_EQ(after.st_mode & 07777, 0640u) << "the old file's permissions stay";
    }
    EXPECT_EQ(Names(temp.path()), std::vector<std::string>{"Demo Red.qrm"});

    // A new file gets what the umask allows.
    const mode_t mask = umask(027);
    EXPECT_EQ(WriteFileWhole(temp.file("new.qrl").c_str(), std::string("light")), WholeFileResult::Written);
    umask(mask);
    EXPECT_EQ(StatOf(temp.file("new.qrl")).st_mode & 07777, 0640u);

    // A link is followed: the file it names is replaced, the link stays.
    ASSERT_EQ(symlink("Demo Red.qrm", temp.file("link.qrm").c_str()), 0);
    EXPECT_EQ(WriteFileWhole(temp.file("link.qrm").c_str(), std::string("through")), WholeFileResult::Written);
    EXPECT_EQ(dmxtest::ReadFileText(path), "through");
    struct stat link {};
    ASSERT_EQ(lstat(temp.file("link.qrm").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
}

TEST(WholeFile, AFolderOrAMissingFolderIsAnErrorNamingThePath)
{
    dmxtest::TempFolder temp;
    std::string error;
    EXPECT_EQ(WriteFileWhole(temp.path().c_str(), std::string("x"), &error), WholeFileResult::Failed);
    EXPECT_EQ(error, "Unable to write " + temp.path() + ": Is a directory");
    const std::string lost = temp.file("gone/file.qrp");
    EXPECT_EQ(WriteFileWhole(lost.c_str(), std::string("x"), &error), WholeFileResult::Failed);
    EXPECT_EQ(error, "Unable to write " + lost + ": No such file or directory");
    EXPECT_EQ(WriteFileWhole("", std::string("x"), &error), WholeFileResult::Failed);
}

TEST(WholeFile, AStreamedFileIsCollectedAndWrittenOnCommit)
{
    dmxtest::TempFolder temp;
    const std::string path = temp.file("project.qrp");
    ASSERT_TRUE(dmxtest::WriteFileText(path, "old"));
    WholeFile file(FilePath(path.c_str()));
    ASSERT_EQ(file.openWrite(), 0);
    EXPECT_EQ(file.write("header ????\n", 12), 12);
    ASSERT_EQ(file.markBase(), 0);
    EXPECT_EQ(file.write("body\n", 5), 5);
    // A size patched in place after the body.
    ASSERT_EQ(file.seek(-5), 0);
    EXPECT_EQ(file.tell(), 7);
    EXPECT_EQ(file.write("0005", 4), 4);
    EXPECT_EQ(dmxtest::ReadFileText(path), "old") << "nothing is written before the commit";
    file.close();
    EXPECT_STREQ(file.pathText(), path.c_str());
    EXPECT_EQ(file.commit(), 0);
    EXPECT_EQ(dmxtest::ReadFileText(path), "header 0005\nbody\n");

    WholeFile lost(FilePath(temp.file("gone/x").c_str()));
    ASSERT_EQ(lost.openWrite(), 0);
    EXPECT_EQ(lost.commit(), -1);
    EXPECT_NE(lost.error().find("gone/x: No such file or directory"), std::string::npos) << lost.error();
}

}  // namespace
