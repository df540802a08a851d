#include "Project.h"

#include "Forms.h"
#include "Main.h"
#include "SysUtils.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int) {
  try {
    Application->Initialize();
    Application->CreateForm(&Form1);
    if (lpCmdLine && *lpCmdLine)
      Form1->OpenFile(String::fromLocal8Bit(lpCmdLine));
    Application->Run();
  } catch (...) {
    Application->HandleException(TApplication::TForeignError::Empty);
  }
  return 0;
}
