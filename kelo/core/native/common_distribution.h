// The edition facts that arrive with the device parameters: app type, app name, store name.
#pragma once

#include <mutex>
#include <string>

#include "kelo/core/base/singleton.h"

namespace kelo {

namespace app {
// 0 the black-and-white game, 1 the colour game, 3 the sibling app.
enum Type : int { ORIGINAL = 0, COLOR = 1, TINDRA = 3 };
// One of the types above (values from outside are checked before they become a Type).
constexpr bool is_known(long long value) {
    return value == ORIGINAL || value == COLOR || value == TINDRA;
}
}  // namespace app

class common_distribution {
public:
    void set(app::Type type, const std::string& name, const std::string& store);
    app::Type get_app_type() const;
    void set_app_type(app::Type type);
    std::string get_app_name() const;
    std::string get_app_store() const;
    void set_app_name(const std::string& name);
    void set_app_store(const std::string& store);
    // Asked of the Java part on each call ("" without it).
    std::string get_rate_link() const;
    std::string get_share_link() const;

private:
    mutable std::mutex _mutex;
    app::Type _type = app::ORIGINAL;
    std::string _name;
    std::string _store;
};

}  // namespace kelo
