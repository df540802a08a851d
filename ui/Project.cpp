#include "Project.h"

#include "Forms.h"
#include "Main.h"
#include "SysUtils.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  try {
    Application->Initialize();
    Application->CreateForm(&Form1);
    Application->Run();
  } catch (...) {
    Application->HandleException(TApplication::TForeignError::Empty);
  }
  return 0;
}
