#include "data/SheetTemplate.h"

// The name the schools have always known; both of its "i" are Latin letters.
QString TemplateFileName() { return QStringLiteral("Шаблон вiдомостi.xlt"); }
