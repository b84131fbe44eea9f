// Cloud save: one manual exchange with the cloud-save service (download, merge on the worker,
// upload) ending with exactly one "sync_complete" {"result": bool} unless cancelled, and the
// device exchange (Sync::auto_sync) with a caller's transform in place of the merge.
//
// Service: GET <cloud_base_url>/stowbox/get.php?user_id=U&game_id=G answers the stored document
// (empty when none); POST <cloud_base_url>/stowbox/set.php with the same query stores the body.
// The base URL, the device user-id prefix and the save-data shift are settings (kelo::config).
//
// Threads: everything on the main thread except the merge and the transforms, which run on the
// background worker. The merge touches nothing of the Sync object but its done flag, so a Sync
// may be cancelled or released while its merge runs.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/ref.h"
#include "engine/platform/http_client.h"
#include "kelo/core/async_task.h"

// Carries a text through the worker: process() hands it to the process function on the worker,
// ready() to the ready function on the main thread. Empty functions are skipped.
class MergeTaskRequest : public kelo::AsyncTaskRequest {
public:
    using function = std::function<void(std::string&)>;

    // A new request holding copies, handed to the deferred release.
    static MergeTaskRequest* create(function process, function ready, const std::string& text);

    void process() override;
    void ready() override;
    // Main thread. The ready function is dropped at once; the process function is not called
    // when it has not started (one already running finishes, and it is dropped with the request).
    void cancel() override;
    bool isCancelled() const override { return _cancelled.load(std::memory_order_acquire); }

    const std::string& getText() const { return _text; }

private:
    MergeTaskRequest(function process, function ready, const std::string& text);

    std::string _text;
    function _process;  // touched by the worker only while it runs process()
    function _ready;    // main thread only
    std::atomic<bool> _cancelled{false};
};

class Sync : public engine::Ref {
public:
    enum Game_id : int { ORIGINAL = 1, COLOR = 2 };
    using transform_function = std::function<void(std::string&)>;

    static const char* const GET_PATH;  // "/stowbox/get.php"
    static const char* const SET_PATH;  // "/stowbox/set.php"

    // A new sync for the game id, handed to the deferred release; the caller retains it while
    // it runs.
    static Sync* create(int game_id);
    ~Sync() override;  // cancels what is still pending

    // Starts a manual sync (load).
    void makeSync();
    // Sets done: nothing further is written, sent or reported. A merge past its last id still
    // finishes its local writes.
    void cancel();
    bool checkDone() const { return _done->load(std::memory_order_acquire); }

    // The steps of the manual sync.
    void load();
    void loadComplete(const engine::HttpResponse& response);
    // Worker: replaces the text with the merged document; "" when the local writes fail;
    // unchanged when `done` stopped it. A download that does not decode is not merged: it is
    // kept as the file get_damaged_file_name(game_id) in the writable folder (replacing the one
    // kept before) and the merge goes on as for an empty document. `over_cap`: the text is the
    // first bytes of a body over the download cap, damaged whatever it holds.
    static void merge(std::string& text, const std::atomic<bool>& done, int game_id = ORIGINAL,
                      bool over_cap = false);
    // A 2xx answer whose body went past the client's cap: a damaged download, not a failed one.
    static bool is_over_cap(const engine::HttpResponse& response);
    // "cloud_damaged_<game id>.bin"
    static std::string get_damaged_file_name(int game_id);
    void mergeComplete(std::string& text);
    void save(const std::string& text);
    void saveComplete(const engine::HttpResponse& response);
    void dispatchCompleteEvent(bool result);

    // The manual sync's user id: the social-login e-mail when set, else the sync code.
    static std::string get_user_id();
    // The URL of `path` for the manual sync's user id; "" when that id is empty or begins
    // with the device user-id prefix, or no service address is set.
    std::string getUrl(const std::string& path) const;
    // The URL of `path` for any user id and game id ("" without a service address).
    static std::string make_url(const std::string& path, const std::string& user_id, int game_id);
    // The device user-id prefix (setting "device_id_prefix").
    static std::string get_device_prefix();
    // The save-data shift (setting "save_data_shift").
    static int get_save_data_shift();

    // Device exchange: downloads the document of prefix + device id, runs `transform` on it on
    // the worker, uploads the result. Reports nothing; a failed download ends it silently. A body
    // over the cap is kept as the damaged download and the transform gets the empty text.
    static void auto_sync(int game_id, const std::string& device_id, transform_function transform);

    // Tests: called on the worker with the first id of each block of saves a merge reads.
    static void set_merge_step_hook(std::function<void(int id)> hook);

private:
    explicit Sync(int game_id);
    static void keep_damaged(const std::string& body, int game_id);
    void detach_request();
    void drop_merge_request();

    int _game_id;
    std::shared_ptr<std::atomic<bool>> _done = std::make_shared<std::atomic<bool>>(false);
    engine::RefPtr<MergeTaskRequest> _merge_request;
    engine::HttpHandle _request;
};
