#pragma once
// The colour selector: a dialog context that a page shows modally. The
// browser does the picking with the script the dialog serves as "/color.js";
// OK and Cancel post the colour ("frimocolor") and return to the parent.
// The same dialog can also be a block of a page, opened as a modal widget.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/yrpagekontext.h"
#include "framework/yrwidgetmanager.h"

class YRHTMLColorSelectorN : public YRHTMLKontextN {
 public:
  /// The configuration is kept by reference and must outlive the context.
  YRHTMLColorSelectorN(YRFrimoApplication* application, uint32_t kind, const std::string& name,
                       std::map<std::string, std::string>& configuration,
                       YRHTMLStartKontextN* parent);
  ~YRHTMLColorSelectorN() override;

  /// The dialog page: both forms post to the action; the colour texts start the dialog.
  virtual std::string DialogPage(const std::string& action, const std::string& red,
                                 const std::string& green, const std::string& blue);

  /// The text served as "/color.js".
  static std::string ScriptText();
  /// The dialog as a block of a page: entries are (ignored, red, green, blue
  /// and optionally script text to inline). Fewer than four entries throw YRException.
  static std::string EmbeddedDialogText(const std::vector<std::string>& entries);
  /// Opens the block modally on the page's widget manager, its OK and Cancel
  /// bound to the handlers; "yrColorDialog".
  static std::string InsertEmbeddedDialog(YRHTMLKontextN* page, int32_t red, int32_t green,
                                          int32_t blue, const YRWidgetHandler& onOk,
                                          const YRWidgetHandler& onCancel);
};
