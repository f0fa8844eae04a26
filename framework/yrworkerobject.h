#pragma once
// Page workers: page documents that answer requests themselves. A context's
// base handlers keep a stack of them and ask the top worker's handler for the
// request path. A worker can embed frames whose content a provider makes on
// the server and the browser reloads every second.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/yrworkerlink.h"
#include "model/yrhtmlpage.h"
#include "net/yrinheader.h"
#include "net/yroutheader.h"

class YRHTMLStartKontext;

/// Makes the content of an embedded frame.
class YRIFrameContent {
 public:
  virtual ~YRIFrameContent();
  /// True with the HTML text of the frame's body in second; first is not read.
  virtual bool GetContent(YRHTMLinHeader& in, const std::string& path, std::string& first,
                          std::string& second);
};

class YRContextWorkerObject : public YRHTML_Document2 {
 public:
  /// The context (may be null) receives the frame keys and must outlive the
  /// worker; frame scripts are loaded from the base address followed by
  /// "&frimoid=" and their key.
  YRContextWorkerObject(YRHTMLStartKontext* context, const std::string& baseAddress);
  /// Every handler map that names the worker loses it (its link turns null);
  /// the context takes the frame keys back.
  ~YRContextWorkerObject() override;

  virtual void ReservedHook();
  /// Answers the requests of its frames (the frimoid names the frame); the
  /// worker itself when it answered, null otherwise.
  virtual YRContextWorkerObject* HandleRequest(YRHTMLinHeader& in, YRHTMLoutHeader& out,
                                               const std::string& path);
  /// Hook for subclasses; the worker itself here.
  virtual YRContextWorkerObject* Update(YRHTMLinHeader& in, YRHTMLoutHeader& out,
                                        const std::string& path);
  /// Update, then the worker itself.
  virtual YRContextWorkerObject* Activate(YRHTMLinHeader& in, YRHTMLoutHeader& out,
                                          const std::string& path);
  /// Update, then the worker itself.
  virtual YRContextWorkerObject* Resume(YRHTMLinHeader& in, YRHTMLoutHeader& out,
                                        const std::string& path);

  /// The worker that answers the path, or null.
  YRContextWorkerObject* FindHandler(const std::string& path) const;

  /// A frame whose content the provider makes, put in place of the element
  /// whose attribute has the value (or appended). The source address gains
  /// the frame's key: the prefix and a random part as long as a frimoid's.
  void AddIFrame(const std::string& attributeName, const std::string& attributeValue,
                 const std::string& keyPrefix, const std::string& width,
                 const std::string& height, std::string& source,
                 std::unique_ptr<YRIFrameContent> provider);
  /// The same frame in a draggable window with a title bar, put in place of
  /// the element whose attribute named id has the value. Width and height
  /// must be decimal numbers (std::invalid_argument otherwise, before any change).
  void AddIFrameWindow(const std::string& id, const std::string& attributeValue,
                       const std::string& keyPrefix, const std::string& width,
                       const std::string& height, std::string& source,
                       std::unique_ptr<YRIFrameContent> provider, const std::string& title);

  /// Gives every form the "sessionid" field, and turns the links whose href
  /// is a handler's path without its "/" into command links that submit a
  /// command form to it. An empty handler key throws std::out_of_range.
  void BindCommandLinks();

  /// Request path -> the worker that answers it; not owned, null once deleted.
  std::map<std::string, YRWorkerLink> handlers;
  /// Numbers the command forms of the page.
  uint32_t formCounter = 0;

 private:
  friend class YRWorkerLink;
  void _forget_link(YRWorkerLink* link);

  /// Enters the provider under the key; the source address gains the key.
  void _register_frame(const std::string& key, std::string& source,
                       std::unique_ptr<YRIFrameContent> provider);
  /// The page a frame shows first: it loads the frame's script every second.
  std::string _loader_page(const std::string& key) const;

  YRHTMLStartKontext* _context;
  /// Frame key -> provider, owned.
  std::map<std::string, std::unique_ptr<YRIFrameContent>> _frameContents;
  /// Frame key followed by "s" -> the same provider.
  std::map<std::string, YRIFrameContent*> _frameScripts;
  std::string _baseAddress;
  /// The links that point at this worker.
  std::vector<YRWorkerLink*> _linkedFrom;
};

/// A worker showing the error page "htmlroot/runtimeerror.html" of the
/// working directory; empty when the file cannot be read.
class YRContextWorkerObject_error_and_go : public YRContextWorkerObject {
 public:
  explicit YRContextWorkerObject_error_and_go(const std::string& text);
};
