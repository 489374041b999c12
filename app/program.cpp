#include <cstdio>

#include "app/app.h"
#include "platform/host/host.h"
#include "platform/screen/terminal.h"
#include "platform/window/window.h"
#include "store/fileOpening.h"

// Takes no arguments: the data files live in the directory it starts in.
int main() {
  if (!ms::host::inputIsTerminal()) {
    std::fputs("mailsift: standard input is not a terminal; start it from a terminal\n", stderr);
    return 1;
  }
  // A folder removed under the shell has no path: no data file could be
  // found or made, so nothing is started.
  if (ms::host::currentDirectory().empty()) {
    std::fputs("mailsift: the current folder is gone; start it from one that exists\n", stderr);
    return 1;
  }
  ms::host::keepAllocatorCompact();
  ms::setTerminal(ms::makeCursesTerminal());
  ms::host::atProgramExit([] { ms::terminal().restore(); });
  ms::ui::clearScreen(0x07);
  int code = 0;
  try {
    ms::app::mainScreen();
  } catch (const ms::store::DataFileRefused& refused) {
    // The user was told why; a script sees the file error's code.
    code = refused.code();
  }
  ms::host::exitProgram(code);
}
