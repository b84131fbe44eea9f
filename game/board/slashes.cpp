/*
 * Carries a line check through the worker: addRequest() queues it, process() runs checkRequest()
 * there, and ready() passes the request to the one function shared by all requests. The check's
 * data and outcome travel inside the request.
 */
#include "game/board/slashes.h"

#include <new>

#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"

namespace {

SlashRequest::ReadyFunction& ready_function() {
    static SlashRequest::ReadyFunction function;
    return function;
}

}  // namespace

SlashRequest* SlashRequest::create() {
    auto* request = new (std::nothrow) SlashRequest();
    if (request) request->autorelease();
    return request;
}

// Restores the state of a new request, so lists, coordinates and generation from an earlier check
// don't linger.
void SlashRequest::clear() {
    _check = Line_check();
    _ok = true;
}

void SlashRequest::setReadyFunction(ReadyFunction function) {
    ready_function() = std::move(function);
}

const SlashRequest::ReadyFunction& SlashRequest::getReadyFunction() {
    return ready_function();
}

void SlashRequest::process() {
    t_singleton<Slashes>::i()->checkRequest(this);
}

void SlashRequest::ready() {
    // With no function installed the answer is dropped silently.
    const ReadyFunction& function = ready_function();
    if (function) function(this);
}

void Slashes::addRequest(SlashRequest* request) {
    if (request) t_singleton<kelo::AsyncTask>::i()->addRequest(request);
}

bool Slashes::checkRequest(SlashRequest* request) {
    if (request == nullptr) return false;
    const bool ok = request->get_check().run();
    // Stored in the request because process() discards the return value; is_ok() reads it later.
    request->_ok = ok;
    if (!ok)
        logger::addEvent(__PRETTY_FUNCTION__, "bad clue colours in line " +
                                                  std::to_string(request->getX()) + "," +
                                                  std::to_string(request->getY()));
    return ok;
}
