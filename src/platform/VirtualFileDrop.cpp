#include "platform/VirtualFileDrop.h"

#include <QFile>
#include <QMimeData>
#include <QStringView>
#include <QUrl>
#include <QtEndian>
#include <algorithm>
#include <optional>

namespace {

// FILEDESCRIPTORW / FILEDESCRIPTORA: flags, class id, size and point of the icon, attributes,
// three file times, size (high, low) in 72 bytes, then a name field of MAX_PATH characters.
// The group starts with the count of descriptors (UINT).
constexpr qint64 CountBytes = 4;
constexpr qint64 HeaderBytes = 72;
constexpr qint64 NameChars = 260;
constexpr qint64 WideRecordBytes = HeaderBytes + 2 * NameChars;  // 592
constexpr qint64 AnsiRecordBytes = HeaderBytes + NameChars;      // 332
constexpr qint64 AttributesAt = 56;
constexpr qint64 SizeHighAt = 64;
constexpr qint64 SizeLowAt = 68;
constexpr quint32 FdAttributes = 0x04;
constexpr quint32 FdFileSize = 0x40;
constexpr quint32 AttributeDirectory = 0x10;

const QString kSaveFirst =
    QStringLiteral("Спершу збережіть файл у папку (наприклад, у «Документи»), а потім перетягніть його звідти.");

quint32 Le32(const QByteArray& bytes, qint64 at) {
  return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// The name up to its NUL; a name that fills the field without one is damage, not a name.
std::optional<QString> NameField(const QByteArray& record, bool wide) {
  const char* field = record.constData() + HeaderBytes;
  if (wide) {
    QString name;
    for (qint64 i = 0; i < NameChars; ++i) {
      const char16_t unit = qFromLittleEndian<char16_t>(field + 2 * i);
      if (unit == 0) return name;
      name.append(QChar(unit));
    }
    return std::nullopt;
  }
  const qint64 length = qstrnlen(field, size_t(NameChars));
  if (length == NameChars) return std::nullopt;
  // The sender's ANSI code page, which is the local 8-bit encoding of a Windows program.
  return QString::fromLocal8Bit(field, length);
}

bool IsReservedDeviceName(const QString& name) {
  const QString base = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
  static const QStringList devices = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                      QStringLiteral("NUL")};
  if (devices.contains(base)) return true;
  return base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))) &&
         base[3] >= u'1' && base[3] <= u'9';
}

// The last part of what the sender called the file, when it can be created as it stands in a
// folder of ours on any system; empty otherwise. A name that would become another file (a
// device, an alternate stream after ':', trailing dots Windows drops) is refused, not mended.
QString SafeFileName(const QString& described) {
  const qsizetype slash = std::max(described.lastIndexOf(QLatin1Char('/')), described.lastIndexOf(QLatin1Char('\\')));
  const QString name = described.mid(slash + 1);
  if (name.isEmpty() || name == u"." || name == u".." || !QStringView(name).isValidUtf16()) return {};
  for (const QChar c : name)
    if (c.category() == QChar::Other_Control || QStringView(u"<>:\"|?*").contains(c)) return {};
  if (name.endsWith(u'.') || name.endsWith(u' ') || IsReservedDeviceName(name)) return {};
  return name;
}

// What a user can read of a dropped address: its file name, else the address, on one line.
QString Shown(const QUrl& url) {
  QString text = url.fileName();
  if (text.isEmpty()) text = url.toDisplayString();
  for (QChar& c : text)
    if (c.category() == QChar::Other_Control) c = u' ';
  return text.size() > 120 ? text.left(119) + QChar(0x2026) : text;
}

}  // namespace

bool HasVirtualFile(const QMimeData& data) {
  return data.hasFormat(VirtualDropFormats::DescriptorW) || data.hasFormat(VirtualDropFormats::DescriptorA);
}

TVirtualFile TakeVirtualFile(const QMimeData& data, qint64 maxBytes) {
  TVirtualFile file;
  const bool wide = data.hasFormat(VirtualDropFormats::DescriptorW);
  const QByteArray group = data.data(wide ? VirtualDropFormats::DescriptorW : VirtualDropFormats::DescriptorA);
  const qint64 recordBytes = wide ? WideRecordBytes : AnsiRecordBytes;
  const qint64 count = group.size() >= CountBytes ? Le32(group, 0) : 0;
  if (count == 0) {
    file.error = QStringLiteral("У перетягнутому немає жодного файлу. ") + kSaveFirst;
    return file;
  }
  // Every record the count announces must be there: a count past the bytes is a damaged group.
  if (count > (group.size() - CountBytes) / recordBytes) {
    file.error = QStringLiteral("Програма, з якої перетягнуто файл, передала його опис пошкодженим. ") + kSaveFirst;
    return file;
  }
  const QByteArray record = group.mid(CountBytes, recordBytes);
  const quint32 flags = Le32(record, 0);
  const std::optional<QString> described = NameField(record, wide);
  file.name = described ? SafeFileName(*described) : QString();
  if (file.name.isEmpty()) {
    file.error = QStringLiteral("Назву перетягнутого файлу не можна використати: вона порожня, задовга або має "
                                "недозволені знаки. ") +
                 kSaveFirst;
    return file;
  }
  if ((flags & FdAttributes) && (Le32(record, AttributesAt) & AttributeDirectory)) {
    file.error = QStringLiteral("«%1» — це папка, а не файл відомості.").arg(file.name);
    return file;
  }
  const QString tooLarge =
      QStringLiteral("Файл «%1» завеликий: відомість такого розміру програма не імпортує.").arg(file.name);
  const bool sized = flags & FdFileSize;
  const qint64 declared = sized ? (qint64(Le32(record, SizeHighAt)) << 32) | Le32(record, SizeLowAt) : -1;
  if (declared > maxBytes) {
    file.error = tooLarge;
    return file;
  }

  QByteArray content = data.data(VirtualDropFormats::Contents);
  if (content.size() > maxBytes) {
    file.error = tooLarge;
    return file;
  }
  if (sized && content.size() > declared) content.truncate(declared);  // memory blocks come rounded up
  if ((sized && content.size() < declared) || (!sized && content.isEmpty())) {
    file.error = content.isEmpty()
                     ? QStringLiteral("Не вдалося взяти вміст файлу «%1» з програми, з якої його перетягнуто. ")
                               .arg(file.name) +
                           kSaveFirst
                     : QStringLiteral("Файл «%1» передано не повністю. ").arg(file.name) + kSaveFirst;
    return file;
  }
  file.content = std::move(content);
  return file;
}

QString NoFileDropMessage(const QMimeData& data) {
  const QList<QUrl> urls = data.urls();
  if (urls.isEmpty()) return QStringLiteral("У перетягнутому немає файлу, який можна імпортувати. ") + kSaveFirst;
  return QStringLiteral("«%1» — не файл на цьому комп'ютері, тому програма не може його прочитати. ")
             .arg(Shown(urls.first())) +
         kSaveFirst;
}

TVirtualFileCopy::TVirtualFileCopy(const TVirtualFile& file) {
  const QString failed =
      QStringLiteral("Не вдалося зберегти тимчасову копію файлу «%1». ").arg(file.name) + kSaveFirst;
  if (!FDir.isValid()) {
    FError = failed;
    return;
  }
  QFile out(FDir.filePath(file.name));
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(file.content) != file.content.size() ||
      !out.flush()) {
    FError = failed;
    return;
  }
  out.close();
  if (out.error() != QFileDevice::NoError) {
    FError = failed;
    return;
  }
  FPath = out.fileName();
}
