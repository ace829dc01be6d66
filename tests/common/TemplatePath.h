#pragma once
// The sheet template the program ships, as it lies in the source tree.
#include <QString>

#include "data/SheetTemplate.h"

inline QString SourceTemplatePath() { return QStringLiteral(MIRVALT_RESOURCES_DIR "/") + TemplateFileName(); }
