/*
 * Runs helper programs as child processes with fork and exec. start prepares files and pipes, and
 * running collects a finished child's status without blocking; wait polls it up to a deadline and
 * stop builds on wait, with a final kill. Once a child is reaped m_pid goes back to -1, so stop
 * cannot signal a process that later gets the same number. run wraps the whole cycle for short
 * commands.
 */
#include "PeerProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
constexpr int kPollMs = 10;
constexpr int kKillGraceMs = 2000;

// Close-on-exec keeps these descriptors out of the peers; dup2 makes copies without that flag, so
// the child still gets its three standard streams.
int openOutput(const std::string& path)
{
    if (path.empty())
        return ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

// Exit code 3 stays 3, and death by SIGKILL, signal 9, becomes 137.
int decodeStatus(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}
} // namespace

PeerProcess::~PeerProcess()
{
    if (m_pid > 0)
        stop(SIGTERM, kKillGraceMs);
    closeInput();
}

bool PeerProcess::start(const std::vector<std::string>& argv, const Options& options)
{
    if (argv.empty() || m_pid > 0)
        return false;

    // Everything the child needs is prepared here: between fork and exec a
    // threaded parent's child may only make plain system calls.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int inPipe[2] = {-1, -1};
    if (options.stdinPipe && ::pipe2(inPipe, O_CLOEXEC) != 0)
        return false;
    int in = options.stdinPipe ? inPipe[0] : ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    int out = openOutput(options.stdoutPath);
    int err = openOutput(options.stderrPath);
    // Read before the fork: if the parent dies before the child's prctl takes effect, no death
    // signal comes, and a changed getppid is the only sign of it.
    const pid_t parent = ::getpid();

    // A program that cannot be executed still makes start return true; it shows up later as exit
    // status 127.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A crashed or killed test must not leave its peers running: they
        // would keep the namespace, and the runner's pipes, alive.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }

    ::close(in);
    ::close(out);
    ::close(err);
    if (pid < 0) {
        if (options.stdinPipe)
            ::close(inPipe[1]);
        return false;
    }
    m_pid = pid;
    m_status = -1;
    m_stdin = options.stdinPipe ? inPipe[1] : -1;
    return true;
}

bool PeerProcess::running()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid) {
        m_status = decodeStatus(status);
        m_pid = -1;
        return false;
    }
    return r == 0;
}

bool PeerProcess::writeInput(const std::string& text)
{
    if (m_stdin < 0)
        return false;
    // write may take only part of the text, so the rest is sent in further rounds, and an
    // interrupted call is repeated.
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(m_stdin, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

void PeerProcess::closeInput()
{
    if (m_stdin >= 0)
        ::close(m_stdin);
    m_stdin = -1;
}

int PeerProcess::wait(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The child is polled before the clock is read, so one that has already ended gives its status
    // even with a timeout of 0.
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return m_status;
}

int PeerProcess::stop(int sig, int graceMs)
{
    if (m_pid > 0) {
        ::kill(m_pid, sig);
        if (wait(graceMs) < 0 && m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            // The wait below has no time limit; it relies on SIGKILL, which a process cannot catch
            // or ignore.
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_status = decodeStatus(status);
            m_pid = -1;
        }
    }
    return m_status;
}

int PeerProcess::run(const std::vector<std::string>& argv, int timeoutMs, std::string* output,
                     std::string* errors)
{
    const std::string dir = makeScratchDir("run");
    const Options options = outputsIn(dir);
    PeerProcess p;
    if (!p.start(argv, options))
        return -1;
    int status = p.wait(timeoutMs);
    // The status of the kill is not passed on, so a timeout gives -1 and not 137.
    if (status < 0) {
        p.stop(SIGKILL, kKillGraceMs);
        status = -1;
    }
    if (output)
        *output = readFile(options.stdoutPath);
    if (errors)
        *errors = readFile(options.stderrPath);
    return status;
}

bool PeerProcess::programExists(const std::string& name)
{
    // The name is handed over as $0 and not pasted into the script, so the shell does not parse it
    // as code.
    return run({"sh", "-c", "command -v \"$0\" >/dev/null", name}, 5000) == 0;
}

std::string PeerProcess::readFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string PeerProcess::makeScratchDir(const std::string& name)
{
    const char* root = std::getenv("LUMA_TEST_SCRATCH");
    std::string base = root && *root ? root : "/tmp";
    static int counter = 0;
    // Process id and counter keep the names apart, as in "run.4242.1" and then "run.4242.2".
    std::string dir = base + "/" + name + "." + std::to_string(::getpid()) + "." + std::to_string(++counter);
    ::mkdir(dir.c_str(), 0755);
    return dir;
}

PeerProcess::Options PeerProcess::outputsIn(const std::string& dir)
{
    Options options;
    options.stdoutPath = dir + "/stdout";
    options.stderrPath = dir + "/stderr";
    return options;
}
