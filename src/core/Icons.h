#pragma once
#include <QIcon>

// The class command's picture for grade 9 or grade 11.
QIcon ClassIconFor(int classNumber);
