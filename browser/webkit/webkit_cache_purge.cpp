/*
 * Clears WebKit's disk and memory caches and holds the calling thread until WebKit answers or the
 * timeout passes. The request's callback and the waiting loop share a ClearOutcome through a
 * shared_ptr, so a callback arriving after the wait gave up still writes into live storage. The
 * loop turns the thread-default main context, where the async result is delivered, with a timeout
 * source on it that sets a local flag.
 */
#include "browser/webkit/webkit_cache_purge.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace browser {

namespace {

// Shared with WebKit's callback, which may come after the purge has given up
// waiting.
struct ClearOutcome {
  // Set only by the callback; it ends the wait.
  bool answered = false;
  bool succeeded = false;
  std::string error;
};

void ClearFinished(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<std::shared_ptr<ClearOutcome>> outcome(
      static_cast<std::shared_ptr<ClearOutcome>*>(data));
  GError* failure = nullptr;
  (*outcome)->succeeded = webkit_website_data_manager_clear_finish(
                              WEBKIT_WEBSITE_DATA_MANAGER(source), result, &failure) != FALSE;
  // A failure keeps GLib's message for the caller's error text.
  if (failure != nullptr) {
    (*outcome)->error = failure->message;
    g_error_free(failure);
  }
  (*outcome)->answered = true;
}

struct SourceRelease {
  void operator()(GSource* source) const {
    // Destroying detaches the timeout from the context, so its callback cannot run after the local
    // flag it writes has gone.
    g_source_destroy(source);
    g_source_unref(source);
  }
};

struct MainContextRelease {
  void operator()(GMainContext* context) const { g_main_context_unref(context); }
};

bool Fail(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
  return false;
}

}  // namespace

bool PurgeWebKitCaches(WebKitWebsiteDataManager* manager, std::chrono::milliseconds timeout,
                       std::string* error) {
  if (manager == nullptr) return Fail(error, "no website data manager");
  const std::unique_ptr<GMainContext, MainContextRelease> context(
      g_main_context_ref_thread_default());
  auto outcome = std::make_shared<ClearOutcome>();
  webkit_website_data_manager_clear(
      manager,
      static_cast<WebKitWebsiteDataTypes>(WEBKIT_WEBSITE_DATA_DISK_CACHE |
                                          WEBKIT_WEBSITE_DATA_MEMORY_CACHE),
      0, nullptr, &ClearFinished,
      std::make_unique<std::shared_ptr<ClearOutcome>>(outcome).release());

  bool late = false;
  const std::unique_ptr<GSource, SourceRelease> deadline(g_timeout_source_new(
      static_cast<guint>(std::max<std::chrono::milliseconds::rep>(timeout.count(), 0))));
  g_source_set_callback(
      deadline.get(),
      [](gpointer flag) {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &late, nullptr);
  g_source_attach(deadline.get(), context.get());
  while (!outcome->answered && !late) g_main_context_iteration(context.get(), TRUE);

  // An answer arriving on the same iteration as the deadline still counts as answered.
  if (!outcome->answered) {
    return Fail(
        error, "WebKit did not clear its caches within " + std::to_string(timeout.count()) + " ms");
  }
  if (!outcome->succeeded)
    return Fail(error, "WebKit could not clear its caches: " + outcome->error);
  return true;
}

}  // namespace browser
