#include "css/yrstyledeclarations.h"

#include "css/yrcssstring.h"

namespace {

// What the byte being read belongs to.
enum class Context { Plain, Comment };

bool pair_at(std::string_view text, size_t at, char first, char second) {
  return text[at] == first && at + 1 < text.size() && text[at + 1] == second;
}

bool is_whitespace(char byte) { return kCSSWhitespace.find(byte) != std::string_view::npos; }

}  // namespace

std::optional<YRStyleDeclaration> YRStyleDeclarationCutter::Next() {
  if (_position >= _text.size()) return std::nullopt;
  YRStyleDeclaration declaration;
  declaration.whole.begin = _position;
  declaration.name = {_position, _position};
  // The name until the colon, the value after it; each spans the bytes that
  // are neither white space nor comment.
  YRStyleDeclaration::Range* part = &declaration.name;
  bool partBegun = false;
  Context context = Context::Plain;
  size_t openParentheses = 0;
  // One pass, every byte looked at once: the text may be megabytes of "(" or "/*".
  size_t at = _position;
  for (; at < _text.size() && !declaration.HasSeparator(); ++at) {
    const char byte = _text[at];
    switch (context) {
      case Context::Comment:
        if (pair_at(_text, at, '*', '/')) {
          ++at;
          context = Context::Plain;
        }
        continue;
      case Context::Plain:
        if (pair_at(_text, at, '/', '*')) {
          ++at;
          context = Context::Comment;
          continue;
        }
        if (openParentheses == 0 && byte == ';') {
          declaration.separator = at;
          continue;
        }
        if (openParentheses == 0 && byte == ':' && !declaration.HasColon()) {
          declaration.colon = at;
          declaration.value = {at + 1, at + 1};
          part = &declaration.value;
          partBegun = false;
          continue;
        }
        if (is_whitespace(byte)) continue;
        if (!partBegun) {
          part->begin = at;
          partBegun = true;
        }
        if (byte == '"' || byte == '\'') {
          // A string holds whatever it quotes; unclosed, the rest of the text.
          const size_t end = css_string_end(_text, at);
          at = (end == std::string_view::npos ? _text.size() : end) - 1;
        } else if (byte == '(') {
          ++openParentheses;
        } else if (byte == ')' && openParentheses > 0) {
          --openParentheses;
        }
        part->end = at + 1;
        break;
    }
  }
  declaration.whole.end = declaration.HasSeparator() ? declaration.separator : _text.size();
  if (!declaration.HasColon()) declaration.value = {declaration.whole.end, declaration.whole.end};
  _position = at;
  return declaration;
}
