// On Linux the program starts at main, which hands over to WinMain.
#include "Project.h"

int main() {
  return WinMain(nullptr, nullptr, nullptr, 0);
}
