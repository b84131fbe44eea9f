// Usage events and the remote configuration.
//
// kelo::Analytics records events as compact JSON texts in the user database (table "analytics")
// and uploads them, up to 100 per request, zlib-compressed, as a POST over HTTPS to the analytics
// service ("analytics_base_url" + "/analytics/save_events_2/"). A 200 reply deletes the sent
// events and hands its inflated body to the bus as "configuration_ready"; 400 and 500 delete them
// (the service refused them); anything else keeps them for the next upload.
//
// kelo::common_configuration listens for "configuration_ready" and hands the parts of the
// configuration to the game's handlers; a handler that throws on a malformed part is logged and
// that part is ignored. Main thread.
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/http_client.h"
#include "kelo/core/base/db/field.h"
#include "kelo/core/base/db/query.h"
#include "kelo/core/base/singleton.h"

namespace kelo {

class Listener;

// One stored event: its row id and JSON text.
class AnalyticsEvent {
public:
    static const db::Field ID;    // "id"
    static const db::Field DATA;  // "data" text
    static const std::vector<std::string> ALL;
    // The user database's connection, borrowed; set by initialize().
    static std::shared_ptr<db::Database> db;

    // Points db at the user database and creates the table when absent. The path is not used.
    static void initialize(const std::string& path = "");
    static void terminate();

    // Stores the text as a new row; the event's id is the new row id (-1 when the insert failed).
    explicit AnalyticsEvent(const std::string& text);
    explicit AnalyticsEvent(db::Record* record);
    static std::shared_ptr<AnalyticsEvent> create(const std::string& text);

    // The first n stored events by ascending id (all when n is 0).
    static std::vector<std::shared_ptr<AnalyticsEvent>> get(int n);
    // Deletes the rows of the given events in one statement.
    static void remove(const std::vector<std::shared_ptr<AnalyticsEvent>>& events);
    void remove();

    int getId() const { return _id; }
    const std::string& getData() const { return _data; }

private:
    int _id = -1;
    std::string _data;
};

class Analytics {
public:
    enum Event : int {
        FIRST_LAUNCH = 0,
        LAUNCH = 1,
        PUZZLE_OPENED = 2,
        PUZZLE_SOLVED = 3,
        HINT_USED = 8,
        PUZZLES_NOT_FOUND = 17,
        SHARE = 18,
    };
    static constexpr int NO_VALUE = INT_MIN;
    static constexpr int BATCH_SIZE = 100;
    static const std::string PATH;  // "/analytics/save_events_2/"

    Analytics();
    virtual ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // Records the event (nothing until the store and app-type providers are installed); uploads
    // at once for the events that need it.
    void log_event(Event event, int value = NO_VALUE, const nlohmann::json& parameters = nullptr);
    void resume();
    // Starts an upload when none is under way and events are stored.
    void send_events();

    void set_get_ab_function(std::function<nlohmann::json()> provider);
    void set_get_settings_function(std::function<nlohmann::json()> provider);
    void set_get_store(std::function<std::string()> provider);
    void set_get_app_type(std::function<int()> provider);

    // "" for an event without a name.
    static std::string get_event_name(Event event);
    nlohmann::json get_user_parameters() const;
    static nlohmann::json get_device_parameters();
    static bool is_needs_to_be_send_immediate(Event event, int value);
    // The stored record of an event (before it is written as text).
    nlohmann::json build_record(Event event, int value, const nlohmann::json& parameters) const;
    // Compact JSON with members in name order; floats with 15 significant digits and ".".
    static std::string write_json(const nlohmann::json& value);

    void remove_sent_events();
    void process_response(const engine::HttpResponse& response);

    bool is_sending() const { return !_in_flight.empty(); }
    // The upload address: the "analytics_base_url" setting + PATH; "" when the setting is not an
    // https address.
    static std::string get_url();

private:
    std::vector<std::shared_ptr<AnalyticsEvent>> _in_flight;
    std::function<nlohmann::json()> _get_ab;
    std::function<nlohmann::json()> _get_settings;
    std::function<std::string()> _get_store;
    std::function<int()> _get_app_type;
    engine::HttpHandle _request;
};

// The base of the game's configuration class.
class common_configuration {
public:
    static const std::string CONFIGURATION_READY_ID;  // "configuration_ready"

    common_configuration();
    virtual ~common_configuration();
    common_configuration(const common_configuration&) = delete;
    common_configuration& operator=(const common_configuration&) = delete;

    virtual void process_initialization(const nlohmann::json& init) = 0;
    virtual void process_house_ad(const nlohmann::json& house_ad) = 0;
    virtual void process_on_launch(const nlohmann::json& launch) = 0;

    // "house_ad", then "launch", then (once, remembered in "ConfigApplied") "init". A handler
    // that throws leaves its part unapplied (and "ConfigApplied" unset for "init").
    void apply(const nlohmann::json& config);
    // The payload of "configuration_ready": JSON text with the member "config".
    void on_configuration_ready(const std::string& text);
    bool is_applied() const { return _applied; }

private:
    bool _applied = false;
    std::shared_ptr<Listener> _listener;
};

}  // namespace kelo
