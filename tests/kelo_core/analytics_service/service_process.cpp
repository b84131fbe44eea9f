/*
 * Prepares a folder for the local analytics service and starts it there: the pictures directory
 * first, then certificates unless `ca.pem` already exists, then the server, which is not started
 * if making the certificates fails.
 */
#include "tests/kelo_core/analytics_service/service_process.h"

#include <sys/stat.h>

namespace test_support {

namespace {
const std::string kScript =
    std::string(KELO_SOURCE_DIR) + "/tools/analytics_service/analytics_service.py";
}

AnalyticsServiceProcess::AnalyticsServiceProcess(const std::string& folder) : _folder(folder) {
    mkdir((folder + "/pictures").c_str(), 0700);
    struct stat st {};
    if (stat(ca_file().c_str(), &st) != 0 &&
        !run_and_wait({"python3", kScript, "make-certs", folder + "/certs"})) {
        return;
    }
    start({"python3", kScript, "serve", "--cert", folder + "/certs/server.pem", "--key",
           folder + "/certs/server.key", "--db", folder + "/service.db", "--pictures", pictures(),
           "--control"});
}

}  // namespace test_support
