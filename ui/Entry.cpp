// On Linux the program starts at main, which hands over to WinMain.
#include <cstdio>

#include "Forms.h"
#include "Project.h"

int main(int argc, char** argv) {
  // One file at most, which the window opens; Qt's own options are not
  // the program's and are not passed on to it.
  if (argc > 2) {
    std::fputs("usage: polygcd [FILE]\n", stderr);
    return 2;
  }
  // WinMain returns 0 whatever happened; an error that ended the event loop
  // still ends the process with a status that says so. Without a display,
  // or with one that does not answer, the program ends at the start of
  // WinMain with one line on stderr (TApplication::Initialize).
  const int result = WinMain(nullptr, nullptr, argc > 1 ? argv[1] : nullptr, 0);
  return result != 0 ? result : Application->ExitCode();
}
