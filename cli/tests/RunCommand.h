#pragma once

// Runs quelba-design as a process, as a script would: arguments, LANG, standard input; standard
// output and error collected through files, so that neither a large output nor a large input can
// block the run.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quelba_test {

struct CommandResult {
    int status; // the exit status, -1 when the process did not exit normally
    std::string out;
    std::string err;
};

inline std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `outFile`, when given, receives standard output instead of CommandResult::out (for outputs too
// large to hold twice, or a device such as /dev/full); `environment` adds variables ("NAME=value").
inline CommandResult RunDesign(std::vector<std::string> args, const std::string& lang = "C.UTF-8",
                               const std::string& input = "", const std::string& outFile = "",
                               std::vector<std::string> environment = {}) {
    args.insert(args.begin(), QUELBA_DESIGN_PATH);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    environment.push_back("LANG=" + lang);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::filesystem::path dir = ::testing::TempDir();
    const std::string tag = std::to_string(getpid()) + "-" + std::to_string(reinterpret_cast<std::uintptr_t>(&args));
    const std::string inPath = (dir / ("quelba-in-" + tag)).string();
    const std::string outPath = outFile.empty() ? (dir / ("quelba-out-" + tag)).string() : outFile;
    const std::string errPath = (dir / ("quelba-err-" + tag)).string();
    std::ofstream(inPath, std::ios::binary) << input;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    CommandResult r{-1, "", "spawn failed"};
    if (spawned == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = outFile.empty() ? ReadFileBytes(outPath) : "";
        r.err = ReadFileBytes(errPath);
    }
    std::remove(inPath.c_str());
    std::remove(errPath.c_str());
    if (outFile.empty())
        std::remove(outPath.c_str());
    return r;
}

} // namespace quelba_test
