// Runs the staged `tolmen` host as a child process, as a user would start it.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

namespace hosttest {

inline std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A folder for a host's runs, its HOME: TMPDIR (tmpdir) is made below it, and the config
// and cache folders go there too (RunHost); it is removed with everything in it at the end.
class HostHome : public testsupport::TempDir {
public:
    explicit HostHome(const std::string& prefix) : testsupport::TempDir(prefix) {
        MakeDir("tmpdir");
    }
};

struct HostExit {
    int code = -1;    // exit status, 128 + signal when killed
    std::string err;  // what it wrote on stderr
    long peakKb = 0;  // its peak resident memory, in KiB
};

// How a host is run besides its arguments.
struct HostRunSetup {
    std::vector<std::string> env;  // "NAME=value" added to (or replacing in) the environment
    std::string cwd;               // the folder it starts in; empty: the test's own
    // Called once the process has started, with its id.
    std::function<void(pid_t)> whileRunning;
    std::chrono::seconds deadline{90};  // then the host counts as hung
    // Above zero: the most data memory the host may take (RLIMIT_DATA), in MiB; a run that
    // would take the machine's memory fails instead of taking it.
    long memoryLimitMb = 0;
    // An installed program to run instead of the staged one: it gets no TOLMEN_* variable
    // (its config and cache folders are the XDG ones below HOME).
    std::string program;
};

// Runs $TOLMEN_HOME/tolmen (or setup.program) with args in an environment of its own
// below tmp (HOME, TMPDIR = tmp/tmpdir, config and cache folders), stdout to /dev/null
// and stderr to tmp/stderr, and waits for it; a host still running after setup.deadline
// is killed and fails the test. The result holds its exit code, its stderr and its peak
// memory.
inline HostExit RunHostWith(const std::string& tmp, const std::vector<std::string>& args,
                            const HostRunSetup& setup) {
    HostExit r;
    const bool staged = setup.program.empty();
    std::vector<std::string> argv = {staged ? Env("TOLMEN_HOME") + "/tolmen" : setup.program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = {"DISPLAY=" + Env("DISPLAY"), "HOME=" + tmp,
                                    "TMPDIR=" + tmp + "/tmpdir", "PATH=" + Env("PATH")};
    if (staged) {
        env.push_back("TOLMEN_CONFIG_DIR=" + tmp + "/config");
        env.push_back("TOLMEN_CACHE_DIR=" + tmp + "/cache");
        env.push_back("TOLMEN_HOME=" + Env("TOLMEN_HOME"));
    }
    if (!Env("XAUTHORITY").empty()) env.push_back("XAUTHORITY=" + Env("XAUTHORITY"));
    for (const std::string& add : setup.env) {
        const std::string name = add.substr(0, add.find('=') + 1);
        bool replaced = false;
        for (std::string& e : env)
            if (e.compare(0, name.size(), name) == 0) replaced = true, e = add;
        if (!replaced) env.push_back(add);
    }
    std::vector<char*> a, e;
    for (auto& s : argv) a.push_back(&s[0]);
    a.push_back(nullptr);
    for (auto& s : env) e.push_back(&s[0]);
    e.push_back(nullptr);
    const std::string errFile = tmp + "/stderr";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!setup.cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, setup.cwd.c_str());
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, a[0], &fa, nullptr, a.data(), e.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << a[0];
        return r;
    }
    if (setup.memoryLimitMb > 0) {
        const rlim_t bytes = static_cast<rlim_t>(setup.memoryLimitMb) << 20;
        const rlimit limit{bytes, bytes};
        if (prlimit(pid, RLIMIT_DATA, &limit, nullptr) != 0) ADD_FAILURE() << "prlimit failed";
    }
    if (setup.whileRunning) setup.whileRunning(pid);
    int status = 0;
    rusage usage{};
    const auto giveUp = std::chrono::steady_clock::now() + setup.deadline;
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() > giveUp) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            ADD_FAILURE() << "the host hung";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.err = ReadAll(errFile);
    r.peakKb = usage.ru_maxrss;
    return r;
}

// The same with the arguments, whileRunning (if any: called once the process has started),
// extraEnv ("NAME=value" each) and the deadline.
inline HostExit RunHost(const std::string& tmp, const std::vector<std::string>& args,
                        const std::function<void()>& whileRunning = {},
                        const std::vector<std::string>& extraEnv = {},
                        std::chrono::seconds deadline = std::chrono::seconds(90)) {
    HostRunSetup setup;
    setup.env = extraEnv;
    setup.deadline = deadline;
    if (whileRunning) setup.whileRunning = [&](pid_t) { whileRunning(); };
    return RunHostWith(tmp, args, setup);
}

}  // namespace hosttest
