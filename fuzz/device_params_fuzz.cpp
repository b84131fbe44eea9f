// Device-parameter texts from the Java part: any bytes are stored or refused, never thrown on.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kelo/core/base/singleton.h"
#include "kelo/core/native/common_distribution.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/native.h"
#include "kelo/core/native/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    native::set_parameters(text);
    // Read back everything that was stored.
    size_t total = environment::getModel().size() + environment::getBrand().size() +
                   environment::getAbi().size() + environment::getHardware().size() +
                   environment::getOsVersion().size() + environment::getLanguageCode().size() +
                   static_cast<size_t>(screen::getFullWidth()) +
                   static_cast<size_t>(environment::is_tablet()) +
                   t_singleton<kelo::common_distribution>::i()->get_app_name().size();
    for (const auto& folder : native::imgResources) total += folder.size();
    for (int t : {0, 1, 3})
        total += native::is_app_installed(static_cast<kelo::app::Type>(t)) ? 1 : 0;
    (void)total;
    // Each input starts from nothing (the folder list would otherwise grow without end).
    native::imgResources.clear();
    native::clear_installed_apps();
    environment::reset();
    screen::reset();
    return 0;
}
