// Runs a local service as a child process and speaks its control protocol: the child prints
// "listening <port>" once ready, then answers one line on stdout for each command line on stdin.
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace test_support {

// Runs `args` (program first, looked up on PATH) and waits; true when it exits with status 0.
bool run_and_wait(std::vector<std::string> args);

class ServiceProcess {
public:
    ServiceProcess() = default;
    ~ServiceProcess();  // "quit", then waits for the child (killing it after 5 s)
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // Spawns `args` (program first, looked up on PATH) with pipes on stdin and stdout and waits
    // up to 20 s for its port. Call once.
    bool start(std::vector<std::string> args);

    bool started() const { return _port > 0; }
    int port() const { return _port; }

    // The answer line to one command ("" when the service did not answer within 10 s).
    std::string command(const std::string& line);
    // The number after the answer's first word ("requests 3" -> 3); -1 on a bad answer.
    long number(const std::string& line);

private:
    std::string read_line(double timeout_seconds);

    pid_t _pid = -1;
    int _to_child = -1;
    int _from_child = -1;
    std::string _buffer;
    int _port = 0;
};

}  // namespace test_support
