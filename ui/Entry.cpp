// On Linux the program starts at main, which hands over to WinMain.
#include "Forms.h"
#include "Project.h"

int main() {
  // WinMain returns 0 whatever happened; an error that ended the event loop
  // still ends the process with a status that says so. Without a display,
  // or with one that does not answer, the program ends at the start of
  // WinMain with one line on stderr (TApplication::Initialize).
  const int result = WinMain(nullptr, nullptr, nullptr, 0);
  return result != 0 ? result : Application->ExitCode();
}
