/*
 * Page workers answer requests for the frames they embed. AddIFrame and AddIFrameWindow register a
 * provider under a random key, entering both the key and the key followed by "s" with the context;
 * HandleRequest then answers the key with a loader page and the "s" key with a script that
 * replaces the frame's body with the provider's text. The destructor nulls every link naming the
 * worker and gives both keys back.
 */
#include "framework/yrworkerobject.h"

#include <algorithm>

#include "foundation/yrstring.h"
#include "framework/yrkontext.h"
#include "framework/yrstartkontext.h"
#include "model/yrhtmlelements.h"
#include "model/yrmimetype.h"
#include "parser/yrdtdparser.h"

namespace {
// Marks the key of a frame shown in a window.
const char kWindowKeySuffix[] = "abcde";
const char kFrameText[] = "loading the graphic";
// Read from the working directory at run time; the programs do not ship it.
const char kErrorPageFile[] = "htmlroot/runtimeerror.html";

// A frame key reaches its context through the registry, which all users
// share, so it must be as hard to guess as the frimoid itself. Its random
// part has a fixed length: keys of different prefixes never meet.
std::string next_frame_key(const std::string& prefix) { return prefix + make_frimoid(); }
}  // namespace

YRIFrameContent::~YRIFrameContent() = default;

// The base provider never has content, so a frame that uses it keeps showing its loader page.
bool YRIFrameContent::GetContent(YRHTMLinHeader&, const std::string&, std::string& first,
                                 std::string& second) {
  first.clear();
  second.clear();
  return false;
}

YRContextWorkerObject::YRContextWorkerObject(YRHTMLStartKontext* context,
                                             const std::string& baseAddress)
    : _context(context), _baseAddress(baseAddress) {}

YRContextWorkerObject::~YRContextWorkerObject() {
  // Links are nulled first, so the handler maps of other workers stop naming this one before the
  // rest of the teardown.
  for (YRWorkerLink* link : _linkedFrom) link->_worker = nullptr;
  if (_context == nullptr) return;
  for (const auto& frame : _frameContents) {
    _context->DropId(frame.first);
    _context->DropId(frame.first + "s");
  }
}

void YRContextWorkerObject::_forget_link(YRWorkerLink* link) {
  _linkedFrom.erase(std::remove(_linkedFrom.begin(), _linkedFrom.end(), link), _linkedFrom.end());
}

void YRContextWorkerObject::ReservedHook() {}

YRContextWorkerObject* YRContextWorkerObject::HandleRequest(YRHTMLinHeader& in,
                                                            YRHTMLoutHeader& out,
                                                            const std::string& path) {
  std::string name = "frimoid";
  std::string key = "not set";
  in.GetParameter(name, key);
  // Example: a frame key "chartXYZ" gets the loader page here; the loader then asks for
  // "chartXYZs", which the script map below answers.
  if (_frameContents.count(key) != 0) {
    yr_answer_text(out, _loader_page(key), YR_MIME_TYPE_TEXT_HTML, false);
    return this;
  }
  const auto script = _frameScripts.find(key);
  // A key that belongs to no frame of this worker gives null, leaving the request to the caller.
  if (script == _frameScripts.end()) return nullptr;
  std::string first;
  std::string second;
  if (!script->second->GetContent(in, path, first, second)) return nullptr;
  // An empty text gives an empty script, so the frame's body stays as it was until the next
  // reload.
  const std::string body =
      second.empty() ? "" : "document.body.innerHTML = \"" + escape_js(second) + "\";\n";
  yr_answer_text(out, body, YR_MIME_TYPE_TEXT_JAVASCRIPT, false);
  return this;
}

YRContextWorkerObject* YRContextWorkerObject::Update(YRHTMLinHeader&, YRHTMLoutHeader&,
                                                     const std::string&) {
  return this;
}

YRContextWorkerObject* YRContextWorkerObject::Activate(YRHTMLinHeader& in, YRHTMLoutHeader& out,
                                                       const std::string& path) {
  Update(in, out, path);
  return this;
}

YRContextWorkerObject* YRContextWorkerObject::Resume(YRHTMLinHeader& in, YRHTMLoutHeader& out,
                                                     const std::string& path) {
  Update(in, out, path);
  return this;
}

// Null both for an unknown path and for a path whose worker was deleted, since that link has
// turned null.
YRContextWorkerObject* YRContextWorkerObject::FindHandler(const std::string& path) const {
  const auto found = handlers.find(path);
  return found == handlers.end() ? nullptr : found->second.Get();
}

void YRContextWorkerObject::_register_frame(const std::string& key, std::string& source,
                                            std::unique_ptr<YRIFrameContent> provider) {
  // Both keys go to the context so requests carrying either one can reach it; without a context
  // only the maps here hold them.
  if (_context != nullptr) {
    _context->EnterId(key, 1);
    _context->EnterId(key + "s", 1);
  }
  // The owning map and the script map share one provider; the raw pointer is taken before the
  // unique_ptr is moved out.
  _frameScripts[key + "s"] = provider.get();
  _frameContents[key] = std::move(provider);
  // The caller's source gains the key, and the iframe built next uses that same string.
  source += "&frimoid=" + key;
}

void YRContextWorkerObject::AddIFrame(const std::string& attributeName,
                                      const std::string& attributeValue,
                                      const std::string& keyPrefix, const std::string& width,
                                      const std::string& height, std::string& source,
                                      std::unique_ptr<YRIFrameContent> provider) {
  _register_frame(next_frame_key(keyPrefix), source, std::move(provider));
  ReplaceOrAppendChild(new YRHTML_iframe2(source, width, height, kFrameText), attributeName,
                       attributeValue);
}

void YRContextWorkerObject::AddIFrameWindow(const std::string& id,
                                            const std::string& attributeValue,
                                            const std::string& keyPrefix,
                                            const std::string& width, const std::string& height,
                                            std::string& source,
                                            std::unique_ptr<YRIFrameContent> provider,
                                            const std::string& title) {
  // Parsing first makes a bad width or height throw before any key is registered or the page
  // changes.
  const long w = std::stol(width);
  const long h = std::stol(height);
  _register_frame(next_frame_key(keyPrefix) + kWindowKeySuffix, source,
                  std::move(provider));

  auto* window = new YRHTML_div2(id);
  window->onmousedownAttribute.Assign("frimo_start_drag(this);");
  // Example: width "400" and height "300" give a 402 by 316 window, 2 px for the frame's 1 px left
  // margin and 16 px for the 15 px title strip above it; the title bar is 100 wide at left 150,
  // centered.
  window->SetAttribute("style", "position:relative; width:" + std::to_string(w + 2) +
                                    "px; height:" + std::to_string(h + 16) +
                                    "px; background-color:#A1A1A1; border:none;");
  auto* titleBar = new YRHTML_div2(id + "_frimo_windowname");
  titleBar->SetAttribute("style", "position: absolute; width: " + std::to_string(w / 4) +
                                      "px; left: " + std::to_string(w / 2 - w / 8) +
                                      "px; font-size: 12px; text-align: center; ");
  titleBar->AppendChild(new YRHTML_text2(title));
  window->AppendChild(titleBar);
  auto* frame = new YRHTML_iframe2(source, width, height, kFrameText);
  frame->SetAttribute("style", "position:absolute; margin-top:15px;margin-left:1px;");
  window->AppendChild(frame);
  ReplaceOrAppendChild(window, id, attributeValue);
}

// The loader asks for the "s" key's script one second after loading and then every second, each
// time appending a new script element to the head.
std::string YRContextWorkerObject::_loader_page(const std::string& key) const {
  return "<!DOCTYPE html>\n"
         "<html><head><title>Tarnoxi FrimoFrame</title><script>\n"
         "function DoReload()\n"
         "{\n"
         "heads=document.getElementsByTagName(\"head\");\n"
         "script_element=document.createElement(\"script\");\n"
         "script_element.type=\"text/javascript\";\n"
         "script_element.src=\"" + _baseAddress + "&frimoid=" + key + "s\";\n"
         "heads[0].appendChild(script_element);\n"
         "window.setTimeout(\"DoReload()\",1000);\n"
         "}\n"
         "</script></head><body onload=\"window.setTimeout('DoReload()',1000);\">\n"
         "loading the graphic...\n"
         "</body></html>\n";
}

YRContextWorkerObject_error_and_go::YRContextWorkerObject_error_and_go(const std::string&)
    : YRContextWorkerObject(nullptr, "") {
  // The text argument is not used and the worker has no context, so it registers no frame keys;
  // what it shows is what the parser reads from the file.
  YRDTDParser().ParseHTMLFileInto(kErrorPageFile, this, 0);
}
