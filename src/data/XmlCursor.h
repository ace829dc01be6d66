#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QByteArrayView>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <QStringDecoder>

class TReadBudget;

// Where a cursor's bytes come from: read() gives up to maxSize bytes, 0 at the end, and
// throws TAppError when the bytes cannot be had (damaged, too large).
class TXmlSource {
public:
  virtual ~TXmlSource() = default;
  virtual qint64 read(char* data, qint64 maxSize) = 0;
};

// A pull reader for the XML parts of .xlsx and .ods packages, bounded and quick: every start
// element and its attributes are charged to the import's budget, nesting deeper than the
// budget allows and a tag, comment or CDATA section longer than MaxTokenBytes refuse the part,
// a longer text comes in pieces, and no input makes it keep more than one token and the open
// elements in memory. It reads what workbook parts are: namespaces, the predefined entities
// and character references, CDATA, comments and processing instructions; a document type
// declaration is refused (entities could hide in it). An attribute given twice in one tag is
// not looked for: the first is the one read. Encodings: UTF-8, UTF-16 and Latin-1, by the
// byte order mark or the declaration.
//
// Names, attribute values and texts are UTF-8 views valid until the next call that reads.
// Malformed XML throws TAppError ("damaged", naming the part and the line).
class TXmlCursor {
public:
  enum TToken { StartDocument, StartElement, EndElement, Characters, EndDocument };

  static constexpr qsizetype MaxTokenBytes = 1 << 20;
  static constexpr int MaxAttributes = 1024;  // per element
  static constexpr int MaxNamespaces = 512;   // declarations in force at one time

  TXmlCursor(TXmlSource& source, TReadBudget& budget, const QString& part);
  ~TXmlCursor();
  TXmlCursor(const TXmlCursor&) = delete;
  TXmlCursor& operator=(const TXmlCursor&) = delete;

  TToken readNext();
  TToken token() const { return FToken; }
  bool atEnd() const { return FToken == EndDocument; }

  // Depth of the current element: 1 for the root.
  int depth() const { return int(FOpen.size()); }

  // The current element's local name and namespace (start and end elements).
  QByteArrayView name() const { return FName; }
  QByteArrayView namespaceUri() const { return FNamespace; }
  bool is(QByteArrayView local) const { return Same(FName, local); }
  bool is(QByteArrayView ns, QByteArrayView local) const { return Same(FName, local) && Same(FNamespace, ns); }

  // Attributes of the current start element, decoded; a missing one is a null view.
  QByteArrayView attribute(QByteArrayView local) const;  // without a namespace
  QByteArrayView attribute(QByteArrayView ns, QByteArrayView local) const;
  bool hasAttribute(QByteArrayView ns, QByteArrayView local) const;
  // The first attribute with this local name whose namespace ends with `nsSuffix`.
  QByteArrayView attributeInNamespaceEnding(QByteArrayView nsSuffix, QByteArrayView local) const;

  // The decoded text of a Characters token. A long text comes in several tokens.
  QByteArrayView text() const;

  // Reads up to the next child start element of the current element (true) or its end (false).
  bool readNextStartElement();
  // At a start element: reads up to its end.
  void skipCurrentElement();
  // At a start element: the UTF-8 text it holds, its children's included, up to its end.
  // Keeps maxBytes + 1 bytes at most, so a longer text shows as longer than maxBytes.
  // Valid until the next call that reads.
  QByteArrayView readElementBytes(qsizetype maxBytes);
  // The same as a string: longer than maxChars when the text is.
  QString readElementText(qsizetype maxChars);

  // Refuses the part as damaged at the current line.
  [[noreturn]] void fail() const;
  qint64 lineNumber() const;

  static bool Same(QByteArrayView a, QByteArrayView b) {
    const qsizetype n = a.size();
    if (n != b.size()) return false;
    if (n > 8) return std::memcmp(a.data(), b.data(), size_t(n)) == 0;  // namespace names
    for (qsizetype i = 0; i < n; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }

private:
  struct TAttr {
    QByteArrayView qname;
    QByteArrayView local;
    QByteArrayView ns;
    QByteArrayView raw;
    mutable qsizetype decoded;  // index into FDecoded, -1 until decoded
  };
  struct TOpen {
    qsizetype localAt;  // local name within the qualified name
    qsizetype nsIndex;  // binding of its namespace; -1 none, -2 the xml prefix
    qsizetype bindingsBefore;
  };
  struct TBinding {
    QByteArray prefix;
    QByteArray uri;
  };
  enum class TDecode { Text, Cdata, Attribute };

  bool fill(qsizetype want);
  qsizetype findSeq(qsizetype from, QByteArrayView seq);
  qsizetype endTagEnd();
  qsizetype parseStartTag(bool* empty);
  qsizetype textEnd();
  void detectEncoding();
  void startDecoding(QStringConverter::Encoding encoding);
  qint64 readSource(char* data, qint64 max);
  void startTag();
  void endTag(qsizetype end);
  void popPending();
  qsizetype resolve(QByteArrayView prefix) const;
  QByteArrayView uriOf(qsizetype binding) const;
  QByteArrayView value(const TAttr& attr) const;
  void decode(QByteArrayView raw, TDecode mode, QByteArray& out) const;

  TXmlSource& FSource;
  TReadBudget& FBudget;
  QString FSourceName;
  std::optional<QStringDecoder> FDecoder;
  QByteArray FConverted;  // decoded input not yet taken
  bool FSourceDone = false;

  QByteArray FBuf;
  qsizetype FPos = 0;
  qsizetype FEnd = 0;
  qint64 FLinesBefore = 0;  // line breaks in the bytes already dropped from FBuf

  TToken FToken = StartDocument;
  bool FPendingEnd = false;  // an empty element's end comes next
  bool FPendingPop = false;  // the element just ended leaves the stack on the next read
  bool FRootSeen = false;
  QByteArrayView FQName;  // of the start tag being read
  QByteArrayView FName;
  QByteArrayView FNamespace;
  QByteArrayView FText;
  bool FTextRaw = false;  // CDATA: no references to resolve
  mutable std::optional<QByteArray> FTextDecoded;
  mutable QList<QByteArray> FDecoded;  // attribute values with references, of this token
  std::string FElementText;

  std::vector<TAttr> FAttrs;
  std::vector<TOpen> FOpen;
  // The qualified name of the open element at each depth (index 0 for the root); kept after
  // the element ends, as the next one at that depth is mostly of the same name.
  std::vector<std::string> FNames;
  QList<TBinding> FBindings;
  qsizetype FDefaultNs = -1;  // binding of the default namespace in force
};
