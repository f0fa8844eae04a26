#pragma once
// A select control of a worker page bound to a command form: a change
// submits the chosen value as the form's "cf_option".

#include <map>
#include <string>

#include "framework/yrelementwatch.h"
#include "framework/yrselectoptions.h"

class YRContextWorkerObject;

class YRWidget_Select {
 public:
  YRWidget_Select() = default;
  YRWidget_Select(const YRWidget_Select&) = delete;
  YRWidget_Select& operator=(const YRWidget_Select&) = delete;

  /// Draws the select named so in the page (nothing when there is none). An
  /// empty name or no page throws YRException "widget can't connect; missing
  /// reference", keeping both.
  void Connect(const std::string& name, YRContextWorkerObject* page);
  /// Marks the option of that label as selected; the selected label afterwards.
  std::string Select(const std::string& label);
  /// Selects the first option (by label) with that value; its label, or "".
  std::string SelectByValue(const std::string& value);
  void AddOption(const std::string& label, const std::string& value);
  void AddOptions(const std::map<std::string, std::string>& entries);
  std::string GetSelected() const { return _options.Selected(); }

 private:
  YRSelectOptions _options;
  std::string _name;
  YRContextWorkerObject* _page = nullptr;
  /// Declared before the link, so it outlives it.
  YRElementWatch _watch;
  /// The select of the page; null before Connect or once the page deleted it.
  YRElementLink _element;
};
