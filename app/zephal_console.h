// The application object: prepares the class library, chooses the UI language and runs the main
// dialog modally. The process ends with the dialog; there is no message loop of its own.
#pragma once

#include "layer.h"

class CZephal_ConsoleApp : public CWinApp {
public:
    CZephal_ConsoleApp();

    BOOL InitInstance() override;
    int ExitInstance() override;

    // Sets g_PreVistaOs from the operating system's version; returns 1.
    int DetectOsVersion();
    // Sets g_LanguageId and g_LanguageChoice from the language file or the system default and applies
    // the language to the UI thread, so that every later resource lookup uses it.
    void SelectUiLanguage();

    ULONG_PTR m_gdiplusToken = 0;

    DECLARE_MESSAGE_MAP()
};

extern CZephal_ConsoleApp theApp;

// Gives the calling thread the user's language (g_LanguageId): strings and templates load in the
// language of the thread that asks for them, so a worker that shows text takes it first.
void ApplyUiLanguageToThread();
