#include "checker/yrcheckercommand.h"
#include "checker/yrcheckerpage.h"

void YRHTMLKontextKolveWEBbase::CheckerHandler(YRHTMLinHeader& in, YRHTMLoutHeader& out,
                                               std::string command) {
  run_checker_command(*this, lastSource, lastSourceIsUrl, in, out, command);
}
