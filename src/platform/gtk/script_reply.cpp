// Answers to the pages' calls: the one-shot responder handed to the program
// and the book of replies a web view still waits for.
#include "platform/gtk/script_reply.hpp"

#include <webkit2/webkit2.h>

#include <vector>

#include "platform/gtk/main_thread.hpp"
#include "platform/gtk/page_message.hpp"

namespace vellumio::platform::gtk {

OpenReply::OpenReply(WebKitScriptMessageReply* reply, JSCContext* context,
                     std::weak_ptr<ReplyBook> book)
    : reply_(webkit_script_message_reply_ref(reply)),
      context_(JSC_CONTEXT(g_object_ref(context))),
      book_(std::move(book)) {}

OpenReply::~OpenReply() { complete(error_envelope("the call was dropped without an answer")); }

void OpenReply::complete(const std::string& envelope) {
  if (!reply_) return;
  JSCValue* value = jsc_value_new_string(context_, envelope.c_str());
  webkit_script_message_reply_return_value(reply_, value);
  g_object_unref(value);
  webkit_script_message_reply_unref(reply_);
  g_object_unref(context_);
  reply_ = nullptr;
  context_ = nullptr;
  if (auto book = book_.lock()) book->open_.erase(this);
}

std::shared_ptr<OpenReply> ReplyBook::open(WebKitScriptMessageReply* reply, JSCContext* context) {
  auto opened = std::make_shared<OpenReply>(reply, context, weak_from_this());
  open_.insert(opened.get());
  return opened;
}

void ReplyBook::close_all(const std::string& text) {
  std::vector<OpenReply*> open(open_.begin(), open_.end());
  open_.clear();
  const std::string envelope = error_envelope(text);
  for (OpenReply* reply : open) reply->complete(envelope);
}

ScriptResponder::~ScriptResponder() {
  // The reply holds WebKit objects: its last reference is let go on the main thread.
  if (reply_ && !on_main_thread()) post_to_main([reply = std::move(reply_)] {});
}

void ScriptResponder::resolve(std::string value_json) { answer(ok_envelope(value_json)); }

void ScriptResponder::reject(std::string error_text) { answer(error_envelope(error_text)); }

void ScriptResponder::answer(std::string envelope) {
  if (answered_.exchange(true)) return;
  if (on_main_thread()) {
    reply_->complete(envelope);
    return;
  }
  post_to_main([reply = reply_, envelope = std::move(envelope)] { reply->complete(envelope); });
}

}  // namespace vellumio::platform::gtk
