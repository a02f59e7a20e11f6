/*
 * Forks the program, turns its output pipe to non-blocking, and ignores SIGPIPE in the test
 * process; a failed chdir in the child exits 126 and a failed exec 127. Send writes one line to
 * the child. Poll drains whatever is ready into one growing string, which Lines, HasLine and
 * HasLineStarting split afresh on each call. Ended reaps the child without waiting and, once it
 * has ended, keeps the exit code and reads the last output. The destructor kills and reaps a child
 * that Ended has not yet seen end, then closes both pipe ends.
 */
#pragma once
// The real program, run in a folder of its own with pipes on its standard input
// and output: a test writes console lines to it and reads its output lines
// while it runs (the fixture is pumped meanwhile). Killed when the test ends
// early.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

class CGameRun {
public:
    CGameRun(const std::string& folder, const std::string& executable,
             const std::vector<std::string>& arguments) {
        int toChild[2], fromChild[2];
        // If either pipe fails no child is started and Started stays false.
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            // In the child, stdin reads toChild and both stdout and stderr write to fromChild, so
            // errors show up in Output too.
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            dup2(fromChild[1], 2);
            close(toChild[1]);
            close(fromChild[0]);
            // The folder is entered before exec so the program's relative paths land there.
            if (chdir(folder.c_str()) != 0)
                _exit(126);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(executable.c_str()));
            for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            // argv holds the executable as argument zero, then the arguments, ended by null.
            execv(executable.c_str(), argv.data());
            _exit(127);
        }
        // The parent closes the child's ends so a read on m_out sees end of file once the child
        // exits.
        close(toChild[0]);
        close(fromChild[1]);
        m_in = toChild[1];
        m_out = fromChild[0];
        // Non-blocking reads let Poll return at once when nothing is ready.
        fcntl(m_out, F_SETFL, fcntl(m_out, F_GETFL) | O_NONBLOCK);
        // A write to an ended child then fails instead of killing the test process, and Send
        // records that failure.
        signal(SIGPIPE, SIG_IGN);
    }
    ~CGameRun() {
        // Only a child not yet reaped by Ended is killed and reaped.
        if (m_pid > 0 && !m_ended) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_in >= 0)
            close(m_in);
        if (m_out >= 0)
            close(m_out);
    }
    CGameRun(const CGameRun&) = delete;
    CGameRun& operator=(const CGameRun&) = delete;

    bool Started() const { return m_pid > 0; }
    void Send(const std::string& line) {
        const std::string text = line + "\n";
        if (m_in >= 0 && write(m_in, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            m_writeFailed = true;
    }
    // Takes what the program wrote so far.
    void Poll() {
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(m_out, buffer, sizeof buffer);
            // 0 at end of file and -1 when nothing is ready both end the loop.
            if (n <= 0)
                break;
            m_output.append(buffer, static_cast<size_t>(n));
        }
    }
    const std::string& Output() const { return m_output; }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(m_output);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    bool HasLine(const std::string& wanted) const {
        for (const std::string& l : Lines())
            if (l == wanted)
                return true;
        return false;
    }
    bool HasLineStarting(const std::string& start) const {
        for (const std::string& l : Lines())
            if (l.rfind(start, 0) == 0)
                return true;
        return false;
    }
    // Whether the program has ended (its exit code kept); never waits.
    bool Ended() {
        if (m_ended || m_pid <= 0)
            return true;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_ended = true;
            // A child ended by a signal gets -1.
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            Poll();
        }
        return m_ended;
    }
    int ExitCode() const { return m_exitCode; }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    bool m_ended = false;
    bool m_writeFailed = false;
    int m_exitCode = -1;
    std::string m_output;
};
