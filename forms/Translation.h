// The interface's language: Russian whatever the user's locale, the form
// layer's own texts (English in the code) and Qt's alike.
#pragma once

#include <QString>

// Installs Qt's Russian translation and the program's into the running
// application, once however often it is called.
void InstallTranslations();

// The Russian of `source` (a text of `context`, as tr() has it) under a
// Russian locale, `source` itself under any other: for what the program
// writes on stderr before there is a window, where the user's locale is
// the language of the terminal. Needs no application object.
QString TranslatedForLocale(const char* context, const char* source);
