#pragma once
#include <QString>

// Absolute path of a fixture kept beside the tests, e.g. Fixture("data/fixtures/basic.xlsx").
QString Fixture(const QString& relative);

// Puts the process in the Ukrainian locale and QStandardPaths test mode, as the program
// behaves on a school computer; call first in initTestCase().
void UseUkrainianTestEnvironment();

