/*
 * Starts the service script and turns its one-line answers into document bytes, with base64
 * keeping binary data on a single line.
 */
#include "tests/game/cloud_service/cloud_service_process.h"

#include "kelo/core/base/codecs/base_64.h"

namespace cloud_test {

namespace {
const std::string kScript = std::string(KELO_SOURCE_DIR) + "/tools/cloud_service/cloud_service.py";
}

CloudServiceProcess::CloudServiceProcess(const std::string& folder) {
    start({"python3", kScript, "serve", "--db", folder + "/service.db", "--control"});
}

std::string CloudServiceProcess::stored(const std::string& user_id, int game_id) {
    const std::string answer = command("show " + user_id + " " + std::to_string(game_id));
    // A lone dash means a stored but empty document, which differs from having none.
    if (answer == "document -") return "";
    if (answer.rfind("document ", 0) != 0) return "<none>";
    return kelo::base_64::decode(answer.substr(9));
}

bool CloudServiceProcess::put(const std::string& user_id, int game_id, const std::string& bytes) {
    // The dash stands for empty bytes, which would otherwise leave the command without its last
    // argument.
    const std::string encoded = bytes.empty() ? "-" : kelo::base_64::encode(bytes);
    return command("put " + user_id + " " + std::to_string(game_id) + " " + encoded) == "ok";
}

}  // namespace cloud_test
