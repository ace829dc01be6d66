#include "data/XmlCursor.h"

#include <algorithm>
#include <cstring>

#include "data/ReadBudget.h"
#include "data/WorkbookCells.h"
#include "platform/AppError.h"

namespace {

constexpr qsizetype Chunk = 64 * 1024;
const QByteArray XmlNamespace = QByteArrayLiteral("http://www.w3.org/XML/1998/namespace");

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

TXmlCursor::TXmlCursor(TXmlSource& source, TReadBudget& budget, const QString& part)
    : FSource(source), FBudget(budget), FSourceName(part) {}

TXmlCursor::~TXmlCursor() = default;

void TXmlCursor::fail() const { throw TAppError(WorkbookMessages::Damaged(FSourceName, lineNumber())); }

qint64 TXmlCursor::lineNumber() const {
  return FLinesBefore + std::count(FBuf.constData(), FBuf.constData() + std::min(FPos, FEnd), '\n') + 1;
}

qint64 TXmlCursor::readSource(char* data, qint64 max) {
  if (!FDecoder) return FSource.read(data, max);
  while (FConverted.isEmpty() && !FSourceDone) {
    QByteArray raw(Chunk, Qt::Uninitialized);
    const qint64 got = FSource.read(raw.data(), raw.size());
    if (got <= 0) break;
    FConverted = QString((*FDecoder)(QByteArrayView(raw.constData(), got))).toUtf8();
    if (FDecoder->hasError()) fail();
  }
  const qint64 n = std::min<qint64>(max, FConverted.size());
  std::memcpy(data, FConverted.constData(), size_t(n));
  FConverted.remove(0, n);
  return n;
}

// Makes at least `want` bytes from FPos on available; false at the end of the input. Views
// into the buffer are invalid afterwards.
bool TXmlCursor::fill(qsizetype want) {
  while (FEnd - FPos < want) {
    if (FSourceDone) return false;
    if (want > MaxTokenBytes + 16) fail();  // one tag, comment or section longer than any workbook has
    if (FPos > 0) {
      FLinesBefore += std::count(FBuf.constData(), FBuf.constData() + FPos, '\n');
      std::memmove(FBuf.data(), FBuf.constData() + FPos, size_t(FEnd - FPos));
      FEnd -= FPos;
      FPos = 0;
    }
    // Reading at least as much as is kept keeps the moving of a long token linear.
    const qsizetype chunk = std::max(Chunk, FEnd);
    if (FBuf.size() < FEnd + chunk) FBuf.resize(FEnd + chunk);
    const qint64 got = readSource(FBuf.data() + FEnd, chunk);
    if (got <= 0) FSourceDone = true;
    else FEnd += got;
  }
  return true;
}

void TXmlCursor::startDecoding(QStringConverter::Encoding encoding) {
  FDecoder.emplace(encoding);
  // What is in the buffer already was read in the file's encoding as well.
  const QByteArray rest(FBuf.constData() + FPos, FEnd - FPos);
  FConverted = QString((*FDecoder)(rest)).toUtf8();
  if (FDecoder->hasError()) fail();
  FPos = FEnd = 0;
}

void TXmlCursor::detectEncoding() {
  fill(4);
  const QByteArrayView head(FBuf.constData() + FPos, FEnd - FPos);
  if (head.startsWith("\xEF\xBB\xBF")) {
    FPos += 3;
    return;
  }
  if (const auto byMark = QStringConverter::encodingForData(head, u'<')) {
    if (*byMark != QStringConverter::Utf8) startDecoding(*byMark);
    return;
  }
  if (!head.startsWith("<?xml")) return;
  const qsizetype close = findSeq(5, "?>");
  if (close < 0) fail();
  const QByteArrayView decl(FBuf.constData() + FPos, close);
  const qsizetype at = decl.indexOf("encoding");
  if (at < 0) return;
  qsizetype i = at + 8;
  while (i < decl.size() && (IsSpace(decl[i]) || decl[i] == '=')) ++i;
  if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\'')) fail();
  const qsizetype end = decl.indexOf(decl[i], i + 1);
  if (end < 0) fail();
  const QByteArray name = decl.sliced(i + 1, end - i - 1).toByteArray();
  const auto encoding = QStringConverter::encodingForName(name.constData());
  if (!encoding) fail();
  // Bytes that read as ASCII are no UTF-16 or UTF-32, whatever the declaration says.
  if (*encoding == QStringConverter::Latin1 || *encoding == QStringConverter::System) startDecoding(*encoding);
}

// Offset from FPos of `seq`, searching from `from`; -1 when the input ends first.
qsizetype TXmlCursor::findSeq(qsizetype from, QByteArrayView seq) {
  for (;;) {
    const QByteArrayView have(FBuf.constData() + FPos, FEnd - FPos);
    const qsizetype hit = have.indexOf(seq, from);
    if (hit >= 0) return hit;
    from = std::max(from, have.size() - seq.size() + 1);
    if (!fill(have.size() + 1)) return -1;
  }
}

// Offset from FPos of the '>' that closes the end tag starting at FPos.
qsizetype TXmlCursor::endTagEnd() {
  for (qsizetype from = 2;;) {
    const char* base = FBuf.constData() + FPos;
    const qsizetype have = FEnd - FPos;
    if (const void* hit = std::memchr(base + from, '>', size_t(have - from))) return static_cast<const char*>(hit) - base;
    from = have;
    if (!fill(have + 1)) fail();
  }
}

// End of the text starting at FPos: the next '<', or a cut short of MaxTokenBytes that splits
// no character, reference or line end, so a long text comes in pieces.
qsizetype TXmlCursor::textEnd() {
  for (;;) {
    const char* base = FBuf.constData() + FPos;
    const qsizetype have = FEnd - FPos;
    const qsizetype look = std::min(have, MaxTokenBytes);
    if (const void* hit = std::memchr(base, '<', size_t(look))) return static_cast<const char*>(hit) - base;
    if (look == MaxTokenBytes) {
      qsizetype cut = look;
      const QByteArrayView tail(base + look - 64, 64);
      const qsizetype amp = tail.lastIndexOf('&');
      if (amp >= 0 && tail.indexOf(';', amp) < 0) cut = look - 64 + amp;
      while (cut > 1 && (uchar(base[cut]) & 0xC0) == 0x80) --cut;
      if (base[cut - 1] == '\r') --cut;
      return cut;
    }
    if (!fill(have + 1)) return have;
  }
}

TXmlCursor::TToken TXmlCursor::readNext() {
  if (FToken == EndDocument) return FToken;
  if (FToken == StartDocument) detectEncoding();
  if (FPendingPop) popPending();
  FAttrs.clear();
  if (!FDecoded.isEmpty()) FDecoded.clear();
  FText = {};
  if (FTextDecoded) FTextDecoded.reset();
  if (FPendingEnd) {  // the end of <empty/>: same name, no attributes
    FPendingEnd = false;
    FPendingPop = true;
    return FToken = EndElement;
  }
  if (FRootSeen && FOpen.empty()) return FToken = EndDocument;  // what follows the root is no content
  for (;;) {
    if (FPos == FEnd && !fill(1)) {
      if (!FRootSeen || !FOpen.empty()) fail();  // cut short
      return FToken = EndDocument;
    }
    if (FBuf[FPos] != '<') {
      const qsizetype end = textEnd();
      const QByteArrayView text(FBuf.constData() + FPos, end);
      FPos += end;
      if (FOpen.empty()) continue;  // white space around the root
      FText = text;
      FTextRaw = false;
      return FToken = Characters;
    }
    if (FEnd - FPos < 2 && !fill(2)) fail();
    const char next = FBuf[FPos + 1];
    if (next == '/') {
      endTag(endTagEnd());
      return FToken = EndElement;
    }
    if (next == '?' || next == '!') {
      FBudget.chargeElements();
      fill(9);
      const QByteArrayView head(FBuf.constData() + FPos, FEnd - FPos);
      if (next == '?') {
        const qsizetype end = findSeq(2, "?>");
        if (end < 0) fail();
        FPos += end + 2;
      } else if (head.startsWith("<!--")) {
        const qsizetype end = findSeq(4, "-->");
        if (end < 0) fail();
        FPos += end + 3;
      } else if (head.startsWith("<![CDATA[")) {
        const qsizetype end = findSeq(9, "]]>");
        if (end < 0 || FOpen.empty()) fail();
        FText = QByteArrayView(FBuf.constData() + FPos + 9, end - 9);
        FTextRaw = true;
        FPos += end + 3;
        return FToken = Characters;
      } else {
        fail();  // document type declarations: workbook parts have none, and entities could hide in them
      }
      continue;
    }
    startTag();
    return FToken = StartElement;
  }
}

void TXmlCursor::popPending() {
  if (!FPendingPop) return;
  FPendingPop = false;
  const TOpen top = FOpen.back();
  FOpen.pop_back();
  if (FBindings.size() != top.bindingsBefore) {
    FBindings.resize(top.bindingsBefore);
    FDefaultNs = -1;
    for (qsizetype i = FBindings.size() - 1; i >= 0 && FDefaultNs < 0; --i)
      if (FBindings[i].prefix.isEmpty()) FDefaultNs = i;
  }
}

qsizetype TXmlCursor::resolve(QByteArrayView prefix) const {
  if (prefix.isEmpty()) return FDefaultNs >= 0 && !FBindings[FDefaultNs].uri.isEmpty() ? FDefaultNs : -1;
  if (Same(prefix, "xml")) return -2;
  for (qsizetype i = FBindings.size() - 1; i >= 0; --i)
    if (Same(FBindings[i].prefix, prefix)) return i;
  fail();  // a prefix never declared
}

QByteArrayView TXmlCursor::uriOf(qsizetype binding) const {
  if (binding == -2) return XmlNamespace;
  if (binding < 0) return QByteArrayView("", 0);
  return FBindings[binding].uri;
}

// Reads the start tag at FPos into FAttrs in one pass: the offset of its closing '>', or -1
// when the tag runs on past the bytes at hand. Quoted values may hold '>'.
qsizetype TXmlCursor::parseStartTag(bool* empty) {
  const char* base = FBuf.constData() + FPos;
  const qsizetype have = FEnd - FPos;
  qsizetype i = 1;
  while (i < have && !IsSpace(base[i]) && base[i] != '/' && base[i] != '>') ++i;
  if (i >= have) return -1;
  if (i == 1) fail();  // no name
  FQName = QByteArrayView(base + 1, i - 1);
  for (;;) {
    const bool spaced = i < have && IsSpace(base[i]);
    while (i < have && IsSpace(base[i])) ++i;
    if (i >= have) return -1;
    if (base[i] == '>') {
      *empty = false;
      return i;
    }
    if (base[i] == '/') {
      if (i + 1 >= have) return -1;
      if (base[i + 1] != '>') fail();
      *empty = true;
      return i + 1;
    }
    if (!spaced) fail();  // attributes run together
    const qsizetype nameAt = i;
    while (i < have && base[i] != '=' && base[i] != '>' && base[i] != '/' && !IsSpace(base[i])) ++i;
    const QByteArrayView name(base + nameAt, i - nameAt);
    while (i < have && IsSpace(base[i])) ++i;
    if (i >= have) return -1;
    if (name.isEmpty() || base[i] != '=') fail();
    ++i;
    while (i < have && IsSpace(base[i])) ++i;
    if (i >= have) return -1;
    const char quote = base[i++];
    if (quote != '"' && quote != '\'') fail();
    const void* close = std::memchr(base + i, quote, size_t(std::max<qsizetype>(0, have - i)));
    if (!close) return -1;
    const qsizetype valueEnd = static_cast<const char*>(close) - base;
    if (FAttrs.size() >= MaxAttributes) fail();
    FAttrs.push_back({name, {}, {}, QByteArrayView(base + i, valueEnd - i), -1});
    i = valueEnd + 1;
  }
}

void TXmlCursor::startTag() {
  bool empty = false;
  qsizetype end;
  // A tag that runs past the buffer is read again once twice the bytes are in: rare, tags are
  // short, and the doubling keeps even a long one linear.
  while ((end = parseStartTag(&empty)) < 0) {
    FAttrs.clear();
    const qsizetype have = FEnd - FPos;
    if (FSourceDone || have > MaxTokenBytes) fail();  // cut short, or longer than any tag of a workbook
    fill(std::min(2 * have + 64, MaxTokenBytes + 1));
  }
  const QByteArrayView qname = FQName;
  bool declares = false;
  for (const TAttr& a : FAttrs) declares = declares || a.qname.startsWith("xmlns");

  // Attributes cost as much to read as elements do.
  FBudget.chargeElements(1 + qint64(FAttrs.size()));
  FBudget.checkDepth(int(FOpen.size()) + 1, FSourceName);
  if (FRootSeen && FOpen.empty()) fail();  // a second root
  FRootSeen = true;

  const qsizetype bindingsBefore = FBindings.size();
  if (declares) {
    qsizetype kept = 0;
    for (const TAttr& a : FAttrs) {
      if (Same(a.qname, "xmlns") || a.qname.startsWith("xmlns:")) {
        if (FBindings.size() >= MaxNamespaces) fail();
        QByteArray uri;
        decode(a.raw, TDecode::Attribute, uri);
        const bool isDefault = Same(a.qname, "xmlns");
        FBindings.append({isDefault ? QByteArray() : a.qname.sliced(6).toByteArray(), uri});
        if (isDefault) FDefaultNs = FBindings.size() - 1;
      } else {
        FAttrs[kept++] = a;
      }
    }
    FAttrs.resize(size_t(kept));
  }
  const qsizetype colon = qname.indexOf(':');
  const TOpen open{colon + 1, resolve(colon < 0 ? QByteArrayView() : qname.first(colon)), bindingsBefore};
  if (FNames.size() <= FOpen.size()) FNames.resize(FOpen.size() + 1);
  std::string& kept = FNames[FOpen.size()];
  if (!Same(QByteArrayView(kept.data(), qsizetype(kept.size())), qname)) kept.assign(qname.data(), size_t(qname.size()));
  FOpen.push_back(open);

  for (TAttr& a : FAttrs) {
    const qsizetype c = a.qname.indexOf(':');
    a.local = a.qname.sliced(c + 1);
    a.ns = c < 0 ? QByteArrayView("", 0) : uriOf(resolve(a.qname.first(c)));
  }
  FName = QByteArrayView(kept.data(), qsizetype(kept.size())).sliced(open.localAt);
  FNamespace = uriOf(open.nsIndex);
  FPendingEnd = empty;
  FPos += end + 1;
}

void TXmlCursor::endTag(qsizetype end) {
  const char* base = FBuf.constData() + FPos;
  qsizetype last = end;
  while (last > 2 && IsSpace(base[last - 1])) --last;
  const QByteArrayView qname(base + 2, last - 2);
  if (FOpen.empty()) fail();
  const TOpen& top = FOpen.back();
  const std::string& name = FNames[FOpen.size() - 1];
  const QByteArrayView started(name.data(), qsizetype(name.size()));
  if (!Same(started, qname)) fail();  // mismatched end tag
  FName = started.sliced(top.localAt);
  FNamespace = uriOf(top.nsIndex);
  FPendingPop = true;
  FPos += end + 1;
}
