#include "layout/LayoutFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

#include "platform/IniFile.h"

namespace {
const QString kNonLines = QStringLiteral("NonLinesData");
const QString kPageWidth = QStringLiteral("PageWidth");
const QString kPageHeight = QStringLiteral("PageHeight");

// The four lines whose Y lives in NonLinesData. Their own sections are written like every
// other line's but never read: X comes from the associated line, the length is the table's.
struct TNonLinesY {
  TLineId Line;
  const char* Key;
};
constexpr TNonLinesY kNonLinesY[] = {
    {LeftLastLine, "LeftLastY"},
    {RightLastLine, "RightLastY"},
    {DpaFirstLine, "DpaFirstY"},
    {FacultLastYLine, "FacultLastY"},
};

const char* NonLinesKey(TLineId id) {
  for (const TNonLinesY& entry : kNonLinesY)
    if (entry.Line == id) return entry.Key;
  return nullptr;
}

int ReadBounded(const TIniFile& ini, const QString& section, const QString& key, int def, int low, int high) {
  const int value = ini.ReadInteger(section, key, def);
  return value >= low && value <= high ? value : def;
}

double ReadY(const TIniFile& ini, const QString& section, const QString& key, double def) {
  const double value = ini.ReadFloat(section, key, def);
  return std::fabs(value) <= MaxLayoutCoordinate ? value : def;
}

enum class TFound { Missing, Read, NotAFile, TooLarge, Unreadable };

// The file's profile, read within the size bound; nothing is opened that is not a regular file.
TFound ReadProfile(const QString& fileName, TIniFile& ini) {
  ini.Clear();
  if (fileName.isEmpty()) return TFound::Missing;
  const QFileInfo info(fileName);
  if (!info.exists()) return TFound::Missing;
  // A folder, a pipe or a device: reading a pipe would wait for a writer that never comes.
  if (!info.isFile()) return TFound::NotAFile;
  if (info.size() > MaxLayoutFileSize) return TFound::TooLarge;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return TFound::Unreadable;
  const QByteArray bytes = file.read(MaxLayoutFileSize + 1);
  if (file.error() != QFileDevice::NoError) return TFound::Unreadable;
  if (bytes.size() > MaxLayoutFileSize) return TFound::TooLarge;  // it grew after the size was taken
  ini.LoadFromBytes(bytes);
  return TFound::Read;
}

}  // namespace

QString LayoutYText(double y) {
  // QString::number is the C locale's: ASCII digits and minus whatever the system shows.
  QString text = QString::number(y, 'g', 15);
  if (QLocale().decimalPoint() == QLatin1String(",")) text.replace(QLatin1Char('.'), QLatin1Char(','));
  return text;
}

void ReadLayout(const TIniFile& ini, TLayoutModel& layout) {
  for (TLineId id : TLayoutModel::AllLines()) {
    const TLineDef& def = TLayoutModel::Def(id);
    if (const char* key = NonLinesKey(id)) {
      layout.SetX(id, def.X);
      layout.SetY(id, ReadY(ini, kNonLines, QLatin1String(key), def.Y));
      layout.SetLength(id, def.L);
      continue;
    }
    const QString section = TLayoutModel::Name(id);
    layout.SetX(
        id, ReadBounded(ini, section, QStringLiteral("X"), def.X, -MaxLayoutCoordinate, MaxLayoutCoordinate));
    layout.SetY(id, ReadY(ini, section, QStringLiteral("Y"), def.Y));
    layout.SetLength(id, ReadBounded(ini, section, QStringLiteral("L"), def.L, 0, MaxLayoutCoordinate));
  }
  layout.PageWidth =
      ReadBounded(ini, kNonLines, kPageWidth, TLayoutModel::DefaultPageWidth, 1, MaxLayoutPageSize);
  layout.PageHeight =
      ReadBounded(ini, kNonLines, kPageHeight, TLayoutModel::DefaultPageHeight, 1, MaxLayoutPageSize);
  layout.UpdateNameCenterX();
}

bool LoadLayoutFile(const QString& fileName, TLayoutModel& layout) {
  TIniFile ini;
  const bool read = ReadProfile(fileName, ini) == TFound::Read;
  ReadLayout(ini, layout);
  return read;
}

void WriteLayout(const TLayoutModel& layout, TIniFile& ini) {
  for (TLineId id : TLayoutModel::AllLines()) {
    const QString section = TLayoutModel::Name(id);
    ini.WriteInteger(section, QStringLiteral("X"), layout.X(id));
    ini.WriteString(section, QStringLiteral("Y"), LayoutYText(layout.Y(id)));
    ini.WriteInteger(section, QStringLiteral("L"), layout.Length(id));
  }
  auto writeY = [&](TLineId id) {
    ini.WriteString(kNonLines, QLatin1String(NonLinesKey(id)), LayoutYText(layout.Y(id)));
  };
  writeY(LeftLastLine);
  writeY(RightLastLine);
  writeY(DpaFirstLine);
  ini.WriteInteger(kNonLines, kPageWidth, layout.PageWidth);
  ini.WriteInteger(kNonLines, kPageHeight, layout.PageHeight);
  writeY(FacultLastYLine);
}

bool SaveLayoutFile(const QString& fileName, const TLayoutModel& layout, QString* error) {
  auto fail = [error](const QString& reason) {
    if (error) *error = reason;
    return false;
  };
  if (fileName.isEmpty()) return fail(QStringLiteral("не вказано ім'я файла"));
  // The layout goes into what the file already holds; a file that cannot be read first would
  // lose everything else in it, so it is left alone.
  TIniFile ini;
  switch (ReadProfile(fileName, ini)) {
    case TFound::Missing:
    case TFound::Read:
      break;
    case TFound::NotAFile:
      return fail(QFileInfo(fileName).isDir() ? QStringLiteral("за цим шляхом розташована папка, а не файл")
                                              : QStringLiteral("це не звичайний файл"));
    case TFound::TooLarge:
      return fail(QStringLiteral("файл завеликий для файла макета (понад %1 КБ); щоб не втратити його "
                                 "вміст, його не перезаписано")
                      .arg(MaxLayoutFileSize / 1024));
    case TFound::Unreadable:
      return fail(
          QStringLiteral("наявний файл не вдалося прочитати; щоб не втратити його вміст, його не "
                         "перезаписано"));
  }
  WriteLayout(layout, ini);
  QString reason;
  if (ini.SaveToFile(fileName, &reason)) return true;
  return fail(reason);
}
