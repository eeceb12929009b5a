// The program's entry point: runs the application object's start-up and ends the process.
#include <cstdio>
#include <cstdlib>

#include "win/afx_app.h"

namespace zephal::win {
// The window system's start-up with the program's arguments, if it offers one; otherwise it starts by
// itself on the first window call.
void InitWindowSystem(int argc, char** argv) __attribute__((weak));
}  // namespace zephal::win

int main(int argc, char** argv)
{
    if (zephal::win::InitWindowSystem)
        zephal::win::InitWindowSystem(argc, argv);
    CWinApp* app = AfxGetApp();
    int code = 0;
    if (app) {
        // The title comes before InitInstance applies the UI language: it stays in the system's language.
        app->ZephalLoadAppTitle();
        code = app->InitInstance() ? app->Run() : app->ExitInstance();
    }
    // Worker threads are never stopped and keep using the program's globals: leave without running
    // static destructors under them.
    std::fflush(nullptr);
    std::_Exit(code);
}
