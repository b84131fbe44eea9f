/*
 * An event passes from log_event through build_record and write_json into a table row; send_events
 * later joins the oldest rows into one JSON array, compresses it and posts it. The rows stay in
 * the table until process_response decides their fate, and a non-empty _in_flight blocks a second
 * upload meanwhile. The text of a 200 reply goes over the event bus to common_configuration, which
 * splits it into parts for its subclass. The Analytics constructor sets the static database
 * connection that storing, reading and deleting rely on.
 */
#include "kelo/core/analytics.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "kelo/core/base/codecs/zip.h"
#include "kelo/core/base/config.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/utils.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/json.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/preferences.h"
#include "kelo/core/rest_db.h"

using nlohmann::json;

namespace kelo {

namespace {

// Walks the value recursively so that floats get a fixed format; strings, integers, booleans and
// null go to dump(). The replace handler matters for text from outside: invalid UTF-8 becomes a
// replacement character, where the default handler would throw and lose the event.
void write_value(const json& v, std::string& out) {
    switch (v.type()) {
        case json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {  // std::map: names ascending
                if (!first) out += ',';
                first = false;
                out += json(it.key()).dump(-1, ' ', false, json::error_handler_t::replace);
                out += ':';
                write_value(it.value(), out);
            }
            out += '}';
            break;
        }
        case json::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& e : v) {
                if (!first) out += ',';
                first = false;
                write_value(e, out);
            }
            out += ']';
            break;
        }
        case json::value_t::number_float: {
            const double d = v.get<double>();
            // JSON has no notation for NaN or infinity.
            if (!std::isfinite(d)) {
                out += "null";
                break;
            }
            // The longest result has a sign, 15 digits, a point and an exponent such as e-308, 22
            // characters in all, so 40 bytes are enough.
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.15g", d);
            std::string text = buf;
            for (char& c : text) {
                if (c == ',') c = '.';  // whatever the C locale says
            }
            // Keeps a whole float recognisable as a float: 3.0 prints as "3" and becomes "3.0",
            // while 1e20 prints as "1e+20" and stays. The comma must be replaced before this test,
            // or "2,5" would end up with an extra ".0".
            if (text.find_first_of(".e") == std::string::npos) text += ".0";
            out += text;
            break;
        }
        default:
            out += v.dump(-1, ' ', false, json::error_handler_t::replace);
            break;
    }
}

}  // namespace

// --- AnalyticsEvent ---

const db::Field AnalyticsEvent::ID("id");
const db::Field AnalyticsEvent::DATA("data", "text");
const std::vector<std::string> AnalyticsEvent::ALL = {"id", "data"};
std::shared_ptr<db::Database> AnalyticsEvent::db;

void AnalyticsEvent::initialize(const std::string&) {
    db = std::make_shared<db::Database>(t_singleton<RestDb>::i()->getDb());
    db->setTable("analytics", {{DATA.name, DATA.type}});
}

// Afterwards the text constructor, get and both remove calls skip the database, since each tests
// db first.
void AnalyticsEvent::terminate() {
    db.reset();
}

// Without a connection the text lives only in this object and _id stays -1.
AnalyticsEvent::AnalyticsEvent(const std::string& text) : _data(text) {
    if (db) _id = db->insert(db::Values{{DATA.name, text}});
}

// Reads both columns by name, so a query that feeds it has to select both, as get() does through
// ALL.
AnalyticsEvent::AnalyticsEvent(db::Record* record)
    : _id(record->getInt(ID.name)), _data(record->getString(DATA.name)) {}

std::shared_ptr<AnalyticsEvent> AnalyticsEvent::create(const std::string& text) {
    return std::make_shared<AnalyticsEvent>(text);
}

std::vector<std::shared_ptr<AnalyticsEvent>> AnalyticsEvent::get(int n) {
    if (!db) return {};
    db::Query<AnalyticsEvent> query(db);
    query.setFields(ALL);
    query.order_by = {ID.name};
    query.order = "ASC";
    query.limit = n;
    return query.select();
}

void AnalyticsEvent::remove(const std::vector<std::shared_ptr<AnalyticsEvent>>& events) {
    // An empty list must stop here, because the loop below would otherwise leave "IN ()" with
    // nothing to match.
    if (!db || events.empty()) return;
    db::Term term;
    term.sql = ID.name + " IN (";
    // One placeholder per event: three events give "id IN (?,?,?)" with their three ids bound in
    // the same order.
    for (size_t i = 0; i < events.size(); ++i) {
        term.sql += i ? ",?" : "?";
        term.values.emplace_back(events[i]->getId());
    }
    term.sql += ")";
    db->remove(db::Terms{term});
}

void AnalyticsEvent::remove() {
    if (db) db->remove(db::Terms{ID == _id});
}

// --- Analytics ---

const std::string Analytics::PATH = "/analytics/save_events_2/";

Analytics::Analytics() {
    AnalyticsEvent::initialize();
}

// The reply callback captures this, so a request still held is detached before the object goes
// away.
Analytics::~Analytics() {
    if (_request) _request->detach();
}

void Analytics::set_get_ab_function(std::function<json()> provider) {
    _get_ab = std::move(provider);
}
void Analytics::set_get_settings_function(std::function<json()> provider) {
    _get_settings = std::move(provider);
}
void Analytics::set_get_store(std::function<std::string()> provider) {
    _get_store = std::move(provider);
}
void Analytics::set_get_app_type(std::function<int()> provider) {
    _get_app_type = std::move(provider);
}

std::string Analytics::get_event_name(Event event) {
    switch (event) {
        case FIRST_LAUNCH:
            return "first_launch";
        case LAUNCH:
            return "launch";
        case PUZZLE_OPENED:
            return "puzzle_opened";
        case PUZZLE_SOLVED:
            return "puzzle_solved";
        case HINT_USED:
            return "hint_used";
        case PUZZLES_NOT_FOUND:
            return "puzzles_not_found";
        case SHARE:
            return "share";
    }
    // Reached for a number outside the enum's names; log_event drops such an event because of the
    // empty name.
    return "";
}

json Analytics::get_user_parameters() const {
    json user = json::object();
    if (_get_settings) user["settings"] = _get_settings();
    user["solved"] = t_singleton<common_preferences>::i()->get_solved_count();
    return user;
}

json Analytics::get_device_parameters() {
    return json{
        {"abi", environment::getAbi()},
        {"brand", environment::getBrand()},
        {"hardware", environment::getHardware()},
        {"language", environment::getLanguageCode()},
        {"model", environment::getModel()},
        {"os", environment::getOsVersion()},
        {"screen", std::to_string(screen::getMin()) + "x" + std::to_string(screen::getMax())},
    };
}

bool Analytics::is_needs_to_be_send_immediate(Event event, int value) {
    if (event == PUZZLES_NOT_FOUND) return true;
    // The unsigned cast tests both bounds at once: 0 to 999 upload immediately, 1000 does not.
    // Negative values turn into huge ones, so NO_VALUE (INT_MIN) becomes 2147483648 and the event
    // waits for a later upload.
    if (event == PUZZLE_OPENED || event == PUZZLE_SOLVED)
        return static_cast<unsigned>(value) < 1000u;
    return false;
}

json Analytics::build_record(Event event, int value, const json& parameters) const {
    auto* prefs = t_singleton<common_preferences>::i();
    json record = json::object();
    if (_get_ab) record["ab"] = _get_ab();
    record["app_id"] = _get_app_type ? _get_app_type() : 0;
    record["app_version"] = prefs->getAppVersion();
    // Whole seconds: 1700000000123 ms is stored as 1700000000.
    record["date"] = utils::getCurrentTimeInMilliseconds() / 1000;
    if (event == LAUNCH) {
        record["device"] = get_device_parameters();
        record["user"] = get_user_parameters();
    }
    record["name"] = get_event_name(event);
    json params = json::object();
    // Null parameters give an empty object silently; another non-object, such as a number or an
    // array, is logged and also replaced by an empty object, so the event itself is kept.
    if (parameters.is_object()) {
        params = parameters;
    } else if (!parameters.is_null()) {
        logger::addEvent(__PRETTY_FUNCTION__, "parameters not an object");
    }
    // Set after the copy, so value wins over a "parameter" member the caller passed.
    if (value != NO_VALUE) params["parameter"] = value;
    record["parameters"] = params;
    record["store"] = _get_store ? _get_store() : "";
    record["uuid"] = prefs->getUuid();
    return record;
}

std::string Analytics::write_json(const json& value) {
    std::string out;
    write_value(value, out);
    return out;
}

void Analytics::log_event(Event event, int value, const json& parameters) {
    const std::string name = get_event_name(event);
    // Checked before the record is built, so the fallbacks for app type and store in build_record
    // never reach a stored row through this path.
    if (name.empty() || !_get_store || !_get_app_type) return;
    logger::addEvent(__PRETTY_FUNCTION__, name);
    // Stored before the upload starts, so the new event can be part of it and survives if it
    // fails. When another upload is under way, send_events returns at once and the row waits for
    // the next call.
    AnalyticsEvent::create(write_json(build_record(event, value, parameters)));
    if (is_needs_to_be_send_immediate(event, value)) send_events();
}

void Analytics::resume() {
    send_events();
}

std::string Analytics::get_url() {
    const std::string base = config::i().get_string("analytics_base_url");
    // The comparison is case-sensitive, and a setting that is empty or shorter than the prefix
    // fails it too.
    if (base.compare(0, 8, "https://") != 0) return "";
    std::string url = base;
    while (!url.empty() && url.back() == '/') url.pop_back();
    // PATH brings its own leading slash; a base ending in two slashes still gives just one at the
    // joint.
    return url + PATH;
}

void Analytics::send_events() {
    if (!_in_flight.empty()) return;
    const std::string url = get_url();
    if (url.empty()) {
        logger::addEvent(__PRETTY_FUNCTION__, "no https analytics address");
        return;
    }
    // One call takes one batch and the reply does not start another: with 250 stored rows, three
    // successful uploads of 100, 100 and 50 are needed, each started by its own call.
    auto events = AnalyticsEvent::get(BATCH_SIZE);
    if (events.empty()) return;

    // The stored texts are already JSON, so they are joined without parsing: {"a":1} and {"b":2}
    // become [{"a":1},{"b":2}].
    std::string list = "[";
    for (size_t i = 0; i < events.size(); ++i) {
        if (i) list += ',';
        list += events[i]->getData();
    }
    list += ']';
    std::string body = zip::compress_string(list);
    // Returns before _in_flight is filled, so the rows stay stored and a later call can try again.
    if (body.empty()) return;

    const std::string ca_file = config::i().get_string("analytics_ca_file");
    if (!ca_file.empty()) engine::HttpClient::getInstance()->setCaFile(ca_file);
    // Filled before the post so that the reply finds the exact rows to delete; events logged
    // meanwhile are not in this list and stay in the table.
    _in_flight = std::move(events);
    _request = engine::HttpClient::getInstance()->post(
        url, std::move(body),
        [this](const engine::HttpResponse& response) { process_response(response); });
}

void Analytics::remove_sent_events() {
    AnalyticsEvent::remove(_in_flight);
    _in_flight.clear();
}

void Analytics::process_response(const engine::HttpResponse& response) {
    _request.reset();
    logger::addEvent(__PRETTY_FUNCTION__, std::to_string(response.status));
    // Rows are deleted before the configuration is dispatched, so a listener that throws cannot
    // cause the same events to be sent again.
    if (response.status == 200) {
        // The service took the events even when its reply was too large to read: sending them
        // again would count them twice.
        remove_sent_events();
        if (response.body_over_limit) logger::addEvent(__PRETTY_FUNCTION__, "reply over the cap");
        const std::string text = zip::decompress_string(response.body, zip::NETWORK_LIMIT);
        if (!text.empty()) {
            t_singleton<EventManager>::i()->dispatch_event(
                common_configuration::CONFIGURATION_READY_ID, value(text), 0.0f);
        }
    } else if (response.status == 400 || response.status == 500) {
        remove_sent_events();
    }
    // For other statuses only this list is dropped; the rows remain and the next send_events reads
    // them again. Left filled, it would block every later upload.
    _in_flight.clear();
}

// --- common_configuration ---

const std::string common_configuration::CONFIGURATION_READY_ID = "configuration_ready";

// The stored flag carries over from earlier launches, so an "init" part that was applied once is
// not applied again.
common_configuration::common_configuration()
    : _applied(t_singleton<common_preferences>::i()->isConfigApplied()) {
    _listener = t_singleton<EventManager>::i()->add_listener(
        CONFIGURATION_READY_ID, [this](const value& data) {
            if (!data.is_string()) {
                logger::addEvent(__PRETTY_FUNCTION__, "payload not a text");
                return;
            }
            on_configuration_ready(static_cast<const std::string&>(data));
        });
}

common_configuration::~common_configuration() {
    // The bus may already be gone at shutdown, in which case there is no listener left to remove.
    if (t_singleton<EventManager>::exists())
        t_singleton<EventManager>::i()->remove_listener(_listener);
}

void common_configuration::on_configuration_ready(const std::string& text) {
    json doc;
    if (!Json::parse(text, doc)) return;
    // A reply without "config" is normal input here and is ignored without a breadcrumb.
    if (!doc.is_object() || !doc.contains("config")) return;
    apply(doc["config"]);
}

void common_configuration::apply(const json& config) {
    if (!config.is_object()) {
        logger::addEvent(__PRETTY_FUNCTION__, "config not an object");
        return;
    }
    // Each part alone: a malformed one is logged and skipped.
    auto guarded = [](const char* part, const std::function<void()>& handler) {
        try {
            handler();
            return true;
        } catch (const std::exception& e) {
            logger::addEvent(__PRETTY_FUNCTION__, std::string(part) + ": " + e.what());
        } catch (...) {
            logger::addEvent(__PRETTY_FUNCTION__, part);
        }
        return false;
    };
    if (config.contains("house_ad")) {
        guarded("house_ad", [&] { process_house_ad(config["house_ad"]); });
    }
    if (config.contains("launch")) {
        guarded("launch", [&] { process_on_launch(config["launch"]); });
    }
    if (!_applied && config.contains("init")) {
        // The flag and the preference are set only when the handler returned normally; after an
        // exception "init" is tried again with the next configuration.
        if (guarded("init", [&] { process_initialization(config["init"]); })) {
            _applied = true;
            t_singleton<common_preferences>::i()->setConfigApplied(true);
        }
    }
}

}  // namespace kelo
