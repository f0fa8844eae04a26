/*
 * Keeps an application's settings document and the project stores opened from it. LoadAppConfig
 * reads the settings file, and SelectApplication fixes the base element that _project_elements
 * requires. OpenProject checks a listed project's path and file and records the file;
 * FindProjectDB and GetProjectDB then load stores into _openProjects, and CloseProject writes them
 * back. Placeholder expansion draws on the open project's string variables and on _variables.
 */
#include "framework/yrpersistentappstorage.h"

#include <algorithm>
#include <iostream>

#include "foundation/yrexception.h"
#include "foundation/yrpath.h"
#include "framework/yrcommandcompiler.h"
#include "framework/yrfilecontent.h"
#include "framework/yrplaceholders.h"
#include "model/yrmimetype.h"

namespace {

const std::string kSettingsBase = "frimo";

// Every failure here is thrown as a YRException carrying the source line and this module's name.
[[noreturn]] void fail(const std::string& message, int line) {
  throw YRException(message, line, "yrpersistentappstorage");
}

std::string settings_file(const std::string& applicationName) {
  return "./" + applicationName + ".xml";
}

}  // namespace

YRPersistentAppStorage::YRPersistentAppStorage() : YRXMLDatabase(kSettingsBase) {}

YRPersistentAppStorage::YRPersistentAppStorage(const std::string& applicationName)
    : YRXMLDatabase("") {
  LoadAppConfig(applicationName);
}

YRPersistentAppStorage::~YRPersistentAppStorage() = default;

bool YRPersistentAppStorage::SaveAppConfig(const std::string& name) {
  return DBWriteToDisk(settings_file(name.empty() ? _applicationName : name));
}

void YRPersistentAppStorage::LoadAppConfig(const std::string& applicationName) {
  // The name is set before reading, so after a failed read ProjectsDirectory and SaveAppConfig
  // already use the new name while _applicationSelected stays false.
  _applicationName = applicationName;
  _applicationSelected = false;
  DBReadFromDisk(settings_file(applicationName));
  SelectApplication(applicationName);
}

void YRPersistentAppStorage::SelectApplication(const std::string& applicationName) {
  std::lock_guard<std::mutex> lock(_mutex);
  YRXMLElementList bases;
  _collect_all_by_name(_document.get(), kSettingsBase, bases);
  // Zero or several "frimo" elements both throw before _base is assigned, so the previous base
  // stays in place.
  if (bases.size() != 1) fail("could not read the application config base 'frimo'", __LINE__);
  _base = bases.front();
  _baseElementName = kSettingsBase;
  YRXMLElementList applications;
  _collect_all_by_name(_base, applicationName, applications);
  // The new application element exists only in memory until SaveAppConfig writes the settings.
  if (applications.empty()) _append_element(_base, applicationName);
  _applicationName = applicationName;
  _applicationSelected = true;
}

void YRPersistentAppStorage::ListProjects(YRStringList& names) {
  const YRXMLElementList projects = _project_elements();
  names.clear();
  for (YRXMLComplexElement* project : projects) {
    const std::string name = AttributeValue(project, "name", "");
    if (!name.empty()) names.push_back(name);
  }
}

bool YRPersistentAppStorage::OpenProject(const std::string& name, bool create,
                                         const YRMissingFileCallback& missingFile) {
  if (name.empty() || !_stays_inside("project name", name)) return false;
  YRStringList names;
  ListProjects(names);
  // A name that is not listed is refused before any file is touched. Every project element with
  // that name is then processed, and the last one's file is the one recorded.
  if (std::find(names.begin(), names.end(), name) == names.end()) return false;
  for (YRXMLComplexElement* project : _project_elements()) {
    if (AttributeValue(project, "name", "") != name) continue;
    std::string projectPath = AttributeValue(project, "projectpath", "");
    if (projectPath.empty()) {
      if (!create) return false;
      std::lock_guard<std::mutex> lock(_mutex);
      // An empty project path becomes the project's name, and that change lives in the settings
      // document.
      SetAttributeValue(project, "projectpath", name);
      projectPath = name;
    }
    std::string directory;
    if (!EnsureProjectDirectory(projectPath, directory, create)) return false;
    const std::string file = directory + "/" + name + ".xml";
    // A file that could be read but never written back would lose the project's changes.
    std::string failure;
    if (!fits_name_limits(file, failure)) {
      std::cerr << "refused project " << failure << std::endl;
      return false;
    }
    try {
      // A throwaway store is read only to prove the file readable, and the callback may create the
      // file. The kept store is read later by _open_project.
      YRXMLDatabase(kSettingsBase).DBReadFromDisk(file, missingFile);
    } catch (...) {
      if (create) std::cout << "closing on catch..." << std::endl;
      return false;
    }
    _projectFiles[name] = file;
  }
  return true;
}

bool YRPersistentAppStorage::EnsureProjectDirectory(const std::string& path,
                                                    std::string& directory, bool create) {
  std::cout << "checking.... " << path << std::endl;
  if (!_stays_inside("project path", path)) return false;
  const std::string prefix = ProjectsDirectory() + "/";
  // Example: application "demo" and path "p1" give "./demo_projects/p1". The pieces are then
  // checked, or made, one prefix at a time: ".", "./demo_projects", "./demo_projects/p1".
  const std::string full = path.compare(0, prefix.size(), prefix) == 0 ? path : prefix + path;
  std::cout << "csd: " << full << std::endl;
  std::string walked;
  for (const std::string& piece : split_string(full, "/")) {
    walked += piece;
    if (!ensure_directory(walked, create)) return false;
    walked += "/";
  }
  // Trailing slashes are cut, so "./demo_projects/p1/" yields "./demo_projects/p1".
  directory = full.substr(0, full.find_last_not_of('/') + 1);
  return true;
}

void YRPersistentAppStorage::PrintProjectsDirectory() {
  std::cout << ProjectsDirectory() << std::endl;
}

std::string YRPersistentAppStorage::ProjectsDirectory() {
  return "./" + _applicationName + "_projects";
}

YRXMLDatabase* YRPersistentAppStorage::FindProjectDB(const std::string& name) {
  return _open_project(name, false);
}

YRXMLDatabase* YRPersistentAppStorage::GetProjectDB(const std::string& name) {
  return _open_project(name, true);
}

bool YRPersistentAppStorage::CloseProject(const std::string& name) {
  bool written = true;
  const auto open = _openProjects.find(name);
  // A name that is not open counts as written and gives true.
  if (open != _openProjects.end()) {
    std::set<std::string>& holders = open->second->Holders();
    holders.erase(name);
    if (holders.empty()) {
      // On a failed write the store and its entry stay, so a later CloseProject writes again.
      written = open->second->DBWriteToDisk(_projectFiles[name]);
      if (written) _openProjects.erase(open);
    }
  }
  std::cout << "closing " << name << std::endl;
  return written;
}

void YRPersistentAppStorage::SetResources(const YRResourceMap& resources) {
  if (&resources != &_resources) _resources = resources;
}

YRResourceMap& YRPersistentAppStorage::Resources() { return _resources; }

int32_t YRPersistentAppStorage::ResourceType(const std::string& name) {
  const auto found = _resources.find(name);
  return found == _resources.end() ? YR_MIME_TYPE_NONE : found->second.Kind();
}

void YRPersistentAppStorage::ExpandPlaceholders(std::string& text,
                                                const std::string& projectName) {
  const auto open = _openProjects.find(projectName);
  YRXMLDatabase* project = open == _openProjects.end() ? nullptr : open->second.get();
  expand_placeholders(text, [this, project](const std::string& key,
                                            size_t room) -> std::optional<std::string> {
    if (!key.empty() && key[0] == '!') return YRCommandCompiler::CompileWithin(key, room);
    // A project variable wins over a variable of the same name in _variables and is returned
    // without the room check.
    if (project && project->HasStringVariable(key)) return project->GetStringVariable(key, "");
    const auto variable = _variables.find(key);
    // An unknown key expands to an empty string. A known variable longer than the room, for
    // example 6 characters with room 5, gives nullopt instead.
    if (variable == _variables.end()) return std::string();
    if (variable->second.size() > room) return std::nullopt;
    return variable->second;
  });
}

void YRPersistentAppStorage::SetVariable(const std::string& name, const std::string& value) {
  _variables[name] = value;
}

void YRPersistentAppStorage::RemoveVariable(const std::string& name) { _variables.erase(name); }

YRXMLElementList YRPersistentAppStorage::_project_elements() {
  if (!_applicationSelected) fail("no application selected", __LINE__);
  YRXMLElementList projects;
  // Projects sit at "<app>.projects.project" below the selected application.
  CollectByPath(_applicationName + ".projects.project", projects);
  return projects;
}

bool YRPersistentAppStorage::_stays_inside(const std::string& what, const std::string& path) {
  // NUL bytes, absolute paths and any ".." segment are refused: "a/../b" is refused, while "a/..b"
  // is accepted.
  bool inside = path.find('\0') == std::string::npos && (path.empty() || path[0] != '/');
  for (const std::string& segment : split_string(path, "/")) inside = inside && segment != "..";
  if (!inside) std::cerr << "refused " << what << " outside the projects directory: " << path << std::endl;
  return inside;
}

YRXMLDatabase* YRPersistentAppStorage::_open_project(const std::string& name, bool fresh) {
  const auto file = _projectFiles.find(name);
  if (file == _projectFiles.end()) fail("project " + name + " not found", __LINE__);
  auto open = _openProjects.find(name);
  // The new store is read before any swap, so a read that throws leaves the open store as it was.
  if (fresh || open == _openProjects.end()) {
    auto store = std::make_unique<YRXMLDatabase>("");
    store->DBReadFromDisk(file->second);
    if (open == _openProjects.end()) {
      open = _openProjects.emplace(name, std::move(store)).first;
    } else {
      // The replaced store is kept rather than deleted, so pointers handed out earlier stay valid.
      _replacedProjects.push_back(std::move(open->second));
      open->second = std::move(store);
    }
  }
  // The hold is the project's name in the store's holder set. A set keeps a name once, so repeated
  // opens through this storage leave one entry for CloseProject to remove.
  open->second->Holders().insert(name);
  return open->second.get();
}
