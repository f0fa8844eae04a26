/*
 * Registers the text grammar as "Textdocument", then the standard grammars.
 */
#include "checker/yrcheckergrammars.h"

#include "parser/yrstandardgrammars.h"
#include "parser/yrtextgrammar.h"

void add_checker_grammars(YRDTDSet& set) {
  set.Add("Textdocument", new YRDTD_Text());
  add_standard_grammars(set);
}
