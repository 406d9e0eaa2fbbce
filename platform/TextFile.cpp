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

// Writes `bytes` to a temporary file beside `fileName` and renames it over `fileName`; on any
// failure the temporary file is removed and an earlier file of that name is left as it was.
static WriteOutcome ReplaceFile(const std::string& fileName, const std::string& bytes) {
    std::string tempName = fileName + ".tmp-XXXXXX";
    const int fd = mkstemp(tempName.data());
    if (fd < 0)
        return {WriteStep::Create, errno};

    const bool written = WriteAll(fd, bytes) && fchmod(fd, NewFileMode()) == 0 && fsync(fd) == 0;
    const int writeError = errno;
    const bool closed = close(fd) == 0;
    if (!written || !closed) {
        const int error = written ? errno : writeError;
        unlink(tempName.c_str());
        return {WriteStep::Write, error};
    }

    if (rename(tempName.c_str(), fileName.c_str()) != 0) {
        const int error = errno;
        unlink(tempName.c_str());
        return {WriteStep::Rename, error};
    }

    // The data is safe already; syncing the folder only makes the new name survive a crash, so a
    // failure here is not worth reporting.
    const int dirFd = open(FolderOf(fileName).c_str(), O_RDONLY | O_DIRECTORY);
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
