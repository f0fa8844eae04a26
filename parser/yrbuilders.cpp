// The result builders of the markup kinds: XML documents, elements (XML and
// HTML), comments, processing instructions and the style and script holders.
#include "parser/yrbuilders.h"

#include "model/yrhtmlbase.h"
#include "model/yrxmldocument.h"
#include "parser/yrdocumentxml.h"
#include "parser/yrhandoverkinds.h"
#include "parser/yrmarkupkinds.h"
#include "parser/yrtagparser.h"

namespace {

using Built = std::unique_ptr<YRXMLComplexElement>;

// Counts the YRResultsDropped objects alive on this thread, so nested runs add up and each thread
// decides for itself; append_owned drops results while it is above zero.
thread_local int resultsDropped = 0;  // YRResultsDropped alive on the thread

// An element of the tag: the kind's factory makes it, else a generic element.
Built make_element(const std::map<std::string, YRTagFactory>& factories, const std::string& tag) {
  // The lookup takes the tag exactly as passed, so case counts; a tag without a factory still
  // builds, as a generic element.
  const auto factory = factories.find(tag);
  if (factory != factories.end()) return Built(factory->second(tag));
  return std::make_unique<YRXMLGenericElement>(tag);
}

std::unique_ptr<YRHTML_text2> text_node(const std::string& text, const YRDTDElementStruct* token,
                                        bool keepWhitespace) {
  auto node = std::make_unique<YRHTML_text2>();
  node->SetTextFromToken(text, token, keepWhitespace);
  return node;
}

std::string plain_text_message(const std::string& elementName) {
  // Ends in a blank because the element builder appends the node's rootmode to it for the
  // exception, while the error mark on the text keeps it bare.
  return "Element <" + elementName + "> can't contain plain text ";
}

// The name of an attribute node, as SetAttributesFromTokens takes it: that of
// its last name node.
std::string attribute_name(const std::string& text, const YRDTDElementStruct& attribute) {
  std::string name;
  // Each AttributeName child overwrites the name, so the last one wins; with none the name stays
  // empty.
  for (const YRDTDElementStruct* child : attribute.children) {
    if (child != nullptr && child->name == "AttributeName") name = child->SourceText(text);
  }
  return name;
}

// The element refuses a name that it holds already with the integer 2; the
// check names the attribute instead.
void set_attribute(YRXMLComplexElement& element, const std::string& text,
                   const YRDTDElementStruct* attribute) {
  try {
    element.SetAttributesFromTokens(text, attribute);
  } catch (int) {
    throw YRException("attribute " + attribute_name(text, *attribute) + " given twice", __LINE__,
                      "yrbuilders");
  }
}

}  // namespace

void throw_build_failure(const std::string& message, uint32_t position) {
  if (position == kNoPosition) throw YRException(message, __LINE__, "yrbuilders");
  // run_builder rethrows a YRException1I as it is, so a position set here survives every enclosing
  // build: an element at 40 whose child fails at 100 reports 100.
  throw YRException1I(message, static_cast<int32_t>(position), __LINE__, "yrbuilders");
}

std::unique_ptr<YRXMLComplexElement> build_child_result(const std::string& text,
                                                        YRDTDElementStruct* child) {
  if (child->dtd == nullptr) throw YRException("parse node without grammar", __LINE__, "yrbuilders");
  // The child's own grammar picks its kind, so a node parsed by another grammar, such as the CSS
  // one below a style element, is built by that grammar's kind.
  return Built(child->dtd->Kind(child->name)->CreateResultObject(text, child));
}

void append_owned(YRXMLComplexElement& parent, std::unique_ptr<YRXMLComplexElement> element) {
  // Returning frees the element through its unique_ptr; its own children were dropped the same
  // way, so one element per level is alive at a time.
  if (resultsDropped > 0) return;
  parent.AppendChild(element.get());
  // Released only after AppendChild returns, so an exception from it leaves the element owned here
  // and freed.
  element.release();
}

YRResultsDropped::YRResultsDropped() { ++resultsDropped; }

YRResultsDropped::~YRResultsDropped() { --resultsDropped; }

void append_child_result(YRXMLComplexElement& parent, const std::string& text,
                         YRDTDElementStruct* child) {
  append_owned(parent, build_child_result(text, child));
}

YRXMLComplexElement* YRDTDElement_DocumentXML::CreateResultObject(const std::string& text,
                                                                  YRDTDElementStruct* node) {
  return run_builder("", [&]() -> Built {
    auto document = std::make_unique<YRXML_Document2>();
    for (YRDTDElementStruct* child : node->children) {
      const std::string& kind = child->name;
      if (kind == "Element" || kind == "ProcInst" || kind == "Comment") {
        append_child_result(*document, text, child);
      }
    }
    return document;
  });
}

YRXMLComplexElement* YRDTDElement_ElementXML::CreateResultObject(const std::string& text,
                                                                 YRDTDElementStruct* node) {
  const std::string tag = node->GetText(text);  // as written, not lower-cased
  // What fails here is shown at the element's start tag.
  return run_builder("XXXXXXX", [&]() -> Built {
    Built element = make_element(tagFactories, tag);
    // Children up to the first TagClose that is not self-closing belong to the start tag:
    // attributes go there, blanks are skipped and text fails.
    bool inStartTag = true;
    for (YRDTDElementStruct* child : node->children) {
      const std::string& kind = child->name;
      if (kind == "WS" || kind == "S") {
        // Whitespace becomes a text node only after the start tag and only in an element that may
        // hold text, with the element's keepWhitespace passed on.
        if (!inStartTag && element->mayHoldText) {
          append_owned(*element, text_node(text, child, element->keepWhitespace));
        }
      } else if (kind == "T") {
        // Text inside the start tag always fails; text in an element that may not hold text fails
        // only with rootmode 0, the message then ending in that number, as in "...plain text 0".
        if (inStartTag || (!element->mayHoldText && node->rootmode == 0)) {
          throw YRException(plain_text_message(element->Name()) + std::to_string(node->rootmode),
                            __LINE__, "yrbuilders");
        }
        auto word = text_node(text, child, false);
        // With a non-zero rootmode such text is kept, marked with the error, and the node records
        // the message as well.
        if (!element->mayHoldText) {
          // HTML keeps the text, marked, for the coloured re-output.
          node->errortext = plain_text_message(element->Name());
          word->SetError(node->errortext);
        }
        append_owned(*element, std::move(word));
      } else if (kind == "Element") {
        // A child Element with openclose -1 ends this element: the builder returns at once and
        // ignores any later children.
        if (child->openclose == -1) return element;  // its end tag, or an implicit close
        append_child_result(*element, text, child);
      } else if (kind == "TagClose") {
        if (child->openclose == -1) {  // "/>", or the ">" of a void element
          element->SetSelfClosing(true);
          return element;
        }
        inStartTag = false;
      } else if (kind == "Attribute") {
        set_attribute(*element, text, child);
      } else if (kind == "Comment" || kind == "ProcInst" || kind == "JSscript" ||
                 kind == "DocumentCSS") {
        append_child_result(*element, text, child);
      }
    }
    // Children ran out without an end: the element is returned as built so far, without being
    // marked self-closing.
    return element;
  }, node->posstart);
}

YRXMLComplexElement* YRDTDElement_CommentXML::CreateResultObject(const std::string& text,
                                                                 YRDTDElementStruct* node) {
  return run_builder("", [&]() -> Built {
    auto comment = std::make_unique<YRXML_Comment2>();
    comment->SetFromSource(text, node);
    return comment;
  });
}

YRXMLComplexElement* YRDTDElement_ProcInstXML::CreateResultObject(const std::string& text,
                                                                  YRDTDElementStruct* node) {
  return run_builder("", [&]() -> Built {
    auto instruction = std::make_unique<YRXML_ProcInst2>("");
    instruction->SetFromSource(text, node);
    return instruction;
  });
}

YRXMLComplexElement* YRDTDElement_CSSstyleHTML::CreateResultObject(const std::string& text,
                                                                   YRDTDElementStruct* node) {
  return run_builder("", [&]() -> Built {
    // The handler gets the node's source text from posstart to posend.
    return std::make_unique<YRCSSHandler>(source_span(text, node->posstart, node->posend));
  });
}

YRXMLComplexElement* YRDTDElement_JSscriptHTML::CreateResultObject(const std::string& text,
                                                                   YRDTDElementStruct* node) {
  return run_builder("", [&]() -> Built {
    return std::make_unique<YRJavaScriptHandler>(source_span(text, node->posstart, node->posend));
  });
}
