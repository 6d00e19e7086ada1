// Starting programs from an argument vector, detached, without a shell.
#include "platform/system/FileSystem.h"

#include <cerrno>
#include <csignal>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/system/FileSystemDetail.h"

// Starts a program and reports whether its exec succeeded, without waiting for the program to end.
// LaunchDetached passes the arguments to a replacement launcher if one is set, else to
// StartProcess, which finds the program, forks twice and learns the outcome from a pipe.
// launcherMutex guards the shared launcher.
extern char** environ;

namespace platform {

using detail::Child;
using detail::Environment;
using detail::Fail;

namespace {

std::mutex launcherMutex;
ProcessLauncher processLauncher;

std::string FindProgram(const std::string& name) {
    // Directories can carry execute permission too, hence the test for a regular file.
    auto runnable = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
    };
    if (name.find('/') != std::string::npos)
        return runnable(name) ? name : std::string();
    std::string search = Environment("PATH");
    if (search.empty())
        search = "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = search.find(':', start);
        std::string folder = search.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // By POSIX tradition an empty entry in PATH, as in /bin::/usr/bin, means the current
        // folder.
        if (folder.empty())
            folder = ".";
        const std::string candidate = Child(folder, name);
        if (runnable(candidate))
            return candidate;
        if (end == std::string::npos)
            return {};
        start = end + 1;
    }
}

// The child forks again and leaves at once, so the program is adopted by init and no zombie stays behind. The
// grandchild reports a failed exec through a close-on-exec pipe; end of file on the pipe means the exec
// succeeded.
bool StartProcess(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty())
        return Fail("launch", "(no program)", EINVAL);
    const std::string program = FindProgram(argv[0]);
    if (program.empty())
        return Fail("launch", argv[0], ENOENT);
    // Built before the fork, because the child of a threaded process may only make
    // async-signal-safe calls and so must not allocate. The pointers borrow argv's strings.
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return Fail("launch", argv[0], errno);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        const pid_t grandchild = ::fork();
        if (grandchild != 0) {
            if (grandchild < 0) {
                const int error = errno;
                (void)!::write(report[1], &error, sizeof error);
            }
            ::_exit(0);
        }
        ::setsid();
        // A blocked or ignored signal stays so across exec, so the program would otherwise inherit
        // this process's choices.
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &standard, nullptr);
        ::sigaction(SIGCHLD, &standard, nullptr);
        const int null = ::open("/dev/null", O_RDONLY);
        // If descriptor 0 was closed, open returns 0 itself and nothing needs moving.
        if (null > 0) {
            ::dup2(null, 0);
            ::close(null);
        }
        ::execve(program.c_str(), args.data(), environ);
        const int error = errno;
        (void)!::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    if (child < 0) {
        const int error = errno;
        ::close(report[0]);
        return Fail("launch", argv[0], error);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    // Blocks until the last write end is closed. That is why the parent closes its own copy first:
    // with it open, a successful exec would never show as end of file.
    while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (n == static_cast<ssize_t>(sizeof error))
        return Fail("launch", program, error);
    return true;
}

}  // namespace

bool LaunchDetached(const std::vector<std::string>& argv) {
    ProcessLauncher launcher;
    {
        // The launcher is copied so that it runs with the lock released; it may then call
        // SetProcessLauncher itself without a deadlock.
        std::lock_guard lock(launcherMutex);
        launcher = processLauncher;
    }
    if (launcher)
        return launcher(argv);
    return StartProcess(argv);
}

void SetProcessLauncher(ProcessLauncher launcher) {
    std::lock_guard lock(launcherMutex);
    processLauncher = std::move(launcher);
}

}  // namespace platform
