// Runs the local analytics service (tools/analytics_service) as a child process with its own
// throw-away CA, and speaks its control protocol: one command line in, one answer line out.
#pragma once

#include <string>

#include "tests/support/service_process.h"

namespace test_support {

class AnalyticsServiceProcess : public ServiceProcess {
public:
    // Makes certificates in `folder`/certs (unless they are there already),
    // then starts the service on a free port with its database and pictures folder in `folder`.
    explicit AnalyticsServiceProcess(const std::string& folder);

    std::string base_url() const { return "https://127.0.0.1:" + std::to_string(port()); }
    std::string ca_file() const { return _folder + "/certs/ca.pem"; }
    std::string pictures() const { return _folder + "/pictures"; }

private:
    std::string _folder;
};

}  // namespace test_support
