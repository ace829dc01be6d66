#pragma once
// Builds .xlsx and .ods packages inside a test, and imports them: small valid ones to damage,
// and crafted ones whose parts inflate to hundreds of megabytes from a few kilobytes. A part is
// written as a head, a piece repeated any number of times and a tail, so a huge part costs no
// memory to make.
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <zlib.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "data/Workbook.h"
#include "platform/AppError.h"

namespace WorkbookKit {

struct TEntry {
  QString name;
  QByteArray head;
  QByteArray repeat = {};
  qint64 times = 0;
  QByteArray tail = {};
  bool stored = false;  // no compression (the OpenDocument "mimetype" comes so)
  // Sizes and checksum the central directory claims instead of the true ones (stored parts).
  std::optional<quint32> claimedSize = std::nullopt;
  std::optional<quint32> claimedCrc = std::nullopt;

  qint64 size() const { return head.size() + repeat.size() * times + tail.size(); }
};

// Writes the parts, in order, into a new zip; false when the zip cannot be written.
inline bool WriteZip(const QString& path, const QList<TEntry>& parts) {
  QuaZip zip(path);
  if (!zip.open(QuaZip::mdCreate)) return false;
  for (const TEntry& part : parts) {
    QuaZipFile file(&zip);
    QuaZipNewInfo info(part.name);
    const bool raw = part.claimedSize || part.claimedCrc;
    if (raw) {
      // A stored part written raw: the bytes as they are, with whatever sizes are claimed.
      QByteArray all = part.head;
      for (qint64 i = 0; i < part.times; ++i) all += part.repeat;
      all += part.tail;
      const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(all.constData()), uInt(all.size())));
      info.uncompressedSize = part.claimedSize.value_or(quint32(all.size()));
      if (!file.open(QIODevice::WriteOnly, info, nullptr, part.claimedCrc.value_or(crc), 0, 0, true)) return false;
      file.write(all);
      file.close();
    } else {
      if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, part.stored ? 0 : Z_DEFLATED, 1)) return false;
      file.write(part.head);
      // Repeats go in batches of about a megabyte: few calls, little memory.
      if (part.times > 0 && !part.repeat.isEmpty()) {
        const qint64 perBatch = std::max<qint64>(1, (1 << 20) / part.repeat.size());
        const QByteArray batch = part.repeat.repeated(qsizetype(std::min(perBatch, part.times)));
        qint64 left = part.times;
        for (; left >= perBatch; left -= perBatch) file.write(batch);
        if (left > 0) file.write(part.repeat.repeated(qsizetype(left)));
      }
      file.write(part.tail);
      file.close();
    }
    if (file.getZipError() != ZIP_OK) return false;
  }
  zip.close();
  return zip.getZipError() == ZIP_OK;
}

// Replaces the part of that name, or adds it at the end.
inline void Put(QList<TEntry>& parts, const TEntry& part) {
  for (TEntry& p : parts)
    if (p.name == part.name) {
      p = part;
      return;
    }
  parts.append(part);
}

inline void Drop(QList<TEntry>& parts, const QString& name) {
  parts.removeIf([&](const TEntry& p) { return p.name == name; });
}

constexpr const char* XmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* NsMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* NsRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* NsPackageRel = "http://schemas.openxmlformats.org/package/2006/relationships";

inline QByteArray Rels(const QByteArray& relationships) {
  return QByteArray(XmlHead) + "<Relationships xmlns=\"" + NsPackageRel + "\">" + relationships + "</Relationships>";
}

inline QByteArray Rel(const QByteArray& id, const QByteArray& type, const QByteArray& target) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + NsRel + "/" + type + "\" Target=\"" + target + "\"/>";
}

// The head and tail that a sheet's <sheetData> content goes between.
inline QByteArray SheetHead() {
  return QByteArray(XmlHead) + "<worksheet xmlns=\"" + NsMain + "\" xmlns:r=\"" + NsRel + "\"><sheetData>";
}
inline QByteArray SheetTail() { return "</sheetData></worksheet>"; }
inline QByteArray SharedHead() { return QByteArray(XmlHead) + "<sst xmlns=\"" + NsMain + "\">"; }
inline QByteArray SharedTail() { return "</sst>"; }
inline QByteArray StylesHead() { return QByteArray(XmlHead) + "<styleSheet xmlns=\"" + NsMain + "\">"; }
inline QByteArray StylesTail() { return "<cellXfs count=\"1\"><xf numFmtId=\"0\"/></cellXfs></styleSheet>"; }
inline QByteArray WorkbookHead() {
  return QByteArray(XmlHead) + "<workbook xmlns=\"" + NsMain + "\" xmlns:r=\"" + NsRel + "\">";
}
inline QByteArray WorkbookTail() { return "<sheets><sheet name=\"Відомість\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"; }

// A valid .xlsx: the given sheet content (rows) and shared string items (<si>...</si>).
inline QList<TEntry> Xlsx(const QByteArray& rows, const QByteArray& sharedItems = {}) {
  return {
      {"[Content_Types].xml",
       QByteArray(XmlHead) + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                             "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
      {"_rels/.rels", Rels(Rel("rId1", "officeDocument", "xl/workbook.xml"))},
      {"xl/workbook.xml", WorkbookHead() + WorkbookTail()},
      {"xl/_rels/workbook.xml.rels", Rels(Rel("rId1", "worksheet", "worksheets/sheet1.xml") +
                                          Rel("rId2", "sharedStrings", "sharedStrings.xml") +
                                          Rel("rId3", "styles", "styles.xml"))},
      {"xl/worksheets/sheet1.xml", SheetHead() + rows + SheetTail()},
      {"xl/sharedStrings.xml", SharedHead() + sharedItems + SharedTail()},
      {"xl/styles.xml", StylesHead() + StylesTail()},
  };
}

constexpr const char* OdsNamespaces =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\"";

inline QByteArray ContentHead() {
  return QByteArray(XmlHead) + "<office:document-content" + OdsNamespaces +
         "><office:body><office:spreadsheet>";
}
inline QByteArray ContentTail() { return "</office:spreadsheet></office:body></office:document-content>"; }
inline QByteArray Table(const QByteArray& name, const QByteArray& rows) {
  return "<table:table table:name=\"" + name + "\">" + rows + "</table:table>";
}
inline QByteArray SettingsWithActiveTable(const QByteArray& name) {
  return QByteArray(XmlHead) + "<office:document-settings" + OdsNamespaces +
         "><office:settings><config:config-item-set config:name=\"ooo:view-settings\">"
         "<config:config-item config:name=\"ActiveTable\" config:type=\"string\">" +
         name + "</config:config-item></config:config-item-set></office:settings></office:document-settings>";
}

// A valid .ods whose content holds the given tables.
inline QList<TEntry> Ods(const QByteArray& tables) {
  TEntry mimetype{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"};
  mimetype.stored = true;
  return {mimetype, {"content.xml", ContentHead() + tables + ContentTail()}};
}

// One row of .ods cells holding texts (a cell per text).
inline QByteArray OdsRow(const QList<QByteArray>& texts) {
  QByteArray row = "<table:table-row>";
  for (const QByteArray& text : texts)
    row += "<table:table-cell office:value-type=\"string\"><text:p>" + text + "</text:p></table:table-cell>";
  return row + "</table:table-row>";
}

// What opening and reading a file gives: the grid, or the message of the refusal.
struct TOutcome {
  QString message;  // null when the sheet was read
  TSheetGrid grid;
};

inline TOutcome Import(const QString& path) {
  TOutcome outcome;
  try {
    std::unique_ptr<TWorkbook> book = OpenWorkbook(path);
    outcome.grid = book->ReadSheetRange(1, 1, 0, 0);
  } catch (const TAppError& e) {
    outcome.message = e.message();
  }
  return outcome;
}

inline QString Written(const QTemporaryDir& dir, const QString& name, const QList<TEntry>& parts) {
  const QString path = dir.filePath(name);
  return WriteZip(path, parts) ? path : QString();
}

}  // namespace WorkbookKit
