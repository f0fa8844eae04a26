#pragma once
// The store of an application: its settings in "./<app>.xml" (base element
// "frimo" with the application's element below it), its projects, each an
// XML file in a directory of its own below "./<app>_projects", the stored
// resources that contexts serve, and the variables of placeholder expansion.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/yrstring.h"
#include "framework/yrstringstorage.h"
#include "framework/yrxmldatabase.h"

class YRPersistentAppStorage : public YRXMLDatabase {
 public:
  /// Base element "frimo"; nothing read, no application selected.
  YRPersistentAppStorage();
  /// Loads "./<name>.xml"; throws as LoadAppConfig does.
  explicit YRPersistentAppStorage(const std::string& applicationName);
  /// Deletes the open project stores without writing them.
  ~YRPersistentAppStorage() override;

  /// Writes "./<name>.xml" (empty name: the application's). False when it could not be written.
  virtual bool SaveAppConfig(const std::string& name);
  /// Reads "./<name>.xml" and selects the application. On failure the
  /// exception of DBReadFromDisk passes and no application is selected.
  virtual void LoadAppConfig(const std::string& applicationName);
  /// Takes the one "frimo" element of the document as base element (throws
  /// "could not read the application config base 'frimo'" unless there is
  /// exactly one) and makes the application's element when it is missing.
  virtual void SelectApplication(const std::string& applicationName);
  /// The names of the application's projects, in file order. Throws
  /// "no application selected" before SelectApplication.
  virtual void ListProjects(YRStringList& names);
  /// Accepts a listed project whose directory exists (or, with `create`, is
  /// made) and whose file can be read; the missing-file callback may create
  /// the file. Names and project paths that would leave the projects
  /// directory, or make a file name too long to write, are refused.
  virtual bool OpenProject(const std::string& name, bool create,
                           const YRMissingFileCallback& missingFile);
  /// Checks (with `create`: makes) every directory of the project path below
  /// the projects directory; `directory` receives the full path.
  virtual bool EnsureProjectDirectory(const std::string& path, std::string& directory,
                                      bool create);
  virtual void PrintProjectsDirectory();
  /// "./<app>_projects".
  virtual std::string ProjectsDirectory();
  /// The open store of an accepted project, read from its file when not yet
  /// open; adds a hold. Owned by the storage.
  virtual YRXMLDatabase* FindProjectDB(const std::string& name);
  /// As FindProjectDB, but always freshly read; the store it replaces stays
  /// alive (unwritten) until the storage is destroyed, as callers may hold it.
  virtual YRXMLDatabase* GetProjectDB(const std::string& name);
  /// Releases a hold; the last one writes the project file and deletes the
  /// store. A store whose file could not be written stays open, and the
  /// result is false.
  virtual bool CloseProject(const std::string& name);
  /// Copies the resources (nothing happens for the storage's own map).
  virtual void SetResources(const YRResourceMap& resources);
  virtual YRResourceMap& Resources();
  /// The YR_MIME_TYPE_ kind of the resource, YR_MIME_TYPE_NONE without one.
  virtual int32_t ResourceType(const std::string& name);
  /// Replaces each "[[key]]": a key starting with "!" is a template command;
  /// otherwise the string variable of the open project of that name, else
  /// the variable, else nothing. Limits: see expand_placeholders.
  virtual void ExpandPlaceholders(std::string& text, const std::string& projectName);
  virtual void SetVariable(const std::string& name, const std::string& value);
  virtual void RemoveVariable(const std::string& name);

 private:
  /// The project elements of the application, in file order.
  YRXMLElementList _project_elements();
  /// True when the relative path stays below the projects directory; prints why not.
  static bool _stays_inside(const std::string& what, const std::string& path);
  YRXMLDatabase* _open_project(const std::string& name, bool fresh);

  std::string _applicationName;
  bool _applicationSelected = false;
  std::map<std::string, std::string> _projectFiles;  // accepted projects' file paths
  std::map<std::string, std::unique_ptr<YRXMLDatabase>> _openProjects;
  std::vector<std::unique_ptr<YRXMLDatabase>> _replacedProjects;
  YRResourceMap _resources;
  std::map<std::string, std::string> _variables;
};
