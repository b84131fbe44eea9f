// House ads: the maker's other apps promoted inside the game. The records come with the remote
// configuration and live in the user database (table "house_ads"); each ad's picture is
// downloaded into the writable folder as "house_ad_" + name.
//
// Remote data is checked before it is stored or used: a name must match [A-Za-z0-9_-]{1,64}, the
// app type must be a known one, the picture address must be http(s) and the link any address,
// each with a scheme of the "allowed_link_schemes" setting (https when it is unset; the shipped
// file allows no plain http). Pictures are size-capped and written whole or not at all.
// Main thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/http_client.h"
#include "kelo/core/base/db/field.h"
#include "kelo/core/base/db/query.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/native/common_distribution.h"

namespace kelo {

class House_ad_record {
public:
    static const db::Field ID;          // "id"
    static const db::Field APP_TYPE;    // "app_type" integer
    static const db::Field NAME;        // "name" text
    static const db::Field IMG;         // "img" text
    static const db::Field URL;         // "url" text
    static const db::Field TEXT;        // "text" text
    static const db::Field DOWNLOADED;  // "downloaded" integer
    static const db::Field ACTIVE;      // "active" integer
    static const std::vector<std::string> ALL;

    // A new record, not yet stored (id -1).
    static std::shared_ptr<House_ad_record> create(app::Type app_type, const std::string& name,
                                                   const std::string& img, const std::string& url,
                                                   const std::string& text, bool downloaded,
                                                   bool active);
    House_ad_record(app::Type app_type, std::string name, std::string img, std::string url,
                    std::string text, bool downloaded, bool active);
    explicit House_ad_record(db::Record* record);

    int get_id() const { return _id; }
    app::Type get_app_type() const { return _app_type; }
    const std::string& get_name() const { return _name; }
    const std::string& get_img() const { return _img; }
    const std::string& get_url() const { return _url; }
    const std::string& get_text() const { return _text; }
    bool is_downloaded() const { return _downloaded; }
    bool is_active() const { return _active; }
    void set_downloaded(bool value) { _downloaded = value; }
    void set_active(bool value) { _active = value; }

    // Stores the record through the house-ad store; false when it was refused or not written.
    bool save();

    // The picture's file: writable folder + "house_ad_" + name ("" for a refused name).
    std::string get_file_path() const;
    // img + name + "_" + width bucket + ".png".
    std::string get_download_url() const;

    static bool is_valid_name(const std::string& name);
    // An http or https address whose scheme is allowed (see is_allowed_link).
    static bool is_valid_img(const std::string& img);
    // The link's scheme is one of the "allowed_link_schemes" setting (https when it is unset).
    static bool is_allowed_link(const std::string& url);
    // The name, app type and picture address pass, and the link is empty or passes.
    bool is_valid() const;

private:
    friend class House_ad;
    int _id = -1;
    app::Type _app_type = app::ORIGINAL;
    std::string _name;
    std::string _img;
    std::string _url;
    std::string _text;
    bool _downloaded = false;
    bool _active = false;
};

using House_ad_record_ptr = std::shared_ptr<House_ad_record>;

class House_ad {
public:
    static const std::string CHECK_KEY;  // "house_ad_check"

    // Opens the table and schedules check() for the next frame.
    House_ad();
    virtual ~House_ad();
    House_ad(const House_ad&) = delete;
    House_ad& operator=(const House_ad&) = delete;

    // Inserts a record with id -1 (its id becomes the new row's) or replaces the row of its id.
    // A record whose name, picture address or link fails the checks is refused (false).
    bool save(House_ad_record& record);
    bool save(const House_ad_record_ptr& record);
    // The first row of that name, or null.
    House_ad_record_ptr get(const std::string& name);
    void clear();
    std::map<std::string, House_ad_record_ptr> get_all();
    // Active rows whose picture is not in place, in row order.
    std::vector<House_ad_record_ptr> get_all_to_download();
    // Active rows whose picture is in place, in row order.
    std::vector<House_ad_record_ptr> get_all_active();

    // Retires ads whose app is installed, marks ads whose picture is present, and downloads the
    // others (one download per ad at a time; a failed one is tried again by the next check).
    void check();
    // The first active ad whose app is not installed and whose picture is present, or null.
    House_ad_record_ptr get_active();
    void remove_file(const House_ad_record_ptr& record);

    // Downloads not yet answered.
    size_t pending_downloads() const;

private:
    std::vector<House_ad_record_ptr> select(const db::Terms& terms);

    std::shared_ptr<db::Database> _db;
    std::map<std::string, engine::HttpHandle> _downloads;  // by ad name
};

}  // namespace kelo
