#pragma once
// The checker's page context: one page with an address form, an upload form,
// a result line and an analysis area. Every check rewrites the page in place,
// so the page always shows the last check.

#include <map>
#include <string>

#include "foundation/yrsharedtext.h"
#include "framework/yrpagekontext.h"

class YRHTMLinHeader;
class YRHTMLoutHeader;

class YRHTMLKontextKolveWEBbase : public YRHTMLKontextN {
 public:
  /// Ids of the page elements that a check rewrites.
  static constexpr const char* kAddressBoxId = "idurltext";
  static constexpr const char* kResultLineId = "ctildrslt";
  static constexpr const char* kAnalysisAreaId = "cifrmdsply";

  /// Builds the page and registers the checker's work functions. The
  /// configuration is kept by reference and must outlive the context.
  YRHTMLKontextKolveWEBbase(YRFrimoApplication* application, uint32_t kind,
                            const std::string& name,
                            std::map<std::string, std::string>& configuration,
                            YRHTMLStartKontextN* parent, const std::string& serverName);
  ~YRHTMLKontextKolveWEBbase() override;

  /// Has no effect.
  virtual void EmptyHook();

  /// Loads the document named by the request (address or upload), checks it
  /// and answers with the rebuilt page; also serves an uploaded document to
  /// the page's inline frame.
  void CheckerHandler(YRHTMLinHeader& in, YRHTMLoutHeader& out, std::string command);
  /// Shows a message box with OK and Cancel as the page's modal dialog.
  void ShowMessageBox(YRHTMLinHeader& in, YRHTMLoutHeader& out);
  /// Shows the colour selector as the page's modal dialog.
  void ShowColorDialog(YRHTMLinHeader& in, YRHTMLoutHeader& out);

  std::string serverName;
  /// The address of the last successful fetch, or the text of the last
  /// upload, which every answer to the frame shares.
  YRSharedText lastSource;
  /// True when lastSource is an address, false when it is uploaded text.
  bool lastSourceIsUrl = false;
  /// The encoding that uploaded text was read in, by the name that its
  /// frame's Content-Type gives it; that of the empty text at first.
  std::string lastSourceCharset = "utf-8";
  /// One more each time a check replaces lastSource; the frame's address
  /// names it, so the frame of an earlier result never shows a later document.
  uint64_t lastSourceNumber = 0;

 private:
  void _build_page();
  void _register_work_functions();
  /// Gives up the result of the last check unless a request of the page
  /// runs (it may be called from any thread); true when given up.
  bool _drop_result_unless_busy();
};
