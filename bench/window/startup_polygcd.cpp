// The program's own start (the steps of WinMain), with a probe on its window.
#include "Forms.h"
#include "Main.h"
#include "StartupProbe.h"

int main() {
  Application->Initialize();
  Application->CreateForm(&Form1);
  StartupProbe::Watch(Form1);
  Application->Run();
  return 0;
}
