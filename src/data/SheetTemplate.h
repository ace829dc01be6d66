#pragma once
// The evaluation sheet's template that ships with the program ("Створити оціночну відомість").
#include <QString>

// Its file name, beside the program or in the installed data folder. Kept in the code, not in
// the build's settings: a compiler's command line on Windows carries it in the system's code page.
QString TemplateFileName();
