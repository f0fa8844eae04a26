#pragma once
// What the server core needs of a context: somewhere to hand a complete
// request, and the frimoids it is registered under. The framework's context
// classes implement it, so the connection code does not depend on them.

#include <cstdint>
#include <map>
#include <string>

class YRHTMLinHeader;
class YRHTMLoutHeader;

class YRRequestContext {
 public:
  virtual ~YRRequestContext() = default;
  /// Hand over the request; the context completes the response
  /// (yr_complete_response) when it has answered, often before it returns.
  virtual void HTMLGetIN(YRHTMLinHeader& in, YRHTMLoutHeader& out) = 0;
  virtual void HTMLPostIN(YRHTMLinHeader& in, YRHTMLoutHeader& out) = 0;
  virtual void HTMLFrimoIN(YRHTMLinHeader& in, YRHTMLoutHeader& out) = 0;
  /// The frimoids under which the server registers this context.
  virtual void SetIds(const std::map<std::string, int32_t>& ids) = 0;
};
