// The game's handlers of the remote configuration. Only member "1" of each part is read: the
// "init" part rolls the A/B defaults of the tutorial kind, the input mode and automatic crossing
// (once per installation, and only while no puzzle was ever played); the "house_ad" part stores
// new house ads for cross-promotion. Members of other kinds than expected are skipped. Reach it
// through t_singleton<configuration>. Main thread.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "kelo/core/analytics.h"

class configuration : public kelo::common_configuration {
public:
    configuration();
    ~configuration() override;

    void process_initialization(const nlohmann::json& init) override;
    void process_house_ad(const nlohmann::json& house_ad) override;
    // Nothing.
    void process_on_launch(const nlohmann::json& launch) override;

    // Whether the integer percentage p under `key` wins a draw r in [0, 1000]: r / 10 < p.
    // A missing member, or one that is not an integer, never does (and draws nothing).
    static bool is_enabled(const nlohmann::json& object, const std::string& key);

    // The draw, utils::get_random_number by default; an empty function restores it (tests).
    static void set_random_function(std::function<int()> draw);
};
