#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// A peer program run by a test: started with fork/exec, its output going to
// files, killed with the test process should the test die, and never waited
// for without a limit.
class PeerProcess
{
public:
    struct Options
    {
        std::string stdoutPath; // empty: /dev/null
        std::string stderrPath; // empty: /dev/null
        bool stdinPipe = false; // otherwise /dev/null
    };

    PeerProcess() = default;
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool start(const std::vector<std::string>& argv, const Options& options);
    bool running();
    pid_t pid() const { return m_pid; }

    // Writes to the peer's standard input (started with stdinPipe).
    bool writeInput(const std::string& text);
    void closeInput();

    // The exit status (0..255), 128 + signal for a killed peer, or -1 when it
    // has not ended within timeoutMs.
    int wait(int timeoutMs);
    // Sends sig, waits up to graceMs, then kills it outright.
    int stop(int sig, int graceMs);

    // Runs a program to its end (killed after timeoutMs) and returns its exit
    // status; its standard output goes to *output when given.
    static int run(const std::vector<std::string>& argv, int timeoutMs, std::string* output = nullptr,
                   std::string* errors = nullptr);

    static bool programExists(const std::string& name);
    static std::string readFile(const std::string& path);
    // A fresh folder under the test's scratch folder.
    static std::string makeScratchDir(const std::string& name);
    // Output and errors captured as "stdout" and "stderr" in the folder.
    static Options outputsIn(const std::string& dir);

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_status = -1;
};
