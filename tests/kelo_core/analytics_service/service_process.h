// Runs the local analytics service (tools/analytics_service) as a child process with its own
// throw-away CA, and speaks its control protocol: one command line in, one answer line out.
#pragma once

#include <string>
#include <sys/types.h>

namespace test_support {

class AnalyticsServiceProcess {
public:
    // Makes certificates in `folder`/certs (unless `certs_from` names a folder that has them),
    // then starts the service on a free port with its database and pictures folder in `folder`.
    explicit AnalyticsServiceProcess(const std::string& folder);
    ~AnalyticsServiceProcess();  // "quit", then waits for the child (killing it after 5 s)
    AnalyticsServiceProcess(const AnalyticsServiceProcess&) = delete;
    AnalyticsServiceProcess& operator=(const AnalyticsServiceProcess&) = delete;

    bool started() const { return _port > 0; }
    int port() const { return _port; }
    std::string base_url() const { return "https://127.0.0.1:" + std::to_string(_port); }
    std::string ca_file() const { return _folder + "/certs/ca.pem"; }
    std::string pictures() const { return _folder + "/pictures"; }

    // The answer line to one command ("" when the service did not answer within 10 s).
    std::string command(const std::string& line);
    // The number after the answer's first word ("events 3" -> 3); -1 on a bad answer.
    long number(const std::string& line);

private:
    std::string read_line(double timeout_seconds);

    std::string _folder;
    pid_t _pid = -1;
    int _to_child = -1;
    int _from_child = -1;
    std::string _buffer;
    int _port = 0;
};

}  // namespace test_support
