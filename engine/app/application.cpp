/*
 * Keeps an atomic pointer to the most recently constructed application; a destructor clears it
 * only if it still points to the dying object.
 */
#include "engine/app/application.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<Application*> g_application{nullptr};
}

Application* Application::getInstance() {
    return g_application.load();
}

Application::Application() {
    g_application.store(this);
}

Application::~Application() {
    Application* self = this;
    g_application.compare_exchange_strong(self, nullptr);
}

}  // namespace engine
