#include "checker/yrcheckercommand.h"

#include <iostream>
#include <new>
#include <optional>

#include "checker/yrcheckeranalysis.h"
#include "checker/yrcheckerfetch.h"
#include "checker/yrcheckerlimits.h"
#include "checker/yrcheckturns.h"
#include "foundation/yrdocumentencoding.h"
#include "foundation/yrmemoryreuse.h"
#include "framework/yrstartkontext.h"
#include "model/yrhtmlpage.h"
#include "parser/yrparsemessages.h"

namespace {

const char kNoRoomForAnswerText[] = "not enough memory to show the checked document";
const char kResultDroppedText[] =
    "the result of the last check is no longer held (the checker keeps the most recent "
    "results only): check the document again.";
const char kDocumentNotKeptText[] =
    "this document is no longer kept (the checker keeps the last one of a page only): check it "
    "again to see it here.";
const char kFrameNumberField[] = "yrupload";
const char kNoFileChosenText[] = "no file was chosen";
const char kEmptyFileText[] = "the file is empty";

/// What the frame shows from now on; its number grows, so the frames of
/// earlier results are told that theirs is no longer kept.
void keep_for_frame(YRSharedText& lastSource, bool& lastSourceIsUrl, uint64_t& lastSourceNumber,
                    YRSharedText source, bool isUrl) {
  lastSource = std::move(source);
  lastSourceIsUrl = isUrl;
  ++lastSourceNumber;
}

YRXMLComplexElement* element_with_id(YRXMLComplexElement* body, const std::string& id) {
  return body != nullptr ? body->FindByAttributeValue("id", id) : nullptr;
}

std::string parameter(const YRHTMLinHeader& in, std::string name, bool& present) {
  std::string value;
  present = in.GetParameter(name, value);
  return value;
}

YRCheckInput take_address(YRXMLComplexElement* body, YRSharedText& lastSource,
                          bool& lastSourceIsUrl, uint64_t& lastSourceNumber,
                          const YRHTMLinHeader& in) {
  YRCheckInput input;
  bool present = false;
  const std::string typed = parameter(in, "urltext", present);
  if (present) {
    std::cout << "URL: http://" << typed << std::endl;
    // The box keeps what the user typed.
    if (YRXMLComplexElement* box = element_with_id(body, "idurltext")) {
      box->SetAttribute("value", escape_markup(typed));
    }
    input.address = "http://" + typed;
  }
  const std::string named = parameter(in, "htmlfile", present);
  if (present) input.address = named;
  if (input.address.empty()) return input;

  YRFetchedDocument fetched = fetch_document(input.address);
  if (fetched.loaded) {
    keep_for_frame(lastSource, lastSourceIsUrl, lastSourceNumber, YRSharedText(input.address),
                   true);
  }
  input.content = std::move(fetched.content);
  input.exchangeLog = std::move(fetched.exchangeLog);
  input.refusal = std::move(fetched.refusal);
  return input;
}

YRCheckInput take_upload(YRSharedText& lastSource, bool& lastSourceIsUrl,
                         std::string& lastSourceCharset, uint64_t& lastSourceNumber,
                         const YRHTMLinHeader& in) {
  YRCheckInput input;
  bool present = false;
  input.content = parameter(in, "htmlfile", present);
  input.address = parameter(in, "htmlfile.filename", present);
  std::cout << "urlx: " << input.address << std::endl;
  if (input.content.size() > yrchecker::kMaxDocumentBytes) {
    input.content.clear();
    input.refusal = yrclient::document_limit_text();
    return input;
  }
  if (!input.content.empty()) {
    // The frame gets the document as it came, told the encoding it is listed in.
    keep_for_frame(lastSource, lastSourceIsUrl, lastSourceNumber, YRSharedText(input.content),
                   false);
    YRDecodedDocument decoded = decode_document(std::move(input.content), "");
    input.content = std::move(decoded.utf8);
    lastSourceCharset = encoding_name(decoded.encoding);
  }
  // A browser sends an empty file part when no file was chosen; a file of a
  // byte-order mark only holds no text either.
  if (input.content.empty()) {
    input.refusal = input.address.empty() ? kNoFileChosenText : kEmptyFileText;
  }
  return input;
}

/// The uploaded document, for the page's frame, shared with the page: however
/// many frames load it at once, it is held once. The sandbox policy keeps its
/// scripts from running even where the document is opened on its own; with
/// an origin of its own, the frame would guess an undeclared encoding.
void answer_uploaded_document(YRHTMLoutHeader& out, const YRSharedText& lastSource,
                              const std::string& charset) {
  out.extraHeaderFields["Content-Security-Policy"] = "sandbox";
  out.extraHeaderFields["Content-Type"] = "text/html; charset=" + charset;
  out.SetContent(lastSource);
}

/// The frame's address names the uploaded document by its number: a frame
/// of an earlier result (the browser's Back) would otherwise show a later one.
std::string frame_address(const YRHTMLStartKontextN& page, uint64_t lastSourceNumber) {
  return "kolvey-localfile.html?frimoid=" + page.GetFrimoID() + "&" + kFrameNumberField + "=" +
         std::to_string(lastSourceNumber);
}

/// The frame's answer: the uploaded document it names when that is still
/// the page's last, else a note that it is no longer kept.
void answer_frame(YRHTMLoutHeader& out, const YRHTMLinHeader& in, const YRSharedText& lastSource,
                  bool lastSourceIsUrl, const std::string& charset, uint64_t lastSourceNumber) {
  bool present = false;
  const std::string number = parameter(in, kFrameNumberField, present);
  if (present && !lastSourceIsUrl && number == std::to_string(lastSourceNumber)) {
    answer_uploaded_document(out, lastSource, charset);
    return;
  }
  out.extraHeaderFields["Content-Security-Policy"] = "sandbox";
  out.extraHeaderFields["Content-Type"] = "text/html; charset=utf-8";
  out.SetContent(std::string(kDocumentNotKeptText));
}

/// The result line of a document refused (too large, empty, not chosen, or
/// at an address that cannot be fetched), naming it where it has a name;
/// nothing of the document before it stays on the page, its frame included.
void show_refusal(YRXMLComplexElement& body, const YRCheckInput& input, YRSharedText& lastSource,
                  bool& lastSourceIsUrl, uint64_t& lastSourceNumber) {
  keep_for_frame(lastSource, lastSourceIsUrl, lastSourceNumber, YRSharedText(), false);
  std::string line = escape_markup(input.refusal) + ", not checked. ";
  if (!input.address.empty()) line += "(" + escape_markup(input.address) + ") ";
  replace_result_line(body, line);
}

// What a check and the one before it built and no longer need goes back when
// the command ends, whichever way it ends.
struct FreedMemoryGivenBack {
  ~FreedMemoryGivenBack() { give_back_freed_memory(); }
};

}  // namespace

YRShownResult run_checker_command(YRHTMLStartKontextN& page, YRSharedText& lastSource,
                                  bool& lastSourceIsUrl, std::string& lastSourceCharset,
                                  uint64_t& lastSourceNumber, YRHTMLinHeader& in,
                                  YRHTMLoutHeader& out, const std::string& command) {
  if (command == "/kolvey-localfile.html") {
    answer_frame(out, in, lastSource, lastSourceIsUrl, lastSourceCharset, lastSourceNumber);
    return YRShownResult::kNone;
  }
  const FreedMemoryGivenBack givenBack;
  YRXMLComplexElement* body = page.CurrentPage() != nullptr ? page.CurrentPage()->Body() : nullptr;
  YRCheckInput input;
  if (command == "loadurl") {
    input = take_address(body, lastSource, lastSourceIsUrl, lastSourceNumber, in);
  } else if (command == "loadfile") {
    input = take_upload(lastSource, lastSourceIsUrl, lastSourceCharset, lastSourceNumber, in);
  }
  YRXMLComplexElement* area = element_with_id(body, "cifrmdsply");
  if (area == nullptr) {
    out.SetContent(page.PageText());
    return YRShownResult::kEarlier;
  }
  const bool refused = !input.refusal.empty();
  if (refused) show_refusal(*body, input, lastSource, lastSourceIsUrl, lastSourceNumber);
  const YRShownResult shown =
      refused || !input.content.empty() ? YRShownResult::kNew : YRShownResult::kEarlier;
  const std::string frameSource =
      lastSourceIsUrl ? lastSource.Text() : frame_address(page, lastSourceNumber);
  std::optional<YRCheckTurn> turn;
  if (!input.content.empty()) turn.emplace(document_check_turns(), input.content.size());
  rebuild_analysis_area(*body, *area, frameSource, input);
  try {
    out.SetContent(page.PageText());
    return shown;
  } catch (const std::bad_alloc&) {
    // The page with the coloured document does not fit: the check is shown
    // as failed instead, never part of it.
  }
  input.refusal = kNoRoomForAnswerText;
  rebuild_analysis_area(*body, *area, frameSource, input);
  out.SetContent(page.PageText());
  return shown;
}

void drop_checker_result(YRHTMLStartKontextN& page, YRSharedText& lastSource,
                         bool& lastSourceIsUrl, uint64_t& lastSourceNumber) {
  // The largest parts go first: the notice itself may find no room.
  YRXMLComplexElement* body = page.CurrentPage() != nullptr ? page.CurrentPage()->Body() : nullptr;
  if (!lastSourceIsUrl) {
    keep_for_frame(lastSource, lastSourceIsUrl, lastSourceNumber, YRSharedText(), false);
  }
  if (body == nullptr) return;
  if (YRXMLComplexElement* area = element_with_id(body, "cifrmdsply")) area->DeleteAllChildren();
  try {
    replace_result_line(*body, kResultDroppedText);
  } catch (const std::bad_alloc&) {
    // The result is given up all the same; the page's next check replaces the line.
  }
}
