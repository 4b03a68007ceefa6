// The page bridge of one web view: the injected script in, page calls out.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/shell.hpp"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace vellumio::platform::gtk {

class PageConsole;
class ReplyBook;

class PageBridge {
 public:
  using OnCall = std::function<void(PageCall)>;

  // Main thread. Installs the shell script (with the window's page data) and
  // the message handlers on `manager` (the view's own) before the view loads
  // anything; `on_call` runs on the main thread for every well-formed call
  // from the app origin.
  PageBridge(WebKitWebView* view, WebKitUserContentManager* manager, std::string label,
             std::string origin, const std::string& page_data_json, OnCall on_call);
  // Main thread. Stops listening; calls still open are answered with an error.
  ~PageBridge();
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

 private:
  static int on_message(WebKitUserContentManager* manager, void* value, void* reply, void* self);

  WebKitWebView* view_;
  WebKitUserContentManager* manager_;
  std::string label_;
  std::string origin_;
  OnCall on_call_;
  std::shared_ptr<ReplyBook> replies_;
  std::unique_ptr<PageConsole> console_;
};

}  // namespace vellumio::platform::gtk
