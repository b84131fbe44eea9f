// Breadcrumb logger: entry points report their signature; the logger reduces it to
// "Class method[ detail]", drops repeats and touch noise, and forwards the rest to the
// crash-report library (native_logger) when that is present. Thread-safe.
//
// Never pass an e-mail address, a sync code or a key as the detail.
#pragma once

#include <string>

namespace logger {

// `signature` is the compiler's pretty-function text, e.g.
// "void kelo::EventManager::fire_event(std::shared_ptr<kelo::Event>)".
void addEvent(const std::string& signature, const std::string& detail);
void addEvent(const std::string& signature);

// "void kelo::EventManager::fire_event(int)" + "x" -> "kelo::EventManager fire_event x".
// Without "::" the name is the function name alone: "void f(int)" -> "f".
std::string reduce(const std::string& signature, const std::string& detail);

// The last breadcrumb sent and the one before it ("" when none).
std::string last_event();
std::string previous_event();

// Forgets the trail and the name cache (tests).
void reset();

}  // namespace logger
