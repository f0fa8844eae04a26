#include "checker/yrdocumentcheck.h"

#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>

#include "checker/yrcheckergrammars.h"
#include "checker/yrcheckerlimits.h"
#include "checker/yrcheckerresult.h"
#include "checker/yrfailuredisplay.h"
#include "foundation/yrexception.h"
#include "foundation/yrmemoryreuse.h"
#include "foundation/yrscheduler.h"
#include "foundation/yrstring.h"
#include "model/yrhtmlelements.h"
#include "parser/yrdtdparser.h"
#include "parser/yrreoutput.h"

namespace {

const char kNoMemoryText[] = "not enough memory to check the document";
const char kUnknownFailureText[] = "an unknown exception was caught.";

/// A failure without a position: the exchange, the message and what was written so far.
void append_failure(YRXMLComplexElement& block, const YRCheckInput& input,
                    const std::string& message, const std::string& written) {
  block.AddChild(new YRHTML_text2(escape_document_text(input.exchangeLog)));
  block.AddChild(new YRHTML_text2("<hr/>"));
  block.AddChild(new YRHTML_text2(escape_document_text(message)));
  block.AddChild(new YRHTML_text2(written));
}

// The parse tree, the check's largest part, goes once the writer has all it needs.
bool parse_and_write(const YRCheckInput& input, YRDTDSet& grammars, YRDTDReOutput& writer) {
  YRDTDParser parser;
  // Only the parse tree is wanted; the page or style sheet it builds is not.
  if (is_html_document(input.content)) {
    parser.ParseWithoutResult(input.content, grammars, "HTMLdocument", "Document");
  } else {
    parser.ParseWithoutResult(input.content, grammars, "CSSdocument", "DocumentCSS");
  }
  return parser.ReOutput(input.content, writer);
}

void parse_and_show(YRXMLComplexElement& body, YRXMLComplexElement& block,
                    const YRCheckInput& input, YRDTDSet& grammars, YRDTDReOutput& writer,
                    std::ostringstream& errorList) {
  const bool problemsFound = parse_and_write(input, grammars, writer);
  // The tree's, before the lines take as much again.
  if (input.content.size() >= yrchecker::kTreeHandBackDocumentBytes) give_back_freed_memory();
  std::string result;
  if (!problemsFound && writer.problems.empty()) {
    std::cout << "the url: " << std::endl << std::endl;
    result = no_problems_text(input.address);
  } else {
    result = problems_found_text(input.address, writer.problems, errorList.str());
  }
  // Straight into the page's text: the coloured document is its largest part.
  std::string codeHtml;
  writer.WriteLineBlocks(codeHtml);
  block.AddChild(new YRHTML_text2(escape_document_text(input.exchangeLog)));
  block.AddChild(new YRHTML_text2("<hr/>"));
  block.AddChild(new YRHTML_text2(std::move(codeHtml)));
  // Last: a check that fails before this point leaves the earlier result line.
  replace_result_line(body, result);
}

/// The check with its own failures shown; exceptions of other kinds pass on
/// after everything the check made is freed.
void run_check(YRXMLComplexElement& body, YRXMLComplexElement& block, const YRCheckInput& input) {
  // The tree names the set's kinds: the set is made first and goes last.
  YRDTDSet grammars;
  add_checker_grammars(grammars);
  std::ostringstream code;
  std::ostringstream errorList;
  // A stream that cannot grow would drop the rest of the text silently.
  code.exceptions(std::ios::badbit);
  errorList.exceptions(std::ios::badbit);
  YRDTDReOutput writer(&code, &errorList, 0);
  try {
    try {
      parse_and_show(body, block, input, grammars, writer, errorList);
    } catch (YRException1I& failure) {
      if (yr_job_stopping()) throw;  // a stopped check is shown to nobody
      replace_result_line(body, parse_failure_text(input.address));
      append_parse_failure(block, input.exchangeLog, input.content, failure.Message(),
                           static_cast<uint32_t>(failure.GetValue()));
    } catch (const YRException& failure) {
      if (yr_job_stopping()) throw;
      append_failure(block, input, failure.Message(), code.str());
    }
  } catch (const YRException& failure) {
    // Building the display of a failure failed in turn.
    append_failure(block, input, failure.Message(), code.str());
  }
}

/// The text of a failure that is not one of the system's own; called in its handler.
const char* foreign_failure_text() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return kNoMemoryText;
  } catch (const std::exception& failure) {
    return failure.what();
  } catch (...) {
    return kUnknownFailureText;
  }
}

}  // namespace

void replace_result_line(YRXMLComplexElement& body, const std::string& text) {
  auto line = std::make_unique<YRHTML_span2>();
  line->AddChild(new YRHTML_text2(text));
  body.ReplaceOrAppendChild(line.release(), "id", "ctildrslt");
}

void check_document(YRXMLComplexElement& body, YRXMLComplexElement& block,
                    const YRCheckInput& input) {
  if (!input.refusal.empty()) {
    append_failure(block, input, input.refusal, "");
    return;
  }
  try {
    run_check(body, block, input);
  } catch (...) {
    // Mostly memory that ran out: what the check had shown is only a part.
    block.DeleteAllChildren();
    append_failure(block, input, foreign_failure_text(), "");
  }
}
