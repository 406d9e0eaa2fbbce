// Start-up and memory at rest of window programs that report their first paint (ui/app/FirstPaint.h),
// launched in turn so that the machine's drift falls on each of them alike.
//
//     quelba_startup_probe [--runs N] [--settle-ms MS]
//                          [--guard BASELINE --startup-limit RATIO --memory-limit RATIO]
//                          BASELINE=PROGRAM[ ARG...] ... SUBJECT=PROGRAM[ ARG...]
//
// For each launch: the clock is read just before the process is created, the program writes the
// CLOCK_MONOTONIC of its first completed chart paint, and the difference is its start-up, exec and
// dynamic loading included. After MS more milliseconds (500) the probe reads VmHWM (peak resident
// memory) and VmRSS from /proc/<pid>/status and ends the program. The last program named is
// compared with each one before it.
//
// --guard makes the comparison with the named baseline a regression guard: the subject's median
// start-up and median VmHWM must stay within the given multiples of the baseline's. The verdict is
// printed on a line of its own, and exit status 3 says a limit was exceeded. The limits sit above
// what the program measures today; they are there to catch a change that makes start-up worse,
// not to be chased. The programs' own messages are kept from the report unless a launch fails,
// which is shown with them; exit status 1 then.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

struct Launch {
    double startupMs = 0;
    double sinceMainMs = 0;
    long hwmKb = 0;
    long rssKb = 0;
};

struct Program {
    std::string name;
    std::vector<std::string> command; // the program and its arguments
    std::vector<Launch> launches;
};

std::optional<std::int64_t> Field(std::string_view line, std::string_view key) {
    const auto at = line.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    const char* begin = line.data() + at + key.size();
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(begin, line.data() + line.size(), value);
    if (error != std::errc() || end == begin)
        return std::nullopt;
    return value;
}

long StatusKb(pid_t pid, std::string_view key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return -1;
}

// Reads up to the first line break, waiting at most until `deadline`.
std::optional<std::string> ReadLine(int fd, std::int64_t deadline) {
    std::string text;
    while (text.find('\n') == std::string::npos) {
        const std::int64_t left = deadline - MonotonicNs();
        if (left <= 0)
            return std::nullopt;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left / 1'000'000) + 1) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return std::nullopt;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text.substr(0, text.find('\n'));
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

std::optional<Launch> LaunchOnce(const std::vector<std::string>& command, int settleMs, std::string& error) {
    const std::string& path = command.front();
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    char errName[] = "/tmp/quelba-startup-probe-XXXXXX";
    const int err = mkostemp(errName, O_CLOEXEC);
    if (err >= 0)
        unlink(errName);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (err >= 0)
        posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    const std::int64_t start = MonotonicNs();
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        if (err >= 0)
            close(err);
        error = path + ": " + std::strerror(spawned);
        return std::nullopt;
    }

    std::optional<Launch> result;
    const std::optional<std::string> line = ReadLine(out[0], start + 30'000'000'000);
    const auto at = line ? Field(*line, "monotonic-ns=") : std::nullopt;
    const auto sinceMainUs = line ? Field(*line, "since-main-us=") : std::nullopt;
    if (!at || !sinceMainUs) {
        error = path + ": no first-paint line (it ended, or did not paint within 30 s)" + (line ? " (got \"" + *line + "\")" : "");
    } else {
        Launch l;
        l.startupMs = (*at - start) * 1e-6;
        l.sinceMainMs = *sinceMainUs * 1e-3;
        timespec settle{settleMs / 1000, (settleMs % 1000) * 1'000'000L};
        nanosleep(&settle, nullptr);
        l.hwmKb = StatusKb(pid, "VmHWM:");
        l.rssKb = StatusKb(pid, "VmRSS:");
        if (l.hwmKb <= 0 || l.rssKb <= 0)
            error = path + ": ended before its memory could be read";
        else
            result = l;
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    close(out[0]);
    if (err >= 0) {
        if (!result) {
            error += '\n';
            error += ReadAll(err);
        }
        close(err);
    }
    return result;
}

double Quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const double pos = q * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(pos));
    const auto hi = static_cast<std::size_t>(std::ceil(pos));
    return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
}

template <class Get> std::vector<double> Column(const Program& p, Get get) {
    std::vector<double> v;
    for (const Launch& l : p.launches)
        v.push_back(get(l));
    return v;
}

bool ParseInt(const char* text, int& value) {
    const std::string_view s(text);
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && end == s.data() + s.size() && value >= 0;
}

bool ParseRatio(const char* text, double& value) {
    const std::string_view t(text);
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    return error == std::errc() && end == t.data() + t.size() && value > 0;
}

int Usage() {
    std::fputs("usage: quelba_startup_probe [--runs N] [--settle-ms MS]\n"
               "                            [--guard BASELINE --startup-limit RATIO --memory-limit RATIO]\n"
               "                            BASELINE=PROGRAM[ ARG...] ... SUBJECT=PROGRAM[ ARG...]\n"
               "Each program must honour QUELBA_EXIT_AFTER_FIRST_PAINT.\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 20;
    int settleMs = 500;
    std::string guarded; // the baseline the guard compares with; empty: no guard
    double startupLimit = 0;
    double memoryLimit = 0;
    std::vector<Program> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if ((arg == "--runs" || arg == "--settle-ms") && i + 1 < argc) {
            if (!ParseInt(argv[++i], arg == "--runs" ? runs : settleMs))
                return Usage();
        } else if (arg == "--guard" && i + 1 < argc) {
            guarded = argv[++i];
        } else if ((arg == "--startup-limit" || arg == "--memory-limit") && i + 1 < argc) {
            if (!ParseRatio(argv[++i], arg == "--startup-limit" ? startupLimit : memoryLimit))
                return Usage();
        } else if (const auto eq = arg.find('='); eq != std::string_view::npos && eq > 0 && arg[0] != '-') {
            Program p{std::string(arg.substr(0, eq)), {}, {}};
            std::string_view rest = arg.substr(eq + 1);
            while (!rest.empty()) {
                const auto space = rest.find(' ');
                if (space != 0)
                    p.command.emplace_back(rest.substr(0, space));
                rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
            }
            if (p.command.empty())
                return Usage();
            programs.push_back(std::move(p));
        } else {
            return Usage();
        }
    }
    if (programs.size() < 2 || runs < 1)
        return Usage();
    const bool guard = !guarded.empty();
    if (guard != (startupLimit > 0) || guard != (memoryLimit > 0))
        return Usage();
    if (guard && std::none_of(programs.begin(), programs.end() - 1,
                              [&](const Program& p) { return p.name == guarded; })) {
        std::fprintf(stderr, "--guard %s names no baseline\n", guarded.c_str());
        return Usage();
    }

    // The programs leave on the probe's signal; their own exit is only a safety net.
    setenv("QUELBA_EXIT_AFTER_FIRST_PAINT", "60000", 1);

    // One launch of each that is not counted: it brings the libraries and fonts into the page
    // cache, which every later launch finds there.
    for (int round = -1; round < runs; ++round) {
        for (Program& p : programs) {
            std::string error;
            const std::optional<Launch> l = LaunchOnce(p.command, settleMs, error);
            if (!l) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            if (round >= 0)
                p.launches.push_back(*l);
        }
    }

    std::printf("%-16s %28s %20s %16s %16s\n", "", "start-up to first paint, ms", "main() to paint, ms",
                "VmHWM, MB", "VmRSS, MB");
    std::printf("%-16s %9s %18s %9s %10s %7s %8s %7s %8s\n", "program", "median", "min..max (IQR)", "median",
                "IQR", "median", "range", "median", "range");
    for (const Program& p : programs) {
        const auto up = Column(p, [](const Launch& l) { return l.startupMs; });
        const auto fromMain = Column(p, [](const Launch& l) { return l.sinceMainMs; });
        const auto hwm = Column(p, [](const Launch& l) { return l.hwmKb / 1024.0; });
        const auto rss = Column(p, [](const Launch& l) { return l.rssKb / 1024.0; });
        std::printf("%-16s %9.1f %6.1f..%-5.1f (%4.1f) %9.1f %10.1f %7.1f %4.1f..%-4.1f %6.1f %4.1f..%-4.1f\n",
                    p.name.c_str(), Quantile(up, 0.5), Quantile(up, 0), Quantile(up, 1),
                    Quantile(up, 0.75) - Quantile(up, 0.25), Quantile(fromMain, 0.5),
                    Quantile(fromMain, 0.75) - Quantile(fromMain, 0.25), Quantile(hwm, 0.5), Quantile(hwm, 0),
                    Quantile(hwm, 1), Quantile(rss, 0.5), Quantile(rss, 0), Quantile(rss, 1));
    }

    // The last program against each baseline: ratios of the medians, and the spread of the ratio of
    // launches of the same round, which tells how far the machine's drift moves the comparison.
    const Program& subject = programs.back();
    const auto median = [](const Program& q, auto get) { return Quantile(Column(q, get), 0.5); };
    const auto startupOf = [](const Launch& l) { return l.startupMs; };
    const auto hwmOf = [](const Launch& l) { return double(l.hwmKb); };
    const auto rssOf = [](const Launch& l) { return double(l.rssKb); };
    bool exceeded = false;
    for (std::size_t k = 0; k + 1 < programs.size(); ++k) {
        const Program& base = programs[k];
        std::vector<double> paired;
        for (std::size_t r = 0; r < subject.launches.size(); ++r)
            paired.push_back(subject.launches[r].startupMs / base.launches[r].startupMs);
        const double startup = median(subject, startupOf) / median(base, startupOf);
        const double hwm = median(subject, hwmOf) / median(base, hwmOf);
        const double rss = median(subject, rssOf) / median(base, rssOf);
        std::printf("%s / %s: start-up %.2fx (per round: median %.2f, IQR %.2f..%.2f), VmHWM %.2fx, VmRSS %.2fx\n",
                    subject.name.c_str(), base.name.c_str(), startup, Quantile(paired, 0.5), Quantile(paired, 0.25),
                    Quantile(paired, 0.75), hwm, rss);
        if (base.name != guarded)
            continue;
        const bool startupOk = startup <= startupLimit;
        const bool memoryOk = hwm <= memoryLimit;
        exceeded = !startupOk || !memoryOk;
        std::printf("start-up guard against %s: start-up %.2fx %s %.2fx, VmHWM %.2fx %s %.2fx: %s\n",
                    base.name.c_str(), startup, startupOk ? "within" : "ABOVE", startupLimit, hwm,
                    memoryOk ? "within" : "ABOVE", memoryLimit, exceeded ? "EXCEEDED" : "held");
    }
    return exceeded ? 3 : 0;
}
