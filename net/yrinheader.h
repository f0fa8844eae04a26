#pragma once
// One parsed HTTP request. A connection's worker owns one and fills it anew
// for every request (fields marked "kept" survive Reset); the answering
// context reads it through the lookups and the fields.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/yrbytebuffer.h"
#include "model/yrdatum.h"

class YRXMLComplexElement;

class YRHTMLinHeader {
 public:
  YRHTMLinHeader();
  YRHTMLinHeader(const YRHTMLinHeader&) = delete;
  YRHTMLinHeader& operator=(const YRHTMLinHeader&) = delete;

  /// Empties the record for the next request on the connection.
  void Reset();
  /// The body buffer; a capacity other than 0 (or no buffer) makes a fresh
  /// empty one with that growth step.
  YRByteBuffer* BodyBuffer(uint32_t capacity);
  /// Lower-cases the name in place, then looks it up in the parameters.
  bool GetParameter(std::string& name, std::string& value) const;
  /// Looks a header field up whatever the case of the name; the value keeps
  /// its line-end character.
  bool GetHeaderField(const std::string& name, std::string& value) const;
  /// Directory, sub part and file name joined again.
  std::string GetPath() const;
  /// Replaces the parameters by the undecoded pairs of the target's query.
  void ParseQuery();
  /// Replaces the parameters by the undecoded pairs of the body; gives their count.
  int32_t ParseBody();

  std::string method;
  /// As sent, query and fragment included.
  std::string requestTarget;
  /// The path up to its last "/", without it.
  std::string directory;
  std::string subPart;
  /// The path after its last "/".
  std::string fileName;
  std::string referer;
  int32_t hasReferer = 0;
  std::string host;                    // kept
  std::string protocol;                // kept
  int32_t contentLength = 0;
  std::string contentType;             // kept
  std::unique_ptr<YRByteBuffer> body;  // growth step 10024 after Reset
  /// The connection's deadline is re-armed with it.
  int32_t keepAliveSeconds = 86400;
  /// 0 GET, 1 POST, 3 FRIMO; set at dispatch. Kept.
  int32_t methodCode = 0;
  /// The request's fields, keys in lower case, values keeping their
  /// line-end character; beside them the entries the server derives itself
  /// (is_derived_entry).
  std::map<std::string, std::string> headerFields;
  bool malformed = false;
  std::map<std::string, std::string> parameters;
  bool dispatched = false;
  /// The file chosen for a static answer or a CGI program.
  std::string resolvedFile;
  /// Without query and fragment, always beginning with "/". Kept.
  std::string path;
  YRDatum requestTime;
};

/// The entries the server derives from a request (the request line and its
/// parts, query, anchor, form-data trace) have keys beginning with "#"; no
/// field of a request is entered under such a name.
bool is_derived_entry(std::string_view key);

/// Makes `path` name a directory: empty becomes "./" (true); otherwise a "/"
/// is appended when it is missing, and the answer is whether the directory
/// can be opened.
bool check_directory_path(std::string& path);

/// A small record of named texts, two texts, a number and an element (not
/// owned) whose children it clears.
struct YRRequestMapRecord {
  /// A copy of the first text.
  std::string TextA() const;
  /// Deletes every child of the element, when there is one, and empties the map.
  void Reset();

  std::map<std::string, std::string> values;
  std::string textA;
  std::string textB;
  int32_t number = 0;
  YRXMLComplexElement* element = nullptr;
};
