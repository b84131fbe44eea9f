#include "kelo/core/house_ad.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>

#include "engine/base/director.h"
#include "engine/base/scheduler.h"
#include "kelo/core/base/config.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/utils.h"
#include "kelo/core/downloader.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/native.h"
#include "kelo/core/resources.h"
#include "kelo/core/rest_db.h"

namespace kelo {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The scheme of an address ("" when it has none).
std::string scheme_of(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    const std::string scheme = url.substr(0, colon);
    if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return "";
    for (char c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return "";
    }
    return lower(scheme);
}

}  // namespace

// --- House_ad_record ---

const db::Field House_ad_record::ID("id");
const db::Field House_ad_record::APP_TYPE("app_type", "integer");
const db::Field House_ad_record::NAME("name", "text");
const db::Field House_ad_record::IMG("img", "text");
const db::Field House_ad_record::URL("url", "text");
const db::Field House_ad_record::TEXT("text", "text");
const db::Field House_ad_record::DOWNLOADED("downloaded", "integer");
const db::Field House_ad_record::ACTIVE("active", "integer");
const std::vector<std::string> House_ad_record::ALL = {"id",  "app_type", "name",       "img",
                                                       "url", "text",     "downloaded", "active"};

House_ad_record::House_ad_record(app::Type app_type, std::string name, std::string img,
                                 std::string url, std::string text, bool downloaded, bool active)
    : _app_type(app_type),
      _name(std::move(name)),
      _img(std::move(img)),
      _url(std::move(url)),
      _text(std::move(text)),
      _downloaded(downloaded),
      _active(active) {}

House_ad_record::House_ad_record(db::Record* r)
    : _id(r->getInt(ID.name)),
      _app_type(static_cast<app::Type>(r->getInt(APP_TYPE.name))),
      _name(r->getString(NAME.name)),
      _img(r->getString(IMG.name)),
      _url(r->getString(URL.name)),
      _text(r->getString(TEXT.name)),
      _downloaded(r->getBool(DOWNLOADED.name)),
      _active(r->getBool(ACTIVE.name)) {}

std::shared_ptr<House_ad_record> House_ad_record::create(
    app::Type app_type, const std::string& name, const std::string& img, const std::string& url,
    const std::string& text, bool downloaded, bool active) {
    return std::make_shared<House_ad_record>(app_type, name, img, url, text, downloaded, active);
}

bool House_ad_record::save() {
    return t_singleton<House_ad>::i()->save(*this);
}

bool House_ad_record::is_valid_name(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

bool House_ad_record::is_valid_img(const std::string& img) {
    const std::string s = scheme_of(img);
    if (s != "http" && s != "https") return false;
    const std::string rest = img.substr(s.size() + 1);
    return rest.size() > 2 && rest.compare(0, 2, "//") == 0 && is_allowed_link(img);
}

bool House_ad_record::is_allowed_link(const std::string& url) {
    const std::string s = scheme_of(url);
    if (s.empty()) return false;
    std::vector<std::string> allowed = config::i().get_strings("allowed_link_schemes");
    if (allowed.empty()) allowed = {"https"};
    for (const auto& a : allowed) {
        if (lower(a) == s) return true;
    }
    return false;
}

bool House_ad_record::is_valid() const {
    return is_valid_name(_name) && app::is_known(_app_type) && is_valid_img(_img) &&
           (_url.empty() || is_allowed_link(_url));
}

std::string House_ad_record::get_file_path() const {
    if (!is_valid_name(_name)) return "";
    return environment::get_writable_path() + "house_ad_" + _name;
}

std::string House_ad_record::get_download_url() const {
    return _img + _name + "_" + std::to_string(t_singleton<Resources>::i()->get_width()) + ".png";
}

// --- House_ad ---

const std::string House_ad::CHECK_KEY = "house_ad_check";

House_ad::House_ad() {
    _db = std::make_shared<db::Database>(t_singleton<RestDb>::i()->getDb());
    _db->setTable("house_ads",
                  {
                      {House_ad_record::APP_TYPE.name, House_ad_record::APP_TYPE.type},
                      {House_ad_record::NAME.name, House_ad_record::NAME.type},
                      {House_ad_record::IMG.name, House_ad_record::IMG.type},
                      {House_ad_record::URL.name, House_ad_record::URL.type},
                      {House_ad_record::TEXT.name, House_ad_record::TEXT.type},
                      {House_ad_record::DOWNLOADED.name, House_ad_record::DOWNLOADED.type},
                      {House_ad_record::ACTIVE.name, House_ad_record::ACTIVE.type},
                  });
    engine::Director::getInstance()->getScheduler()->scheduleOnce([this](float) { check(); }, this,
                                                                  0.0f, CHECK_KEY);
}

House_ad::~House_ad() {
    if (auto* director = engine::Director::getInstanceIfExists()) {
        director->getScheduler()->unschedule(CHECK_KEY, this);
    }
    for (auto& kv : _downloads) {
        if (kv.second) kv.second->detach();
    }
}

bool House_ad::save(House_ad_record& record) {
    if (!record.is_valid()) {
        logger::addEvent(__PRETTY_FUNCTION__, "refused");
        return false;
    }
    const db::Values values{
        {House_ad_record::APP_TYPE.name, static_cast<int>(record._app_type)},
        {House_ad_record::NAME.name, record._name},
        {House_ad_record::IMG.name, record._img},
        {House_ad_record::URL.name, record._url},
        {House_ad_record::TEXT.name, record._text},
        {House_ad_record::DOWNLOADED.name, record._downloaded ? 1 : 0},
        {House_ad_record::ACTIVE.name, record._active ? 1 : 0},
    };
    int id;
    if (record._id == -1) {
        id = _db->insert(values);
    } else {
        id = _db->insertOrReplace(values, db::Terms{House_ad_record::ID == record._id});
    }
    if (id == -1) return false;
    record._id = id;
    return true;
}

bool House_ad::save(const House_ad_record_ptr& record) {
    return record && save(*record);
}

std::vector<House_ad_record_ptr> House_ad::select(const db::Terms& terms) {
    db::Query<House_ad_record> query(_db);
    query.setFields(House_ad_record::ALL);
    query.conditions = terms;
    query.order_by = {House_ad_record::ID.name};
    return query.select();
}

House_ad_record_ptr House_ad::get(const std::string& name) {
    db::Query<House_ad_record> query(_db);
    query.setFields(House_ad_record::ALL);
    query.conditions = {House_ad_record::NAME == name};
    query.order_by = {House_ad_record::ID.name};
    query.limit = 1;
    auto rows = query.select();
    return rows.empty() ? nullptr : rows.front();
}

void House_ad::clear() {
    _db->remove_all();
}

std::map<std::string, House_ad_record_ptr> House_ad::get_all() {
    std::map<std::string, House_ad_record_ptr> all;
    for (auto& r : select({})) all[r->get_name()] = r;
    return all;
}

std::vector<House_ad_record_ptr> House_ad::get_all_to_download() {
    return select({House_ad_record::DOWNLOADED == 0, House_ad_record::ACTIVE == 1});
}

std::vector<House_ad_record_ptr> House_ad::get_all_active() {
    return select({House_ad_record::DOWNLOADED == 1, House_ad_record::ACTIVE == 1});
}

void House_ad::check() {
    for (auto it = _downloads.begin(); it != _downloads.end();) {
        it = (!it->second || it->second->isFinished()) ? _downloads.erase(it) : std::next(it);
    }
    for (auto& record : get_all_to_download()) {
        if (native::is_app_installed(record->get_app_type())) {
            record->set_active(false);
            save(record);
            continue;
        }
        if (!record->is_valid()) {
            logger::addEvent(__PRETTY_FUNCTION__, "stored ad refused");
            continue;
        }
        const std::string path = record->get_file_path();
        if (utils::is_file_exists(path)) {
            record->set_downloaded(true);
            record->set_active(true);
            save(record);
            continue;
        }
        const std::string name = record->get_name();
        auto running = _downloads.find(name);
        if (running != _downloads.end() && running->second && !running->second->isFinished())
            continue;
        _downloads[name] =
            t_singleton<Downloader>::i()->download(record->get_download_url(), path, [this, name] {
                auto stored = get(name);
                if (!stored) return;
                stored->set_downloaded(true);
                stored->set_active(true);
                save(stored);
            });
    }
}

House_ad_record_ptr House_ad::get_active() {
    for (auto& record : get_all_active()) {
        if (native::is_app_installed(record->get_app_type())) {
            record->set_active(false);
            save(record);
            continue;
        }
        const std::string path = record->get_file_path();
        if (!path.empty() && utils::is_file_exists(path)) return record;
        record->set_downloaded(false);
        save(record);
    }
    return nullptr;
}

void House_ad::remove_file(const House_ad_record_ptr& record) {
    if (!record) return;
    const std::string path = record->get_file_path();
    if (!path.empty()) std::remove(path.c_str());
}

size_t House_ad::pending_downloads() const {
    size_t n = 0;
    for (const auto& kv : _downloads) {
        if (kv.second && !kv.second->isFinished()) ++n;
    }
    return n;
}

}  // namespace kelo
