#pragma once
// Widgets tie a form control of a context's page (found by its name
// attribute) to a server-side object. Drawing one fills the control, adds a
// hidden command form, and makes the control submit it when its value
// changes; the context then learns the new value and answers the page again.
// A widget must not outlive its context.

#include <map>
#include <string>

#include "framework/yrelementwatch.h"
#include "framework/yrselectoptions.h"

class YRHTMLStartKontextN;

class YRWidgetN {
 public:
  YRWidgetN();
  YRWidgetN(const YRWidgetN&) = delete;
  YRWidgetN& operator=(const YRWidgetN&) = delete;
  /// Leaves the context's widget registry.
  virtual ~YRWidgetN();

  virtual void Render();
  /// Registers the widget with the context and draws it. An empty id or no
  /// context throws YRException "widget can't connect; missing reference".
  void Connect(const std::string& id, YRHTMLStartKontextN* context);
  std::string GetId() const { return _id; }

 protected:
  /// Finds the control named like the widget in the context's current page
  /// and adds the widget's command form; the form's name, or "" without a control.
  std::string _attach_control();
  /// The control, or null (none found, or gone with its page).
  YRXMLComplexElement* _control() const { return _element.Get(); }

  std::string _id;
  YRHTMLStartKontextN* _context = nullptr;

 private:
  YRElementLink _element;
};

class YRWidget_SelectN : public YRWidgetN {
 public:
  YRWidget_SelectN();
  void Render() override;
  /// Marks the option of that label as selected; the selected label afterwards.
  std::string Select(const std::string& label);
  /// Selects the first option (by label) with that value; its label, or "".
  std::string SelectByValue(const std::string& value);
  void AddOption(const std::string& label, const std::string& value);
  void AddOptions(const std::map<std::string, std::string>& entries);
  void ClearOptions();
  std::string GetSelected() const { return _options.Selected(); }

 private:
  YRSelectOptions _options;
};

class YRWidget_InputTextN : public YRWidgetN {
 public:
  explicit YRWidget_InputTextN(const std::string& text = "");
  void Render() override;
  void SetText(const std::string& text);
  void ClearText() { SetText(""); }
  std::string GetText() const { return _text; }

 private:
  std::string _text;
};
