// Runs the local cloud-save service (tools/cloud_service) as a child process on a free port and
// speaks its control protocol: one command line in, one answer line out.
#pragma once

#include <string>

#include "tests/support/service_process.h"

namespace cloud_test {

class CloudServiceProcess : public test_support::ServiceProcess {
public:
    // Starts the service with its database in `folder`.
    explicit CloudServiceProcess(const std::string& folder);

    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port()); }

    // The stored document's bytes; "<none>" when nothing is stored.
    std::string stored(const std::string& user_id, int game_id);
    bool put(const std::string& user_id, int game_id, const std::string& bytes);
};

}  // namespace cloud_test
