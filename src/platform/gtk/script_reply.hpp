// Answers to the pages' calls: the one-shot responder handed to the program
// and the book of replies a web view still waits for.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <unordered_set>

#include "platform/shell.hpp"

typedef struct _WebKitScriptMessageReply WebKitScriptMessageReply;
typedef struct _JSCContext JSCContext;

namespace vellumio::platform::gtk {

class ReplyBook;

// One reply WebKit waits for. Main thread only. Answered at most once; one
// dropped unanswered is completed with an error, so no page promise hangs.
class OpenReply {
 public:
  OpenReply(WebKitScriptMessageReply* reply, JSCContext* context, std::weak_ptr<ReplyBook> book);
  ~OpenReply();
  OpenReply(const OpenReply&) = delete;
  OpenReply& operator=(const OpenReply&) = delete;

  // Returns `envelope` to the page as a JS string; no-op once completed.
  void complete(const std::string& envelope);

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  std::weak_ptr<ReplyBook> book_;
};

// The open replies of one web view. Main thread only.
class ReplyBook : public std::enable_shared_from_this<ReplyBook> {
 public:
  std::shared_ptr<OpenReply> open(WebKitScriptMessageReply* reply, JSCContext* context);
  // The web view is going away: every open reply is completed with an error
  // envelope carrying `text`; later answers do nothing.
  void close_all(const std::string& text);

 private:
  friend class OpenReply;
  std::unordered_set<OpenReply*> open_;
};

// The Responder of a page call. Any thread; the first answer wins.
class ScriptResponder final : public Responder {
 public:
  explicit ScriptResponder(std::shared_ptr<OpenReply> reply) : reply_(std::move(reply)) {}
  ~ScriptResponder() override;
  void resolve(std::string value_json) override;
  void reject(std::string error_text) override;

 private:
  void answer(std::string envelope);

  std::shared_ptr<OpenReply> reply_;
  std::atomic<bool> answered_{false};
};

}  // namespace vellumio::platform::gtk
