/*
 * Runs a cloud round trip for one game: download, merge with the local saves on a worker, local
 * write, upload, and one completion event. makeSync() starts the chain load, loadComplete, merge,
 * mergeComplete, save, saveComplete, and the steps outside merge return at once when the sync is
 * done or cancelled. The merge is static and shares only the _done flag with the Sync, so it can
 * outlive the object. Apart from this chain, auto_sync() makes a round trip under the device's own
 * id with a transform from its caller, and sends no event.
 */
#include "game/data/sync.h"

#include <map>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "game/data/cloud_sync.h"
#include "game/data/logic/cloud_merge.h"
#include "game/data/puzzles.h"
#include "game/data/saves.h"
#include "kelo/core/base/config.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/base/utils.h"
#include "kelo/core/base/value.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/native/native.h"
#include "kelo/core/preferences.h"

namespace {

std::mutex& hook_mutex() {
    static std::mutex m;
    return m;
}
// Hands out a reference to the shared function, so hold hook_mutex() while reading or setting it.
std::function<void(int)>& hook() {
    static std::function<void(int)> h;
    return h;
}

engine::HttpClient* http() {
    return engine::HttpClient::getInstance();
}

}  // namespace

// --- MergeTaskRequest ---

MergeTaskRequest::MergeTaskRequest(function process, function ready, const std::string& text)
    : _text(text), _process(std::move(process)), _ready(std::move(ready)) {}

MergeTaskRequest* MergeTaskRequest::create(function process, function ready,
                                           const std::string& text) {
    auto* request = new (std::nothrow) MergeTaskRequest(std::move(process), std::move(ready), text);
    if (request != nullptr) request->autorelease();
    return request;
}

// The process changes _text in place and ready() is given the same string, which is how a result
// gets from one to the other.
void MergeTaskRequest::process() {
    if (isCancelled() || !_process) return;
    try {
        _process(_text);
    } catch (const std::exception& e) {
        // Caught here so that the exception does not escape into the worker; _text stays as the
        // process left it.
        logger::addEvent(__PRETTY_FUNCTION__, e.what());
    }
}

void MergeTaskRequest::ready() {
    if (isCancelled() || !_ready) return;
    _ready(_text);
}

void MergeTaskRequest::cancel() {
    _cancelled.store(true, std::memory_order_release);
    // Dropping the callback also drops the Sync pointer it captured. _process is left alone,
    // because the worker may be running it at this moment.
    _ready = nullptr;
}

// --- Sync ---

const char* const Sync::GET_PATH = "/stowbox/get.php";
const char* const Sync::SET_PATH = "/stowbox/set.php";

Sync::Sync(int game_id) : _game_id(game_id) {}

Sync* Sync::create(int game_id) {
    auto* sync = new (std::nothrow) Sync(game_id);
    if (sync != nullptr) sync->autorelease();
    return sync;
}

// The HTTP and merge callbacks capture a raw this, so they have to be cut off before the object
// goes away.
Sync::~Sync() {
    cancel();
}

void Sync::makeSync() {
    logger::addEvent(__PRETTY_FUNCTION__);
    load();
}

void Sync::cancel() {
    // The flag is set first so that a running merge stops at its next check; nothing here waits
    // for the worker.
    _done->store(true, std::memory_order_release);
    drop_merge_request();
    detach_request();
}

void Sync::detach_request() {
    if (_request) _request->detach();
    _request.reset();
}

void Sync::drop_merge_request() {
    if (_merge_request) _merge_request->cancel();
    _merge_request.reset();
}

void Sync::load() {
    if (checkDone()) return;
    detach_request();
    const std::string url = getUrl(GET_PATH);
    // The address is empty when there is no user, when the user is a device id, or when no base
    // address is configured. The sync then reports failure without a request.
    if (url.empty()) {
        dispatchCompleteEvent(false);
        return;
    }
    _request = http()->get(url, [this](const engine::HttpResponse& r) { loadComplete(r); });
}

void Sync::loadComplete(const engine::HttpResponse& response) {
    if (checkDone()) return;
    _request.reset();
    // An oversized body is not an ordinary failure: the sync goes on with the part that arrived,
    // so that it can be kept.
    const bool over_cap = is_over_cap(response);
    if (!response.succeeded && !over_cap) {
        logger::addEvent(__PRETTY_FUNCTION__, "download failed " + std::to_string(response.status));
        dispatchCompleteEvent(false);
        return;
    }
    if (over_cap) logger::addEvent(__PRETTY_FUNCTION__, "download over the cap, damaged");
    drop_merge_request();
    // The worker gets its own share of the flag, since the Sync may be destroyed while the merge
    // is still running.
    std::shared_ptr<std::atomic<bool>> done = _done;
    MergeTaskRequest* request =
        MergeTaskRequest::create([done, game_id = _game_id, over_cap](
                                     std::string& text) { merge(text, *done, game_id, over_cap); },
                                 [this](std::string& text) { mergeComplete(text); },
                                 over_cap ? response.partial_body : response.body);
    if (request == nullptr) {
        dispatchCompleteEvent(false);
        return;
    }
    // Held before it is queued, so that cancel() can reach it from the start.
    _merge_request.reset(request);
    t_singleton<kelo::AsyncTask>::i()->addRequest(request);
}

std::string Sync::get_damaged_file_name(int game_id) {
    return "cloud_damaged_" + std::to_string(game_id) + ".bin";
}

// Only an answer in the 2xx range counts. Status 200 with a cut-off body is damaged save data, but
// a 500 with a huge error page is a plain failure and must not lead to the cloud copy being
// replaced.
bool Sync::is_over_cap(const engine::HttpResponse& response) {
    return !response.succeeded && response.body_over_limit && response.status >= 200 &&
           response.status <= 299;
}

// The text is both input and output: the download goes in, the document to upload comes out, and
// an empty text tells mergeComplete() that the merge failed.
void Sync::merge(std::string& text, const std::atomic<bool>& done, int game_id, bool over_cap) {
    std::optional<nlohmann::json> document;
    if (!over_cap) document = cloud_merge::decode(text);
    if (!document) {
        // Never merged, but kept (the last one) so nothing readable in it is lost; the local
        // saves then replace it on the service.
        logger::addEvent(__PRETTY_FUNCTION__, "undecodable download kept");
        keep_damaged(text, game_id);
        document = nlohmann::json::object();
    }
    if (done.load(std::memory_order_acquire)) return;

    Saves* saves = t_singleton<Saves>::i();
    const std::vector<int> ids = t_singleton<Puzzles>::i()->getIds();
    std::function<void(int)> step;
    {
        std::lock_guard<std::mutex> lock(hook_mutex());
        // The hook is copied under the lock and called outside it, so a hook that calls
        // set_merge_step_hook() does not deadlock.
        step = hook();
    }
    std::map<int, Saves::SavePtr> local;
    const cloud_merge::Block_reader read_block = [&](int first, int last) {
        if (step) step(first);
        std::map<int, cloud_merge::Local_save> block;
        for (auto& [id, save] : saves->get_map(first, last)) {
            if (!save) continue;
            block[id] = {save->date, save->solved, save->getData()};
            // The objects are kept so that a change can later be applied to the save that was
            // read, with the columns the merge does not touch still in place.
            local[id] = save;
        }
        return block;
    };
    cloud_merge::Result result =
        cloud_merge::merge(std::move(*document), ids, read_block, get_save_data_shift(), done);
    // Nothing has been written up to here, so an interrupted merge leaves the local saves as they
    // were.
    if (!result.finished) return;

    Saves::SaveList batch;
    for (const cloud_merge::Save_change& c : result.changes) {
        if (c.is_new) {
            batch.push_back(Save::create_without_save(c.puzzle_id, c.date, c.board, c.solved));
            continue;
        }
        // This relies on the merge marking every puzzle without a local save as new; for an unread
        // puzzle the lookup would insert a null pointer.
        const Saves::SavePtr& s = local[c.puzzle_id];
        s->date = c.date;
        s->solved = c.solved;
        s->solved_once = c.solved;
        // The board is replaced, so its undo history no longer fits it.
        s->data = c.board;
        s->stored_data.clear();
        // Both forms must be emptied. With only the plain one cleared, the write would keep the
        // non-empty stored form and put the old history back.
        s->undo.clear();
        s->stored_undo.clear();
        batch.push_back(s);
    }
    if (!saves->save(batch)) {
        logger::addEvent(__PRETTY_FUNCTION__, "local saves not written");
        // The empty text stops the upload, so the cloud does not receive a merge that this device
        // failed to store.
        text.clear();
        return;
    }
    Cloud_sync* cloud = t_singleton<Cloud_sync>::i();
    // The solved flags follow the local write, so they never run ahead of the saves they describe.
    cloud->set_solved(result.solved_ids, true);
    cloud->set_solved(result.unsolved_ids, false);
    text = cloud_merge::encode(result.document);
}

void Sync::mergeComplete(std::string& text) {
    if (checkDone()) return;
    _merge_request.reset();
    if (text.empty()) {
        dispatchCompleteEvent(false);
        return;
    }
    save(text);
}

void Sync::save(const std::string& text) {
    if (checkDone()) return;
    detach_request();
    const std::string url = getUrl(SET_PATH);
    if (url.empty()) {
        dispatchCompleteEvent(false);
        return;
    }
    _request = http()->post(url, text, [this](const engine::HttpResponse& r) { saveComplete(r); });
}

void Sync::saveComplete(const engine::HttpResponse& response) {
    if (checkDone()) return;
    _request.reset();
    if (!response.succeeded) {
        logger::addEvent(__PRETTY_FUNCTION__, "upload failed " + std::to_string(response.status));
    }
    dispatchCompleteEvent(response.succeeded);
}

void Sync::dispatchCompleteEvent(bool result) {
    if (checkDone()) return;
    // One report per sync: nothing acts after it.
    _done->store(true, std::memory_order_release);
    kelo::value payload = kelo::value::object();
    payload["result"] = result;
    // By now the sync is marked as done, so a listener that calls back into it finds nothing left
    // to run.
    t_singleton<kelo::EventManager>::i()->dispatch_event(native::SYNC_COMPLETE_ID, payload);
}

void Sync::keep_damaged(const std::string& body, int game_id) {
    const std::string name = get_damaged_file_name(game_id);
    const std::string part = name + ".part";
    // The body goes to a side file first and is renamed only when complete, so a failed write does
    // not destroy the copy kept earlier. For game 3 the files are cloud_damaged_3.bin.part and
    // cloud_damaged_3.bin.
    if (!utils::writeToFile(body, part) || !utils::renameFile(part, name)) {
        logger::addEvent(__PRETTY_FUNCTION__, "not written");
        utils::deleteFile(part);
    }
}

std::string Sync::get_user_id() {
    auto* prefs = t_singleton<kelo::common_preferences>::i();
    // The e-mail address wins; the sync code is used only when there is none.
    std::string id = prefs->getUserEmail();
    if (id.empty()) id = prefs->getSyncCode();
    return id;
}

std::string Sync::get_device_prefix() {
    return kelo::config::i().get_string("device_id_prefix");
}

int Sync::get_save_data_shift() {
    return static_cast<int>(kelo::config::i().get_int("save_data_shift", 0));
}

std::string Sync::make_url(const std::string& path, const std::string& user_id, int game_id) {
    // Trailing slashes are removed because the paths begin with one.
    std::string base = kelo::config::i().get_string("cloud_base_url");
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (base.empty()) return std::string();
    // The user id may be an e-mail address, where a "+" or "&" would change the meaning of the
    // query if it were not encoded.
    return base + path + "?user_id=" + engine::HttpClient::percentEncode(user_id) +
           "&game_id=" + std::to_string(game_id);
}

std::string Sync::getUrl(const std::string& path) const {
    const std::string user = get_user_id();
    const std::string prefix = get_device_prefix();
    if (user.empty()) return std::string();
    // Device ids are left to auto_sync(). With the prefix "dev_", the user "dev_42" is refused and
    // "my_dev_42" is not. An empty prefix would match every user, hence the first test.
    if (!prefix.empty() && user.compare(0, prefix.size(), prefix) == 0) return std::string();
    return make_url(path, user, _game_id);
}

void Sync::auto_sync(int game_id, const std::string& device_id, transform_function transform) {
    const std::string user = get_device_prefix() + device_id;
    const std::string get_url = make_url(GET_PATH, user, game_id);
    const std::string set_url = make_url(SET_PATH, user, game_id);
    // Both addresses use the same base, so testing one is enough.
    if (get_url.empty()) return;
    // The callbacks capture copies and no Sync, so this exchange needs no object kept alive and
    // cancel() does not reach it.
    http()->get(get_url, [set_url, transform, game_id](const engine::HttpResponse& r) {
        const bool over_cap = is_over_cap(r);
        if (!r.succeeded && !over_cap) return;
        // A body over the cap is a damaged download: kept, then read as empty.
        MergeTaskRequest::function process = transform;
        if (over_cap) {
            process = [transform, game_id](std::string& text) {
                logger::addEvent(__PRETTY_FUNCTION__, "download over the cap kept");
                keep_damaged(text, game_id);
                text.clear();
                // The transform still runs, on an empty text, and whatever it leaves there is
                // uploaded.
                if (transform) transform(text);
            };
        }
        MergeTaskRequest* request = MergeTaskRequest::create(
            process,
            [set_url](std::string& text) {
                http()->post(set_url, text, [](const engine::HttpResponse&) {});
            },
            over_cap ? r.partial_body : r.body);
        if (request != nullptr) t_singleton<kelo::AsyncTask>::i()->addRequest(request);
    });
}

// An empty function removes the hook. A merge that has already taken its copy goes on calling the
// old one.
void Sync::set_merge_step_hook(std::function<void(int)> h) {
    std::lock_guard<std::mutex> lock(hook_mutex());
    hook() = std::move(h);
}
