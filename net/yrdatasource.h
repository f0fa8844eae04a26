#pragma once
// The front door of the HTTP client: sources are created by URL text and
// direction, named by an identifier, stepped with the caller's buffer, and
// destroyed with the registry. Also the fetching of a directory's missing
// files from a base URL.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "foundation/yrbytebuffer.h"
#include "foundation/yrstring.h"
#include "net/yrhttpclient.h"

/// A source's identifier: the descriptor's address; 0 is never one.
using YRDataSourceID = uintptr_t;

class YRDataSourceRegistry {
 public:
  YRDataSourceRegistry() = default;
  YRDataSourceRegistry(const YRDataSourceRegistry&) = delete;
  YRDataSourceRegistry& operator=(const YRDataSourceRegistry&) = delete;
  /// Deletes every source, closing its connection or file.
  ~YRDataSourceRegistry();

  /// Makes and opens a source. Throws YRException "direction must be
  /// YR_PROTOCOL_IN or YR_PROTOCOL_OUT", or "can't create data source
  /// descriptor" for every failure to parse, connect or open.
  YRDataSourceID Create(const std::string& url, int32_t direction, const std::string& user,
                        const std::string& password);
  /// One step of the source (see YRDataSourceDescriptor::Step); 5 for an
  /// identifier this registry does not hold.
  int32_t Fetch(YRDataSourceID id, YRByteBuffer& buffer);
  /// The source's exchange log since the last call; "" for an unknown identifier.
  std::string Result(YRDataSourceID id);
  /// The status of the source's last response; 0 before one, for a file and
  /// for an unknown identifier.
  int32_t ResponseStatus(YRDataSourceID id) const;
  /// The Content-Type of the source's last response; "" without one, for a
  /// file and for an unknown identifier.
  std::string ContentType(YRDataSourceID id) const;
  /// How the source's fetch has gone (why it failed, the last status); an
  /// outcome without failure or status for an unknown identifier.
  YRFetchOutcome Outcome(YRDataSourceID id) const;

 private:
  std::map<YRDataSourceID, std::unique_ptr<YRDataSourceDescriptor>> _sources;
};

/// Fetches each name missing from `directory` from `baseUrl` + "/" + name and
/// writes it there. False when the directory cannot be had, or a fetch does
/// not complete with a 200 answer (in time); names handled before stay written.
bool retrieve_files(const std::string& directory, const YRStringList& names,
                    const std::string& baseUrl);
