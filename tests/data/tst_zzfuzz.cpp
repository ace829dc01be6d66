/*
 * Damages the workbook file named by FUZZ_FILE for FUZZ_ROUNDS rounds, opening each damaged copy
 * with OpenWorkbook and counting how many copies open and how many then read a sheet range without
 * a TAppError. Every choice comes from one generator seeded by FUZZ_SEED, so a run can be
 * repeated. With FUZZ_LEAKS set, a recoverable leak check follows each round, and a leak stops the
 * run after copying that damaged file aside.
 */
#include <QtTest>
#include <sanitizer/lsan_interface.h>
#include "TestKit.h"
#include "data/Workbook.h"
#include "platform/AppError.h"
class F : public QObject { Q_OBJECT
private slots:
  void fuzz() {
    UseUkrainianTestEnvironment();
    const QString file = qEnvironmentVariable("FUZZ_FILE");
    QFile in(file); QVERIFY(in.open(QIODevice::ReadOnly)); const QByteArray data = in.readAll();
    quint32 seed = qEnvironmentVariableIntValue("FUZZ_SEED");
    const int rounds = qEnvironmentVariableIntValue("FUZZ_ROUNDS");
    // Each call moves the seed one linear congruential step and returns it shifted right by eight,
    // so the lowest bits never reach a choice.
    auto random = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
    const QString damaged = QStringLiteral("/tmp/fuzz_current.") + QFileInfo(file).suffix();
    int opened = 0, read = 0;
    for (int round = 0; round < rounds; ++round) {
      QByteArray copy = data;
      const int hits = 1 + int(random() % 6);
      for (int h = 0; h < hits; ++h) {
        const qsizetype at = qsizetype(random() % quint32(copy.size()));
        const quint32 how = random() % 4;
        // A hit sets the byte to 0xFF, to zero or to a random byte, or flips one random bit of it.
        copy[at] = how == 0 ? char(0xFF) : how == 1 ? char(0) : how == 2 ? char(random()) : char(copy[at] ^ (1 << (random() % 8)));
      }
      if (random() % 10 == 0) copy.truncate(random() % copy.size());
      QFile out(damaged); out.open(QIODevice::WriteOnly | QIODevice::Truncate); out.write(copy); out.close();
      auto book = OpenWorkbook(damaged);
      if (!book) { if (qEnvironmentVariableIsSet("FUZZ_LEAKS") && __lsan_do_recoverable_leak_check()) { qInfo() << "leak in null round" << round; QFile::copy(damaged, QStringLiteral("/tmp/leak%1.xls").arg(round)); break; } continue; }
      ++opened;
      try { book->ReadSheetRange(1, 1, 0, 0); ++read; } catch (const TAppError&) {}
      book.reset();
      if (qEnvironmentVariableIsSet("FUZZ_LEAKS") && __lsan_do_recoverable_leak_check()) { qInfo() << "leak in round" << round; QFile::copy(damaged, QStringLiteral("/tmp/leak%1.xls").arg(round)); break; }
    }
    qInfo() << "opened" << opened << "read" << read;
  }
};
QTEST_MAIN(F)
#include "tst_zzfuzz.moc"
