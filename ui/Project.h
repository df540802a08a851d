// The program's entry point, as a windowed program has it.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
using HINSTANCE = void*;
using LPSTR = char*;
#define WINAPI
#endif

// Creates the main window, opens in it the file that the command line names
// (lpCmdLine, or none), and runs the event loop until it is closed. What
// escapes is shown to the user: an Exception as it is, std::bad_alloc as
// EOutOfMemory, any other thrown object as an Exception with an empty message.
// Returns 0 (the process's status is main's: see TApplication::ExitCode).
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);
