#include "net/yranswerbody.h"

#include <algorithm>

namespace {

/// A body's bytes on their way: straight to the document, or through the
/// multipart reader, whose parts go there.
class BodyRoute final : public YRBodySink {
 public:
  BodyRoute(YRMultipartBody* parts, YRBodySink& document) : _parts(parts), _document(document) {}
  bool Fits(uint64_t count) const override {
    // A multipart body holds part headers too: its parts are measured as
    // they are announced.
    return _parts != nullptr || _document.Fits(count);
  }
  void Take(const char* bytes, uint32_t count) override {
    if (_parts != nullptr) {
      _parts->Take(bytes, count, _document);
    } else {
      _document.Take(bytes, count);
    }
  }

 private:
  YRMultipartBody* _parts;
  YRBodySink& _document;
};

const std::string kNoPartType;
// What the buffer of chunked bytes grows by: a packet or two.
constexpr uint32_t kPendingStep = 16384;

}  // namespace

YRAnswerBody::YRAnswerBody(Framing framing, uint32_t length,
                           const std::optional<std::string>& boundary)
    : _framing(framing),
      _remaining(length),
      _pending(kPendingStep),
      _parts(boundary ? std::make_unique<YRMultipartBody>(*boundary) : nullptr) {}

YRBodyRead YRAnswerBody::Take(const char* bytes, uint32_t count, YRBodySink& document) {
  if (_read != YRBodyRead::More) return _read;
  BodyRoute route(_parts.get(), document);
  _read = _verdict(_read_framing(bytes, count, route));
  return _read;
}

YRBodyRead YRAnswerBody::_read_framing(const char* bytes, uint32_t count, YRBodySink& route) {
  switch (_framing) {
    case Framing::Length: {
      const uint32_t take = std::min(_remaining, count);
      if (take > 0) route.Take(bytes, take);
      _remaining -= take;
      return _remaining == 0 ? YRBodyRead::Ended : YRBodyRead::More;
    }
    case Framing::Chunked:
      _pending.Write(bytes, count);
      return _chunked.Take(_pending, route);
    case Framing::None:
      route.Take(bytes, count);
      return YRBodyRead::More;
  }
  return YRBodyRead::More;
}

YRBodyRead YRAnswerBody::_verdict(YRBodyRead framing) {
  if (_parts) {
    // Parts that closed are whole, whatever the framing holds after them.
    switch (_parts->Current()) {
      case YRMultipartBody::State::Closed: return YRBodyRead::Ended;
      case YRMultipartBody::State::Failed: _why = _parts->Why(); return YRBodyRead::Failed;
      case YRMultipartBody::State::TooLarge: return YRBodyRead::TooLarge;
      case YRMultipartBody::State::Reading: break;
    }
    if (framing == YRBodyRead::Ended) {
      _why = _parts->WhyUnfinished();
      return _why.empty() ? YRBodyRead::Ended : YRBodyRead::Failed;
    }
  }
  if (framing == YRBodyRead::Failed || framing == YRBodyRead::NoSize) _why = _chunked.Why();
  return framing;
}

bool YRAnswerBody::WholeAtConnectionEnd() const {
  return _read == YRBodyRead::More && _framing == Framing::None && _parts->ClosedAtEnd();
}

std::vector<std::string> YRAnswerBody::TakePartHeaders() {
  return _parts ? _parts->TakePartHeaders() : std::vector<std::string>();
}

const std::string& YRAnswerBody::PartContentType() const {
  return _parts ? _parts->PartContentType() : kNoPartType;
}
