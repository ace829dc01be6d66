#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class QMimeData;

// Files dropped without a folder of their own: an attachment dragged out of a mail program, a
// file dragged out of an archive opened in Explorer. Windows hands them over as a file group
// descriptor (names, sizes) and the content of the first file, which Qt shows as these formats.
namespace VirtualDropFormats {
inline const QString DescriptorW = QStringLiteral("application/x-qt-windows-mime;value=\"FileGroupDescriptorW\"");
inline const QString DescriptorA = QStringLiteral("application/x-qt-windows-mime;value=\"FileGroupDescriptor\"");
inline const QString Contents = QStringLiteral("application/x-qt-windows-mime;value=\"FileContents\"");
}  // namespace VirtualDropFormats

// The first file of such a drop, or why it cannot be taken.
struct TVirtualFile {
  QString name;        // the file's own name, without any folder: safe to create in a folder
  QByteArray content;  // its bytes, at most the bound asked for
  QString error;       // in Ukrainian for the user; empty when name and content can be used
};

// True when the drop carries a file group descriptor (wide or ANSI).
bool HasVirtualFile(const QMimeData& data);

// The first described file with its content. The descriptor is checked before the content is
// asked for, so a size it declares past maxBytes is refused without reading it.
TVirtualFile TakeVirtualFile(const QMimeData& data, qint64 maxBytes);

// The message for a drop that brings neither a file of this computer nor a virtual file (an
// address of a mail server, a web page, text): names what was dropped and what to do instead.
QString NoFileDropMessage(const QMimeData& data);

// A virtual file written under its own name into a private temporary folder, so it can be
// read like any dropped file; the folder and the file go when this goes. Keep it alive until
// whatever reads the file has finished.
class TVirtualFileCopy {
public:
  // Writes the file; error() says why not.
  explicit TVirtualFileCopy(const TVirtualFile& file);
  TVirtualFileCopy(const TVirtualFileCopy&) = delete;
  TVirtualFileCopy& operator=(const TVirtualFileCopy&) = delete;

  const QString& path() const { return FPath; }  // empty when the copy failed
  const QString& error() const { return FError; }

private:
  QTemporaryDir FDir;
  QString FPath;
  QString FError;
};
