// Runs the local cloud-save service (tools/cloud_service) as a child process on a free port and
// speaks its control protocol: one command line in, one answer line out.
#pragma once

#include <string>
#include <sys/types.h>

namespace cloud_test {

class CloudServiceProcess {
public:
    // Starts the service with its database in `folder`.
    explicit CloudServiceProcess(const std::string& folder);
    ~CloudServiceProcess();  // "quit", then waits for the child (killing it after 5 s)
    CloudServiceProcess(const CloudServiceProcess&) = delete;
    CloudServiceProcess& operator=(const CloudServiceProcess&) = delete;

    bool started() const { return _port > 0; }
    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(_port); }

    // The answer line to one command ("" when the service did not answer within 10 s).
    std::string command(const std::string& line);
    // The number after the answer's first word ("requests 3" -> 3); -1 on a bad answer.
    long number(const std::string& line);
    // The stored document's bytes; "<none>" when nothing is stored.
    std::string stored(const std::string& user_id, int game_id);
    bool put(const std::string& user_id, int game_id, const std::string& bytes);

private:
    std::string read_line(double timeout_seconds);

    pid_t _pid = -1;
    int _to_child = -1;
    int _from_child = -1;
    std::string _buffer;
    int _port = 0;
};

}  // namespace cloud_test
