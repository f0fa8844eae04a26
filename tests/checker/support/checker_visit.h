#pragma once
// A user's own checker page on a server at a loopback port, reached as a
// browser reaches it: the start page's forward, then the page's requests,
// each on a connection of its own.

#include <cstdint>
#include <string>

#include "framework/support/raw_http.h"
#include "framework/yrcontextfactory.h"

/// Makes checker pages that never expire: on a busy machine the checks of a
/// test may take longer than a page waits unused.
YRContextFactory lasting_checker_pages();

/// A multipart upload of the document to the page's upload form.
std::string upload_request(const std::string& frimoid, const std::string& fileName,
                           const std::string& document);

/// The result line of a checker page as printed, up to the rule after it; "" without one.
std::string result_line(const std::string& page);

/// The address that the frame of a checker page loads, as a browser reads
/// it from the page; "" without a frame.
std::string frame_source(const std::string& page);

/// The text without the number of the upload that its frame names: each
/// upload has its own, so two checks of one text differ only there.
std::string without_upload_number(std::string text);

class CheckerVisit {
 public:
  /// Opens the start page and follows its forward to the new checker page.
  explicit CheckerVisit(uint16_t port);

  RawResponse Upload(const std::string& fileName, const std::string& document);
  /// Submits the address form with the typed text (after the "http://").
  RawResponse LoadUrl(const std::string& typed);
  /// The page as a new request for it shows it.
  RawResponse View();
  /// What the frame of the page last answered loads, for a document that is
  /// not fetched by address.
  RawResponse Frame();
  /// What a frame with this source (relative to the page) loads.
  RawResponse Frame(const std::string& source);

  const std::string& Frimoid() const { return _frimoid; }
  /// The forward's answer to the first request of the page.
  const RawResponse& FirstAnswer() const { return _first; }

  /// Minutes: a check of some MiB and its answer of tens of MB on a busy machine.
  static constexpr int kAnswerLimitMs = 300000;

 private:
  RawResponse _post_form(const std::string& target, const std::string& form);
  RawResponse _exchange(const std::string& request);

  uint16_t _port;
  std::string _frimoid;
  RawResponse _first;
  std::string _lastFrameSource;
};
