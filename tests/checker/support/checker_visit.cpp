/*
 * Talks to a running checker server over raw HTTP, as a browser would. The free functions build an
 * upload request and pull the result line, the iframe source and the upload number out of page
 * text. CheckerVisit reads the frimoid from the start page in its constructor and sends it with
 * every later request, each on a new connection. _exchange keeps the frame source of each answer
 * so that a later Frame() can fetch it.
 */
#include "checker/support/checker_visit.h"

#include "checker/yrstartup.h"
#include "framework/support/test_server.h"
#include "framework/yrstartkontext.h"

YRContextFactory lasting_checker_pages() {
  return [](YRHTMLStartKontextN* start, YRFrimoApplication* application) {
    YRHTMLStartKontextN* page = make_checker_context(start, application);
    // A timeout of 0 is what keeps these pages from expiring between a test's slow checks.
    page->SetTimeOut(0);
    return page;
  };
}

std::string upload_request(const std::string& frimoid, const std::string& fileName,
                           const std::string& document) {
  const std::string boundary = "yrUploadBoundary";
  const auto field = [&](const std::string& name, const std::string& value) {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
           value + "\r\n";
  };
  const std::string body =
      field("frimoid", frimoid) + field("frimocommand", "loadfile") + "--" + boundary +
      "\r\nContent-Disposition: form-data; name=\"htmlfile\"; filename=\"" + fileName +
      "\"\r\nContent-Type: text/html\r\n\r\n" + document + "\r\n--" + boundary + "--\r\n";
  // Content-Length counts the whole multipart body, closing boundary and final CRLF included.
  return "POST /kolvey-file HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; "
         "boundary=" + boundary + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

std::string result_line(const std::string& page) {
  const size_t start = page.find("<span id=\"ctildrslt\">");
  if (start == std::string::npos) return "";
  // Without a following "<hr />", find returns npos and the substring runs to the end of the page.
  return page.substr(start, page.find("<hr />", start) - start);
}

std::string frame_source(const std::string& page) {
  const size_t frame = page.find("<iframe ");
  // When frame is npos, searching from npos also yields npos, so the single check below covers
  // both misses.
  const size_t start = page.find("src=\"", frame);
  if (frame == std::string::npos || start == std::string::npos) return "";
  std::string source = page.substr(start + 5, page.find('"', start + 5) - start - 5);
  const std::string ampersand = "&amp;";
  // Each "&amp;" becomes "&" by erasing the four characters after its '&'; for example,
  // "f?a=1&amp;b=2" becomes "f?a=1&b=2". Searching on from at+1 skips the kept '&'.
  for (size_t at = source.find(ampersand); at != std::string::npos;
       at = source.find(ampersand, at + 1)) {
    source.erase(at + 1, ampersand.size() - 1);
  }
  return source;
}

std::string without_upload_number(std::string text) {
  const size_t number = text.find("yrupload=");
  if (number == std::string::npos) return text;
  // Erases from "yrupload=" up to the next quote but not the quote itself, so the attribute's
  // closing quote stays.
  return text.erase(number, text.find('"', number) - number);
}

CheckerVisit::CheckerVisit(uint16_t port) : _port(port) {
  // The frimoid comes from the body of the start page; the first View is then kept as the
  // forward's answer.
  _frimoid = frimoid_in(RawHttpConnection(_port).Get("/").body);
  _first = View();
}

RawResponse CheckerVisit::Upload(const std::string& fileName, const std::string& document) {
  return _exchange(upload_request(_frimoid, fileName, document));
}

RawResponse CheckerVisit::LoadUrl(const std::string& typed) {
  return _post_form("/kolvey-http", "frimoid=" + _frimoid + "&frimocommand=loadurl&urltext=" + typed);
}

RawResponse CheckerVisit::View() { return _post_form("/kolvey", "frimoid=" + _frimoid); }

RawResponse CheckerVisit::_post_form(const std::string& target, const std::string& form) {
  return _exchange("POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                   "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                   std::to_string(form.size()) + "\r\n\r\n" + form);
}

RawResponse CheckerVisit::_exchange(const std::string& request) {
  RawHttpConnection http(_port);
  http.Send(request);
  RawResponse answer = http.Receive(kAnswerLimitMs);
  // Every answer overwrites the remembered frame source, with "" when it has no frame.
  _lastFrameSource = frame_source(answer.body);
  return answer;
}

RawResponse CheckerVisit::Frame() { return Frame(_lastFrameSource); }

RawResponse CheckerVisit::Frame(const std::string& source) {
  return RawHttpConnection(_port).Get("/" + source);
}
