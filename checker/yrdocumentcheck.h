#pragma once
// One check of a document: the parse as HTML or CSS, the coloured re-output,
// the result line, and the preformatted block with the exchange and the
// coloured text, or with the failure.

#include <string>

class YRXMLComplexElement;

/// What the command handler gathered for a check.
struct YRCheckInput {
  /// Shown in the result line: the address fetched or the file's name.
  std::string address;
  std::string content;
  std::string exchangeLog;
  /// Shown in the block instead of a check; empty when the content is to be checked.
  std::string refusal;
};

/// The body's element with id "ctildrslt" becomes a span of the text (HTML).
void replace_result_line(YRXMLComplexElement& body, const std::string& text);

/// Checks the content and fills the block; the result line (the body's element
/// with id "ctildrslt") is replaced unless the check failed without a position.
/// A failure of any kind (memory that ran out among them) is shown in the
/// block in place of the check, never beside a part of it.
void check_document(YRXMLComplexElement& body, YRXMLComplexElement& block,
                    const YRCheckInput& input);
