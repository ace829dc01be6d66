#pragma once
// Writes an evaluation sheet of any size as .xlsx, the way a school's filled-in template
// looks: class in B1, headings with the three "*" in row 3, one graduate per row from row 4.
// Big classes are made where they are needed (tests, benchmarks) instead of being kept as files.
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace ClassSheet {

// A change to one cell the writer fills (row and column count from 1): a text written there in
// place of the writer's own value, an empty text leaving the cell out; nullopt keeps the cell.
using TCellEdit = std::function<std::optional<QString>(int row, int column)>;

inline QByteArray ColumnName(int column) {
  QByteArray name;
  for (; column > 0; column = (column - 1) / 26) name.prepend(char('A' + (column - 1) % 26));
  return name;
}

// The full name written in row 4 + index; tests compare the list with it.
inline QString GraduateName(int index) {
  return QStringLiteral("Випускник %1 Прізвище Ім'я").arg(index, 6, 10, QLatin1Char('0'));
}

struct TSheetXml {
  QByteArray rows;
  QStringList strings;  // shared strings, in index order
  int row = 0;
  int col = 0;
  TCellEdit edit;

  void beginRow() {
    if (row) rows += "</row>";
    rows += "<row r=\"" + QByteArray::number(++row) + "\">";
    col = 0;
  }
  void skip(int columns = 1) { col += columns; }
  // The edit's text written in the next cell: true when it took the cell over.
  bool edited() {
    const std::optional<QString> replaced = edit ? edit(row, col + 1) : std::nullopt;
    if (!replaced) return false;
    if (replaced->isEmpty())
      ++col;
    else
      put(*replaced);
    return true;
  }
  void number(double value) {
    if (edited()) return;
    ++col;
    rows += "<c r=\"" + ColumnName(col) + QByteArray::number(row) + "\"><v>" + QByteArray::number(value) + "</v></c>";
  }
  void text(const QString& value) {
    if (!edited()) put(value);
  }
  void put(const QString& value) {
    ++col;
    rows += "<c r=\"" + ColumnName(col) + QByteArray::number(row) + "\" t=\"s\"><v>" +
            QByteArray::number(strings.size()) + "</v></c>";
    strings << value.toHtmlEscaped();
  }
  QByteArray sheet() const {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           rows + (row ? "</row>" : "") + "</sheetData></worksheet>";
  }
  QByteArray sharedStrings() const {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (const QString& s : strings) xml += "<si><t>" + s.toUtf8() + "</t></si>";
    return xml + "</sst>";
  }
};

// Columns of a graduate row: A reg. number, B name, C gender, D series, E number, then the
// marks, "*", three DPA marks, "*", the two averages, "*", five electives and four award cells.
inline bool Write(const QString& path, int graduates, int subjects, const QString& classCell = QStringLiteral("11-Б клас"),
                  const TCellEdit& edit = {}) {
  TSheetXml x;
  x.edit = edit;
  x.beginRow();
  x.skip();
  x.text(classCell);
  x.beginRow();
  x.text(QStringLiteral("Рядок 2"));
  x.beginRow();
  for (const char* h : {"Рег", "ПІБ", "Стать", "Серія", "Номер"}) x.text(QString::fromUtf8(h));
  for (int s = 0; s < subjects; ++s) x.text(QStringLiteral("Предмет %1").arg(s));
  for (const char* h : {"*", "ДПА 1", "ДПА 2", "ДПА 3", "*", "Сер 12", "Сер 200", "*"}) x.text(QString::fromUtf8(h));
  for (int f = 0; f < 5; ++f) x.text(QStringLiteral("Ф%1").arg(f));
  for (const char* h : {"Відзнака 9", "Відзнака 11", "Медаль", "Грамота"}) x.text(QString::fromUtf8(h));
  for (int g = 0; g < graduates; ++g) {
    x.beginRow();
    x.number(g + 1);
    x.text(GraduateName(g));
    x.text(g % 2 ? QStringLiteral("ж") : QStringLiteral("ч"));
    x.text(QStringLiteral("ВК"));
    x.text(QStringLiteral("%1").arg(g, 6, 10, QLatin1Char('0')));
    int sum = 0;
    for (int s = 0; s < subjects; ++s) {
      const int mark = (g * 7 + s * 3) % 12 + 1;
      sum += mark;
      x.number(mark);
    }
    x.skip();
    x.number(10);
    x.number(11);
    x.text(QStringLiteral("зв"));
    x.skip();
    x.number(subjects ? qRound(10.0 * sum / subjects) / 10.0 : 0);
    x.number(150 + g % 50);
  }

  const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  const QByteArray relNs = "http://schemas.openxmlformats.org/package/2006/relationships";
  const QByteArray relType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  const QList<QPair<QString, QByteArray>> parts = {
      {QStringLiteral("[Content_Types].xml"),
       head + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
              "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
      {QStringLiteral("_rels/.rels"), head + "<Relationships xmlns=\"" + relNs + "\"><Relationship Id=\"rId1\" Type=\"" +
                                          relType + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {QStringLiteral("xl/workbook.xml"),
       head + "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" + relType.chopped(1) +
           "\"><sheets><sheet name=\"Відомість\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {QStringLiteral("xl/_rels/workbook.xml.rels"),
       head + "<Relationships xmlns=\"" + relNs + "\"><Relationship Id=\"rId1\" Type=\"" + relType +
           "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + relType +
           "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
      {QStringLiteral("xl/worksheets/sheet1.xml"), x.sheet()},
      {QStringLiteral("xl/sharedStrings.xml"), x.sharedStrings()},
  };

  QuaZip zip(path);
  if (!zip.open(QuaZip::mdCreate)) return false;
  for (const auto& [name, data] : parts) {
    QuaZipFile part(&zip);
    if (!part.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || part.write(data) != data.size()) return false;
    part.close();
    if (part.getZipError() != 0) return false;
  }
  zip.close();
  return zip.getZipError() == 0;
}

}  // namespace ClassSheet
