#include "kelo/core/json.h"

#include "kelo/core/base/json_nesting.h"
#include "kelo/core/base/logger.h"

bool Json::parse(const std::string& text, nlohmann::json& value) {
    if (!json_nesting::within(text)) {
        value = nlohmann::json::object();
        logger::addEvent(__PRETTY_FUNCTION__, json_nesting::TOO_DEEP);
        return false;
    }
    try {
        value = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::exception& e) {
        value = nlohmann::json::object();
        logger::addEvent(__PRETTY_FUNCTION__, e.what());
        return false;
    }
}
