// Edition facts over kelo::common_distribution (without a JVM the version text is "").
#include <gtest/gtest.h>

#include "game/data/distribution.h"
#include "kelo/core/base/singleton.h"

// Sets the app type and then the store name on the shared facts object, and checks what the
// distribution functions derive from them.
TEST(Distribution, AppTypeAndStoreTags) {
    auto* facts = t_singleton<kelo::common_distribution>::i();
    // Types 2 and 3 are neither original nor colour, so the two flags are not opposites of each
    // other.
    const struct {
        int type;
        bool original, color;
    } types[] = {{0, true, false}, {1, false, true}, {3, false, false}, {2, false, false}};
    for (const auto& t : types) {
        SCOPED_TRACE(t.type);
        distribution::set_app_type(static_cast<kelo::app::Type>(t.type));
        EXPECT_EQ(static_cast<int>(distribution::get_app_type()), t.type);
        EXPECT_EQ(distribution::is_original(), t.original);
        EXPECT_EQ(distribution::is_color(), t.color);
    }
    const struct {
        const char* store;
        const char* tag;
    } stores[] = {{"play_premium", " pp"},
                  {"amazon_premium", " ap"},
                  {"amazon", " a"},
                  {"play", ""},
                  {"", ""}};
    for (const auto& s : stores) {
        SCOPED_TRACE(s.store);
        facts->set(kelo::app::COLOR, "Name", s.store);
        EXPECT_EQ(distribution::get_store(), s.store);
        // The version text is empty here, so the result is the store's tag alone, such as " pp"
        // for "play_premium".
        EXPECT_EQ(distribution::get_app_version(true), std::string() + s.tag);
        EXPECT_EQ(distribution::get_app_version(false), "");
    }
    EXPECT_EQ(distribution::get_app_name(), "Name");
    EXPECT_EQ(distribution::get_rate_link(), "");
    EXPECT_EQ(distribution::get_share_link(), "");
    // Destroys the shared object so that the name and store set here do not carry over into later
    // tests.
    t_singleton<kelo::common_distribution>::destroy();
}
