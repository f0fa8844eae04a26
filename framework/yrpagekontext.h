#pragma once
// The context of an application's pages and dialogs. It never creates
// further contexts: "/", "/index.html" and the reload command answer its own
// page. It owns the widget manager of its pages and answers the poll of the
// reload status page.

#include <map>
#include <string>

#include "framework/yrstartkontext.h"
#include "framework/yrwidgetmanager.h"

class YRXMLComplexElement;

class YRHTMLKontextN : public YRHTMLStartKontextN {
 public:
  /// The configuration is kept by reference and must outlive the context.
  YRHTMLKontextN(YRFrimoApplication* application, uint32_t kind, const std::string& name,
                 std::map<std::string, std::string>& configuration,
                 YRHTMLStartKontextN* parent);
  ~YRHTMLKontextN() override;

  /// The context's name.
  std::string PageName() override;
  /// Answers the command "reloadstatuspage": the script that submits the final
  /// page once ReloadFinished, else (after half a second) the script that asks again.
  virtual void ReloadStatusAnswer(YRHTMLinHeader& in, YRHTMLoutHeader& out,
                                  const std::string& command);
  /// Replaces the page by a waiting page that asks twice a second whether the
  /// final page is ready and then posts to the final address.
  virtual void ReloadStatusPage(const std::string& finalAddress);
  /// Hook: an element for the body of the reload status page (owned by the page), or null.
  virtual YRXMLComplexElement* ReloadStatusElement(const std::string& text);
  /// Hook: true once the final page is ready.
  virtual bool ReloadFinished();

  YRWidgetManager& WidgetManager() { return _widgetManager; }

 private:
  YRWidgetManager _widgetManager;
};
