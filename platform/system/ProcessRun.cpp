// Running a program and waiting for it, with posix_spawnp and two pipes.
#include "platform/system/ProcessRun.h"

#include "platform/system/FileSystem.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a program in a process group of its own and collects its exit status and output. RunAndWait
// hands over to a replacement runner if one is set; otherwise it spawns the program and loops,
// draining both pipes, checking for the exit and the time limit, then sleeping in poll. Failures
// leave their reason through SetLastFileError. runnerMutex guards only the shared runner.
extern char** environ;

namespace platform {

namespace {

std::mutex runnerMutex;
ProcessRunner processRunner;

// The empty result has started false and exitCode -1, so Succeeded() is false for it.
ProcessResult Failed(const std::string& program, const std::string& reason) {
    SetLastFileError("run: " + program + ": " + reason);
    return {};
}

// Reads what is there without blocking; false once the pipe is at its end.
bool Drain(int fd, std::string* into, std::size_t cap) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            // Once the cap is reached, room is 0 and reading goes on without storing. With a cap
            // of 65536 and 65000 bytes held, a read of 4096 adds 536.
            const std::size_t room = into->size() < cap ? cap - into->size() : 0;
            into->append(buffer, std::min(room, static_cast<std::size_t>(n)));
            continue;
        }
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        // The read end is non-blocking, so EAGAIN means empty for now. Other errors count as the
        // end, and the caller stops polling the pipe.
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

// Owns the two spawn objects so that they are destroyed on whichever return is taken. Copying is
// barred because a copy would destroy them a second time.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

}  // namespace

ProcessResult RunAndWait(const std::vector<std::string>& argv, int timeoutMs, std::size_t outputCap) {
    {
        ProcessRunner runner;
        {
            std::lock_guard lock(runnerMutex);
            runner = processRunner;
        }
        // The runner is called after the lock is released, and before argv is checked, so it sees
        // empty argument vectors too. The output cap is not passed to it.
        if (runner)
            return runner(argv, timeoutMs);
    }
    if (argv.empty() || argv[0].empty())
        return Failed("(no program)", "nothing to run");

    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return Failed(argv[0], std::strerror(errno));
    if (::pipe2(err, O_CLOEXEC) != 0) {
        // Saved because the calls to close may change errno.
        const int error = errno;
        ::close(out[0]);
        ::close(out[1]);
        return Failed(argv[0], std::strerror(error));
    }

    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    // The pipes are close-on-exec, but a descriptor made by dup2 is not, so the program keeps just
    // the copies at 1 and 2.
    posix_spawn_file_actions_adddup2(&setup.actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&setup.actions, err[1], 2);
    sigset_t none;
    sigemptyset(&none);
    sigset_t standard;
    sigemptyset(&standard);
    // Signals ignored in this process would stay ignored in the program; these go back to their
    // default action.
    for (int signal : {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM}) {
        sigaddset(&standard, signal);
    }
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &standard);
    // Group 0 gives the child a new group numbered by its own pid, which lets the kill at the time
    // limit address -child and reach its descendants in that group.
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    posix_spawnattr_setflags(&setup.attributes,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    pid_t child = -1;
    // posix_spawnp returns the error number instead of setting errno. The write ends are closed
    // right after it, or the pipes would never reach their end.
    const int spawnError =
        posix_spawnp(&child, argv[0].c_str(), &setup.actions, &setup.attributes, args.data(), environ);
    ::close(out[1]);
    ::close(err[1]);
    if (spawnError != 0) {
        ::close(out[0]);
        ::close(err[0]);
        return Failed(argv[0], std::strerror(spawnError));
    }
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    ::fcntl(err[0], F_SETFL, O_NONBLOCK);

    ProcessResult result;
    result.started = true;
    using Clock = std::chrono::steady_clock;
    // A negative limit puts the deadline at now, but it is not consulted then: both uses test
    // timeoutMs first. The steady clock ignores changes to the system time.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    bool outOpen = true;
    bool errOpen = true;
    int status = 0;
    for (;;) {
        if (outOpen)
            outOpen = Drain(out[0], &result.output, outputCap);
        if (errOpen)
            errOpen = Drain(err[0], &result.errors, outputCap);
        // Returns 0 while the child runs. Output written between the drain above and the exit is
        // picked up after the loop.
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (done < 0 && errno != EINTR) {
            const int error = errno;
            ::close(out[0]);
            ::close(err[0]);
            return Failed(argv[0], std::strerror(error));
        }
        const auto now = Clock::now();
        if (timeoutMs >= 0 && now >= deadline) {
            ::kill(-child, SIGKILL);
            // Collects the killed child so that no zombie stays. The result keeps started true,
            // finished false and the output read so far.
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            ::close(out[0]);
            ::close(err[0]);
            SetLastFileError("run: " + argv[0] + ": still running after " + std::to_string(timeoutMs) +
                             " ms, stopped");
            return result;
        }
        // Wake for output or, at the latest, to look at the child again.
        int wait = 20;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
            // left is rounded down, so one is added to avoid polling with 0 in the last
            // millisecond. With 5 ms left this waits 6; with 300 it stays at 20.
            wait = static_cast<int>(std::min<long long>(wait, left + 1));
        }
        pollfd fds[2];
        // A pipe at its end is left out, since poll would report it at once every time. With both
        // gone, poll just sleeps.
        nfds_t count = 0;
        if (outOpen)
            fds[count++] = {out[0], POLLIN, 0};
        if (errOpen)
            fds[count++] = {err[0], POLLIN, 0};
        ::poll(fds, count, wait);
    }
    // The program has ended; take what it left in the pipes, but do not wait for programs it started.
    if (outOpen)
        Drain(out[0], &result.output, outputCap);
    if (errOpen)
        Drain(err[0], &result.errors, outputCap);
    ::close(out[0]);
    ::close(err[0]);
    if (WIFEXITED(status)) {
        result.finished = true;
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        SetLastFileError("run: " + argv[0] + ": ended by signal " + std::to_string(WTERMSIG(status)));
    }
    return result;
}

void SetProcessRunner(ProcessRunner runner) {
    std::lock_guard lock(runnerMutex);
    processRunner = std::move(runner);
}

}  // namespace platform
