#include "checker/yrcheckerpage.h"
#include "net/yroutheader.h"

void YRHTMLKontextKolveWEBbase::CheckerHandler(YRHTMLinHeader&, YRHTMLoutHeader& out,
                                               std::string) {
  out.SetContent(PageText());
}
