#pragma once
#include <QByteArray>
#include <QString>

// Absolute path of a fixture kept beside the tests, e.g. Fixture("data/fixtures/basic.xlsx").
QString Fixture(const QString& relative);

// Puts the process in the Ukrainian locale and QStandardPaths test mode, as the program
// behaves on a school computer; call first in initTestCase().
void UseUkrainianTestEnvironment();


// The whole content of a file; empty when it cannot be read.
QByteArray ReadAll(const QString& path);
// Writes bytes as the whole content of a file; false when not every byte got there.
bool WriteAll(const QString& path, const QByteArray& bytes);
