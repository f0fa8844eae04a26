#include "net/yrdatasource.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "foundation/yrexception.h"
#include "foundation/yrlog.h"
#include "foundation/yrpath.h"

namespace {

/// A file that has not arrived by then is given up, so a silent or trickling
/// server cannot hold the caller for ever.
constexpr std::chrono::seconds kRetrieveTimePerFile{60};
constexpr std::chrono::milliseconds kRetrievePause{1};
constexpr uint32_t kRetrieveBufferStep = 2048;

[[noreturn]] void fail(const std::string& message, const std::string& reason) {
  // The reason rides along for debugging; callers see the message only.
  throw YRException(message, reason);
}

}  // namespace

YRDataSourceRegistry::~YRDataSourceRegistry() = default;

YRDataSourceID YRDataSourceRegistry::Create(const std::string& url, int32_t direction,
                                            const std::string& user,
                                            const std::string& password) {
  if (direction != YR_PROTOCOL_IN && direction != YR_PROTOCOL_OUT) {
    fail("direction must be YR_PROTOCOL_IN or YR_PROTOCOL_OUT", url);
  }
  std::unique_ptr<YRDataSourceDescriptor> source;
  try {
    source = std::make_unique<YRDataSourceDescriptor>(this, url, direction, user, password);
    source->Open();
  } catch (const std::exception& error) {
    fail("can't create data source descriptor", error.what());
  }
  const auto id = reinterpret_cast<YRDataSourceID>(source.get());
  _sources.emplace(id, std::move(source));
  return id;
}

int32_t YRDataSourceRegistry::Fetch(YRDataSourceID id, YRByteBuffer& buffer) {
  const auto found = _sources.find(id);
  if (found == _sources.end()) return YRDataSourceDescriptor::kNothing;
  return found->second->Step(buffer);
}

std::string YRDataSourceRegistry::Result(YRDataSourceID id) {
  const auto found = _sources.find(id);
  if (found == _sources.end()) return std::string();
  return found->second->TakeResult();
}

int32_t YRDataSourceRegistry::ResponseStatus(YRDataSourceID id) const {
  const auto found = _sources.find(id);
  return found == _sources.end() ? 0 : found->second->Status();
}

std::string YRDataSourceRegistry::ContentType(YRDataSourceID id) const {
  const auto found = _sources.find(id);
  return found == _sources.end() ? "" : found->second->ContentType();
}

YRFetchOutcome YRDataSourceRegistry::Outcome(YRDataSourceID id) const {
  const auto found = _sources.find(id);
  return found == _sources.end() ? YRFetchOutcome() : found->second->Outcome();
}

namespace {

/// Steps the source until it ends or its time is up; true when it completed
/// with a 200 answer (an error page is no file).
bool fetch_whole(YRDataSourceRegistry& registry, YRDataSourceID id, YRByteBuffer& buffer) {
  const auto giveUp = std::chrono::steady_clock::now() + kRetrieveTimePerFile;
  int32_t result = registry.Fetch(id, buffer);
  while (result <= YRDataSourceDescriptor::kMultipartProgress) {
    if (result == YRDataSourceDescriptor::kRedirected) buffer.Clear();
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(kRetrievePause);
    result = registry.Fetch(id, buffer);
  }
  return result == YRDataSourceDescriptor::kComplete && registry.ResponseStatus(id) == 200;
}

}  // namespace

bool retrieve_files(const std::string& directory, const YRStringList& names,
                    const std::string& baseUrl) {
  if (!ensure_directory(directory, true)) return false;
  for (const std::string& name : names) {
    const std::string path = directory + "/" + name;
    if (file_exists(path)) continue;
    const std::string url = baseUrl + "/" + name;
    YRDataSourceRegistry registry;
    const YRDataSourceID id = registry.Create(url, YR_PROTOCOL_IN, "", "");
    YRByteBuffer buffer(kRetrieveBufferStep);
    yrlog.Channel(1) << "retrieve " << url << std::endl;
    // A fetch that failed or ran out of time leaves no file, so a later call
    // tries again instead of finding a broken one.
    if (!fetch_whole(registry, id, buffer)) return false;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(buffer.Data(), buffer.Length());
    if (!file_exists(path)) return false;
  }
  return true;
}
