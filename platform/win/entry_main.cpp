// The program's entry point: runs the application object's start-up and ends the process.
#include <cstdio>
#include <cstdlib>

#include "win/afx_app.h"

// Nothing to start before InitInstance: the window system starts itself (and its application object)
// on the first window call, and drawing before that makes one of its own that the window system reuses.
int main(int, char**)
{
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
