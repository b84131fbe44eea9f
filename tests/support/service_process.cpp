/*
 * Spawns child programs and, for a long-running one, holds a line-by-line conversation over two
 * pipes. start() wires the pipes and takes the port from the first line; then command() writes a
 * line and reads one back through read_line(), and number() parses that answer. Bytes read past a
 * newline wait in _buffer for the next call, so answers are paired with commands purely by order.
 * The destructor ends the conversation and reaps the child.
 */
#include "tests/support/service_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace test_support {

namespace {

// The pointers lead into the strings of `args`, which must stay alive and unchanged until the
// spawn returns. The closing null marks the end of the list.
std::vector<char*> argv_of(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

bool run_and_wait(std::vector<std::string> args) {
    auto argv = argv_of(args);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    // A child ended by a signal has no exit status and counts as a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ServiceProcess::start(std::vector<std::string> args) {
    if (_pid > 0 || _to_child >= 0 || args.empty()) return false;
    // Makes a write to a child that has exited return an error instead of killing this process;
    // the setting is process-wide.
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    if (pipe(in) != 0) return false;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // A child holding the write end of its own stdin would never see end of file.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    auto argv = argv_of(args);
    const int rc = posix_spawnp(&_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    _to_child = in[1];
    _from_child = out[0];
    // Keeps children spawned later from inheriting these ends and holding the pipes open.
    fcntl(_to_child, F_SETFD, FD_CLOEXEC);
    fcntl(_from_child, F_SETFD, FD_CLOEXEC);
    if (rc != 0) {
        _pid = -1;
        return false;
    }
    const std::string first = read_line(20.0);
    // The prefix is 10 characters long, so "listening 8080" is parsed from the 8. Other lines
    // leave _port at 0 and started() false.
    if (first.rfind("listening ", 0) == 0) _port = std::atoi(first.c_str() + 10);
    return started();
}

ServiceProcess::~ServiceProcess() {
    if (_to_child >= 0) {
        const std::string quit = "quit\n";
        (void)!write(_to_child, quit.data(), quit.size());
        close(_to_child);
    }
    if (_pid > 0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int status = 0;
        // WNOHANG gives 0 while the child still runs; SIGKILL is followed by a blocking wait so
        // that no zombie stays.
        while (waitpid(_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                kill(_pid, SIGKILL);
                waitpid(_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (_from_child >= 0) close(_from_child);
}

std::string ServiceProcess::read_line(double timeout_seconds) {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
    while (true) {
        // Looked at before the deadline, so a line already received is returned even when time is
        // up.
        const size_t newline = _buffer.find('\n');
        if (newline != std::string::npos) {
            std::string line = _buffer.substr(0, newline);
            _buffer.erase(0, newline + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || _from_child < 0) return "";
        pollfd p{_from_child, POLLIN, 0};
        // A timeout or an interrupting signal goes back to the top, where the time left is worked
        // out again.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[4096];
        const ssize_t n = read(_from_child, chunk, sizeof chunk);
        if (n <= 0) return "";
        _buffer.append(chunk, static_cast<size_t>(n));
    }
}

std::string ServiceProcess::command(const std::string& line) {
    if (_to_child < 0) return "";
    const std::string text = line + "\n";
    if (write(_to_child, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return "";
    return read_line(10.0);
}

long ServiceProcess::number(const std::string& line) {
    const std::string answer = command(line);
    const size_t blank = answer.find(' ');
    // "error 5" gives -1, not 5.
    if (blank == std::string::npos || answer.rfind("error", 0) == 0) return -1;
    return std::strtol(answer.c_str() + blank + 1, nullptr, 10);
}

}  // namespace test_support
