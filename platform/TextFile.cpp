#include "platform/TextFile.h"

#include "platform/Error.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Cp1251Encoder {
public:
    Cp1251Encoder() : cd_(iconv_open("CP1251", "UTF-8")) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw QuelbaError(Msg::NotWindows1251);
    }
    ~Cp1251Encoder() { iconv_close(cd_); }
    Cp1251Encoder(const Cp1251Encoder&) = delete;
    Cp1251Encoder& operator=(const Cp1251Encoder&) = delete;

    // Appends the Windows-1251 bytes of `line` to `out`. Every character without a Windows-1251
    // byte, and every malformed UTF-8 sequence, becomes one '?': the log must reach the disk even
    // when the user typed something exotic into a field.
    void Append(const std::string& line, std::string& out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(line.data());
        std::size_t inLeft = line.size();
        char buf[256];
        while (inLeft > 0) {
            char* outPtr = buf;
            std::size_t outLeft = sizeof buf;
            const std::size_t rc = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
            out.append(buf, static_cast<std::size_t>(outPtr - buf));
            if (rc != static_cast<std::size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (a sequence cut short at the end of the line).
            out.push_back('?');
            const std::size_t skip = Utf8SequenceLength(in, inLeft);
            in += skip;
            inLeft -= skip;
        }
    }

private:
    // Bytes taken by the (possibly malformed) sequence at `p`: the lead byte and the continuation
    // bytes that follow it, up to the length the lead byte announces. A stray byte counts as one.
    static std::size_t Utf8SequenceLength(const char* p, std::size_t left) {
        const auto lead = static_cast<unsigned char>(p[0]);
        std::size_t expected = 1;
        if (lead >= 0xC0 && lead < 0xE0)
            expected = 2;
        else if (lead >= 0xE0 && lead < 0xF0)
            expected = 3;
        else if (lead >= 0xF0 && lead < 0xF8)
            expected = 4;
        std::size_t len = 1;
        while (len < expected && len < left && (static_cast<unsigned char>(p[len]) & 0xC0) == 0x80)
            ++len;
        return len;
    }

    iconv_t cd_;
};

std::string EncodeLines(const std::vector<std::string>& lines) {
    Cp1251Encoder encoder;
    std::string bytes;
    for (const std::string& line : lines) {
        encoder.Append(line, bytes);
        bytes += "\r\n";
    }
    return bytes;
}

// mkstemp creates its file private to the owner; the finished file should get the permissions any
// newly created file of the user would have.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = write(fd, p, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// The folder that holds `fileName`, so that the rename itself can be made durable.
std::string FolderOf(const std::string& fileName) {
    const std::size_t slash = fileName.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return fileName.substr(0, slash);
}

} // namespace

// Where a replacing write failed, and the errno of the failure.
enum class WriteStep { Ok, Create, Write, Rename };
struct WriteOutcome {
    WriteStep step = WriteStep::Ok;
    int error = 0;
};

namespace {

// The file a name leads to through its symbolic links (for a link to a missing file, that file's
// name), so that a write through a link updates the file it names and keeps the link a link.
bool FollowLinks(std::string& path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<std::size_t>(n) >= target.size())
            return false;
        target.resize(static_cast<std::size_t>(n));
        path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
    }
    errno = ELOOP;
    return false;
}

bool ReadAll(int fd, std::string& bytes) {
    char buf[65536];
    while (true) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
}

bool WriteAllAt(int fd, const std::string& bytes) {
    return lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, bytes);
}

// A device, a pipe or another file that is not a regular one is written as it is: replacing it
// would put a regular file in place of a device node.
WriteOutcome WriteSpecial(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return {WriteStep::Create, errno};
    const bool written = WriteAll(fd, bytes);
    const int writeError = errno;
    const bool closed = close(fd) == 0;
    if (!written || !closed)
        return {WriteStep::Write, written ? errno : writeError};
    return {};
}

// An existing regular file that cannot be replaced without losing its owner (a file of another
// user that this one may write) or whose folder takes no new file: written in place, its earlier
// bytes put back should the write fail, so that it is never left half-written. Putting them back
// needs no more room than the file already had.
WriteOutcome WriteInPlace(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return {WriteStep::Create, errno};
    std::string earlier;
    if (!ReadAll(fd, earlier)) {
        const int error = errno;
        close(fd);
        return {WriteStep::Create, error};
    }
    const bool written = WriteAllAt(fd, bytes) && ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && fsync(fd) == 0;
    const int writeError = errno;
    if (!written) {
        if (WriteAllAt(fd, earlier) && ftruncate(fd, static_cast<off_t>(earlier.size())) == 0)
            fsync(fd);
        close(fd);
        return {WriteStep::Write, writeError};
    }
    if (close(fd) != 0)
        return {WriteStep::Write, errno};
    return {};
}

} // namespace

// Writes `bytes` to the file `fileName` names (through its symbolic links). A regular file is
// written to a temporary file beside it that is renamed over it, keeping an existing file's mode
// and owner; on any failure the temporary file is removed and an earlier file is left as it was.
static WriteOutcome ReplaceFile(const std::string& fileName, const std::string& bytes) {
    std::string path = fileName;
    if (!FollowLinks(path))
        return {WriteStep::Create, errno};
    struct stat existing {};
    const bool exists = stat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return {WriteStep::Create, EISDIR};
    if (exists && !S_ISREG(existing.st_mode))
        return WriteSpecial(path, bytes);

    std::string tempName = path + ".tmp-XXXXXX";
    const int fd = mkstemp(tempName.data());
    if (fd < 0) {
        if (exists && access(path.c_str(), W_OK) == 0)
            return WriteInPlace(path, bytes);
        return {WriteStep::Create, errno};
    }
    if (exists) {
        // The replacement takes the earlier file's owner and mode; a user who may write a file of
        // another owner cannot give a new file to that owner, and writes it in place instead.
        struct stat made {};
        const bool sameOwner = fstat(fd, &made) == 0 && made.st_uid == existing.st_uid && made.st_gid == existing.st_gid;
        if (!sameOwner && fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            close(fd);
            unlink(tempName.c_str());
            return WriteInPlace(path, bytes);
        }
    }
    const mode_t mode = exists ? (existing.st_mode & 07777) : NewFileMode();
    const bool written = WriteAll(fd, bytes) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    const int writeError = errno;
    const bool closed = close(fd) == 0;
    if (!written || !closed) {
        const int error = written ? errno : writeError;
        unlink(tempName.c_str());
        return {WriteStep::Write, error};
    }

    if (rename(tempName.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(tempName.c_str());
        return {WriteStep::Rename, error};
    }

    // The data is safe already; syncing the folder only makes the new name survive a crash, so a
    // failure here is not worth reporting.
    const int dirFd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return {};
}

void SaveLinesCp1251(const std::string& fileName, const std::vector<std::string>& lines) {
    switch (ReplaceFile(fileName, EncodeLines(lines)).step) {
    case WriteStep::Ok:
        return;
    case WriteStep::Write:
        throw QuelbaError(Msg::StreamWriteError);
    case WriteStep::Create:
    case WriteStep::Rename:
        throw QuelbaError(Msg::CannotCreateFile, {fileName});
    }
}

void SaveFileReplacing(const std::string& fileName, const std::string& bytes) {
    const WriteOutcome outcome = ReplaceFile(fileName, bytes);
    if (outcome.step == WriteStep::Ok)
        return;
    throw QuelbaError(outcome.step == WriteStep::Write ? Msg::CannotWriteFileBecause : Msg::CannotCreateFileBecause,
                      {fileName, std::strerror(outcome.error)});
}
