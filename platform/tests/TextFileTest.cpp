/*
 * Tests the text file writers. SaveLinesCp1251 turns UTF-8 lines into Windows-1251 bytes with CR
 * LF after each line, and SaveFileReplacing writes bytes as given. Each test works in the
 * temporary folder of the TempDirTest fixture, using dir_, PathOf, ReadBytes and WriteBytes.
 * Entries then checks that only the intended files remain, so a leftover temporary file fails the
 * test. SaveError and SaveFileError turn a thrown QuelbaError into its text, so success and
 * failure compare as one string. The umask, file size limit and SIGXFSZ handling are set back
 * after use, while the user id and a fixed size limit are changed only in a forked child.
 */
#include "platform/TextFile.h"
#include "testsupport/CoreTest.h"

#include "platform/Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Adds a folder listing and an error-to-text wrapper to TempDirTest.
class TextFileTest : public quelba_test::TempDirTest {
protected:
    // Names of everything in the folder, to show that no temporary file is left behind.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Returns "" when the save succeeds. Exceptions other than QuelbaError propagate and fail the
    // test.
    static std::string SaveError(const std::string& fileName, const std::vector<std::string>& lines) {
        try {
            SaveLinesCp1251(fileName, lines);
        } catch (const QuelbaError& e) {
            return e.what();
        }
        return "";
    }

};

TEST_F(TextFileTest, WritesWindows1251BytesWithCrLfAfterEveryLine) {
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::string expected;
        const char* why;
    } cases[] = {
        {"log header",
         {"", "  Порядок фильтра - 4", "A:  1,000000", " "},
         "\r\n  \xCF\xEE\xF0\xFF\xE4\xEE\xEA \xF4\xE8\xEB\xFC\xF2\xF0\xE0 - 4\r\nA:  1,000000\r\n \r\n",
         "Cyrillic in Windows-1251, CR LF after the last line too"},
        {"capital ef", {"Ф"}, "\xD4\r\n", "one byte per letter, no byte-order mark"},
        {"letters outside the main block", {"Ёё №"}, "\xA8\xB8 \xB9\r\n", "yo and the numero sign"},
        {"empty first line only", {""}, "\r\n", "the log of a run with no design"},
        {"no lines", {}, "", "nothing at all"},
    };
    // Every case writes the same file, and a short case follows longer ones. The exact byte
    // comparison therefore shows each save replaces the whole earlier content instead of
    // overwriting its start.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.why);
        SaveLinesCp1251(PathOf("out.txt"), c.lines);
        EXPECT_EQ(ReadBytes(PathOf("out.txt")), c.expected);
    }
    // After five saves to one name, only that name is in the folder.
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"});
}

TEST_F(TextFileTest, WritesAQuestionMarkForEachCharacterWithoutAWindows1251Byte) {
    const struct {
        const char* name;
        std::string line;
        std::string expected;
        const char* why;
    } cases[] = {
        {"accented latin", "caf\xC3\xA9!", "caf?!", "U+00E9 has no Windows-1251 byte"},
        {"chinese", "a\xE4\xB8\xAD!", "a?!", "three-byte character, one mark"},
        {"emoji", "\xF0\x9F\x98\x80\xD0\xA4", "?\xD4", "four-byte character, then a letter still converted"},
        {"stray byte", "x\xFFy", "x?y", "not UTF-8 at all"},
        {"cut sequence", "x\xE4\xB8y", "x?y", "a lead byte without all its continuation bytes"},
        {"cut at end", "x\xD0", "x?", "sequence cut by the end of the line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.why);
        // The line "ok" after each case shows that conversion recovers after a bad sequence and
        // that both line ends are still written.
        SaveLinesCp1251(PathOf("out.txt"), {c.line, "ok"});
        EXPECT_EQ(ReadBytes(PathOf("out.txt")), c.expected + "\r\nok\r\n");
    }
}

TEST_F(TextFileTest, ReplacesAnEarlierFileWithOrdinaryPermissions) {
    WriteBytes(PathOf("out.txt"), std::string(1000, 'x'));
    // With umask 022, a new file's 0666 becomes 0644, which is the mode checked below. The old
    // mask is put back straight after the save.
    const mode_t oldMask = umask(022);
    SaveLinesCp1251(PathOf("out.txt"), {"1"});
    umask(oldMask);

    EXPECT_EQ(ReadBytes(PathOf("out.txt")), "1\r\n");
    struct stat st {};
    ASSERT_EQ(stat(PathOf("out.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "not the private mode of a temporary file";
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"});
}

TEST_F(TextFileTest, ReportsTheGivenNameWhenTheFileCannotBeCreated) {
    // Relative names below then resolve inside dir_. The expected errors quote the name exactly as
    // given, not a full path.
    fs::current_path(dir_);
    // A folder with the target's name makes creating the file fail.
    fs::create_directory("out.txt");
    fs::create_directory("gone");

    EXPECT_EQ(SaveError("out.txt", {"", "A:  1"}), "Cannot create file out.txt");
    EXPECT_TRUE(fs::is_directory("out.txt"));
    EXPECT_EQ(fs::directory_iterator("out.txt"), fs::directory_iterator()) << "nothing put inside it";

    // The folder "missing" is never created, so the path cannot be opened.
    EXPECT_EQ(SaveError("missing/out.txt", {""}), "Cannot create file missing/out.txt");

    // A working directory that was removed while the program ran.
    fs::current_path("gone");
    // Removes the current working directory through its absolute path, so the relative name in the
    // next save has nowhere to go.
    fs::remove(dir_ / "gone");
    EXPECT_EQ(SaveError("out.txt", {""}), "Cannot create file out.txt");

    // Only the folder named out.txt is left, since gone was removed.
    std::vector<std::string> entries = Entries();
    EXPECT_EQ(entries, std::vector<std::string>{"out.txt"}) << "no temporary file left behind";
}

TEST_F(TextFileTest, AFailedWriteLeavesTheEarlierFileUnchanged) {
    const std::string earlier = "\r\nearlier log\r\n";
    WriteBytes(PathOf("out.txt"), earlier);

    // A file size limit makes write() fail with EFBIG even for root; SIGXFSZ would end the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered, to 64 bytes, below the 1000-byte line. Because the hard
    // limit is unchanged, setting the old limit back afterwards is allowed.
    rlimit oldLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit small = oldLimit;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = SaveError(PathOf("out.txt"), {std::string(1000, 'a')});
    // The limit and handler are put back before the checks below.
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);

    // Unlike SaveFileReplacing, this message carries neither the file name nor the system's
    // reason.
    EXPECT_EQ(error, "Stream write error");
    EXPECT_EQ(ReadBytes(PathOf("out.txt")), earlier);
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"}) << "no temporary file left behind";
}

} // namespace

namespace {

TEST_F(TextFileTest, SaveFileReplacingWritesTheBytesAsGivenOverAnEarlierFile) {
    using namespace std::string_literals;
    WriteBytes(PathOf("sos.txt"), "earlier");
    // The s suffix keeps the embedded NUL, which a plain C string would cut short.
    SaveFileReplacing(PathOf("sos.txt"), "1 2 3\n\r\x00\xff"s);
    EXPECT_EQ(ReadBytes(PathOf("sos.txt")), "1 2 3\n\r\x00\xff"s);
    EXPECT_EQ(Entries(), std::vector<std::string>{"sos.txt"});
}

TEST_F(TextFileTest, SaveFileReplacingNamesTheSystemsReasonAndKeepsTheEarlierEntry) {
    const struct {
        const char* name;
        std::string target;
        std::string expected; // the system's texts for ENOENT and EISDIR
    } cases[] = {
        {"missing folder", "no-such-folder/x.txt",
         "Cannot create file " + PathOf("no-such-folder/x.txt") + ": No such file or directory"},
        {"a folder in the way", "taken", "Cannot create file " + PathOf("taken") + ": Is a directory"},
    };
    // Makes the second case hit a directory where the file should go.
    fs::create_directory(PathOf("taken"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            SaveFileReplacing(PathOf(c.target), "text");
            ADD_FAILURE() << "no error";
        } catch (const QuelbaError& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
    // The failed saves must leave the directory in place and create nothing beside it.
    EXPECT_TRUE(fs::is_directory(PathOf("taken")));
    EXPECT_EQ(Entries(), std::vector<std::string>{"taken"});
}

} // namespace

namespace {

// Same as SaveError, for SaveFileReplacing: "" on success, otherwise the error's text.
std::string SaveFileError(const std::string& fileName, const std::string& bytes) {
    try {
        SaveFileReplacing(fileName, bytes);
    } catch (const QuelbaError& e) {
        return e.what();
    }
    return "";
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    // 07777 keeps the setuid, setgid and sticky bits as well as the permissions. It returns 0 when
    // stat fails, which the rows also use to mean that no file existed before.
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Through a link, the file it names is written and the link stays a link; an existing file keeps
// its mode (a private file stays private, a script stays executable); a device is written, never
// replaced by a regular file.
TEST_F(TextFileTest, SaveFileReplacingWritesThroughLinksKeepsModesAndWritesDevicesDirectly) {
    WriteBytes(PathOf("target.txt"), "earlier");
    fs::create_symlink("target.txt", PathOf("link"));
    fs::create_directory(PathOf("sub"));
    // "../link" resolves relative to sub, so chain leads through link to target.txt.
    fs::create_symlink("../link", PathOf("sub/chain"));
    fs::create_symlink("missing.txt", PathOf("dangling"));
    const struct {
        const char* name;
        std::string target;
        mode_t mode; // 0: a new file, 0666 less the umask
        std::string written;
    } rows[] = {
        {"link", "link", 0, "target.txt"},
        {"link to a link, relative to its folder", "sub/chain", 0, "target.txt"},
        {"link to a missing file", "dangling", 0, "missing.txt"},
        {"private file", "private.txt", 0600, "private.txt"},
        {"executable", "run.sh", 0755, "run.sh"},
        {"read-only file in a writable folder", "frozen.txt", 0444, "frozen.txt"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Rows with a mode first get an existing file carrying that mode. The save must then keep
        // the mode.
        if (r.mode != 0) {
            WriteBytes(PathOf(r.target), "earlier");
            ASSERT_EQ(chmod(PathOf(r.target).c_str(), r.mode), 0);
        }
        // For link rows, this is the mode of the file the links lead to. It is 0 for missing.txt,
        // which does not exist yet.
        const mode_t before = r.mode != 0 ? r.mode : ModeOf(PathOf(r.written));
        // Each row writes its own name as the content, so the file read back shows which row last
        // wrote it.
        EXPECT_EQ(SaveFileError(PathOf(r.target), r.name), "");
        EXPECT_EQ(ReadBytes(PathOf(r.written)), r.name);
        // The file created through the dangling link is new, so its mode follows the umask and is
        // not checked.
        if (r.mode != 0 || r.written == "target.txt") {
            EXPECT_EQ(ModeOf(PathOf(r.written)), before);
        }
    }
    EXPECT_TRUE(fs::is_symlink(PathOf("link")));
    EXPECT_TRUE(fs::is_symlink(PathOf("sub/chain")));
    EXPECT_TRUE(fs::is_symlink(PathOf("dangling")));
    // Searches sub too. Any name containing ".tmp-" counts as a leftover temporary file.
    for (const auto& entry : fs::recursive_directory_iterator(dir_))
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();

    // A link naming itself cannot be resolved, and the save reports it as a failure to create the
    // file.
    fs::create_symlink(PathOf("loop"), PathOf("loop"));
    EXPECT_EQ(SaveFileError(PathOf("loop"), "x"),
              "Cannot create file " + PathOf("loop") + ": Too many levels of symbolic links");

    // /dev/null takes the bytes, and /dev/full fails the write with ENOSPC. Both must still be
    // character devices afterwards, not regular files put in their place.
    EXPECT_EQ(SaveFileError("/dev/null", "gone"), "");
    EXPECT_EQ(SaveFileError("/dev/full", "full"), "Cannot write file /dev/full: No space left on device");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// A write that fails half-way leaves the earlier file whole, whether it was being replaced or, for
// a file whose folder takes no new file, written in place. A file size limit makes write() fail with
// EFBIG (SIGXFSZ ignored); it is set in a child process so that the test's own files are not limited.
TEST_F(TextFileTest, SaveFileReplacingNeverLeavesAHalfWrittenFile) {
    WriteBytes(PathOf("replaced.txt"), "earlier");
    fs::create_directory(PathOf("closed"));
    WriteBytes(PathOf("closed/in-place.txt"), "earlier");
    // 0666 lets the child still open the file for writing after it may have changed user.
    ASSERT_EQ(chmod(PathOf("closed/in-place.txt").c_str(), 0666), 0);
    // Read before the fork, since the child may give up root before it needs to know.
    const bool root = geteuid() == 0;
    // The size limit and the user change stay in the child. The child reports its result only
    // through its exit code.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limits are both 64, so nothing in the child can raise them again.
        const rlimit small{64, 64};
        if (setrlimit(RLIMIT_FSIZE, &small) != 0)
            _exit(11);
        const std::string big(1000, 'x');
        if (SaveFileError(PathOf("replaced.txt"), big) != "Cannot write file " + PathOf("replaced.txt") + ": File too large" ||
            ReadBytes(PathOf("replaced.txt")) != "earlier")
            _exit(12);
        // A folder that takes no new file holds only for a user who is not root.
        if (root && (chmod(dir_.c_str(), 0755) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(10);
        // With 0555, no new entry can be made in closed, so the save must write the existing 0666
        // file in place.
        chmod(PathOf("closed").c_str(), 0555);
        if (SaveFileError(PathOf("closed/in-place.txt"), big) !=
                "Cannot write file " + PathOf("closed/in-place.txt") + ": File too large" ||
            ReadBytes(PathOf("closed/in-place.txt")) != "earlier")
            _exit(13);
        // A small write after the failed one must succeed, showing the in-place file is still
        // usable. _exit ends the child without running the test framework's exit handling.
        _exit(SaveFileError(PathOf("closed/in-place.txt"), "fits") == "" ? 0 : 14);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // Code 10 means the child could not become another user, so the folder would not refuse new
    // files and the case cannot be tested.
    if (WEXITSTATUS(status) == 10)
        GTEST_SKIP() << "cannot become another user to test a folder that takes no new file";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "12: replaced, 13: in place, 14: the write after";
    // The parent sees the child's last, successful write.
    EXPECT_EQ(ReadBytes(PathOf("closed/in-place.txt")), "fits");
    std::vector<std::string> entries = Entries();
    // Sorted because directory_iterator gives no fixed order.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"closed", "replaced.txt"})) << "no temporary file left behind";
    // Gives the folder back its write permission after the test.
    chmod(PathOf("closed").c_str(), 0755);
}

} // namespace
