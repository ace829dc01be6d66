// What the tokens of a TXmlCursor hold: attribute values and texts with their references
// resolved, and the walks over an element's children that the readers share.
#include <algorithm>

#include "data/XmlCursor.h"

namespace {

// Writes one code point as UTF-8 in one to four bytes by its range; for example U+00E9 (233) gives
// 0xC3 0xA9. Only values IsXmlChar accepts reach it, so no surrogate and nothing past 0x10FFFF.
void AppendUtf8(QByteArray& out, char32_t code) {
  if (code < 0x80) {
    out.append(char(code));
  } else if (code < 0x800) {
    out.append(char(0xC0 | (code >> 6)));
    out.append(char(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.append(char(0xE0 | (code >> 12)));
    out.append(char(0x80 | ((code >> 6) & 0x3F)));
    out.append(char(0x80 | (code & 0x3F)));
  } else {
    out.append(char(0xF0 | (code >> 18)));
    out.append(char(0x80 | ((code >> 12) & 0x3F)));
    out.append(char(0x80 | ((code >> 6) & 0x3F)));
    out.append(char(0x80 | (code & 0x3F)));
  }
}

// Characters XML allows in a document.
bool IsXmlChar(char32_t c) {
  // Leaves out the surrogates, U+FFFE, U+FFFF and the controls below 0x20 other than tab, LF and
  // CR, so a reference such as &#0; or &#xD800; is refused.
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

}  // namespace

// Out is cleared first, so a kept buffer can be reused. Every reference is at least as long as the
// bytes it yields, so reserving raw.size() is enough.
void TXmlCursor::decode(QByteArrayView raw, TDecode mode, QByteArray& out) const {
  out.clear();
  out.reserve(raw.size());
  for (qsizetype i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '&' && mode != TDecode::Cdata) {
      // A reference runs to the next ';', and a bare '&' with no ';' after it refuses the part.
      const qsizetype semi = raw.indexOf(';', i + 1);
      if (semi < 0) fail();
      const QByteArrayView ref = raw.sliced(i + 1, semi - i - 1);
      i = semi;
      if (ref == "lt") out.append('<');
      else if (ref == "gt") out.append('>');
      else if (ref == "amp") out.append('&');
      else if (ref == "quot") out.append('"');
      else if (ref == "apos") out.append('\'');
      else if (ref.startsWith('#') && ref.size() > 1) {
        // Only a lowercase 'x' marks hex. &#X41; reads 'X' as a decimal digit and fails, while
        // &#x41; gives 4*16+1 = 65, 'A'.
        const bool hex = ref[1] == 'x';
        const QByteArrayView digits = ref.sliced(hex ? 2 : 1);
        if (digits.isEmpty()) fail();
        char32_t code = 0;
        for (const char d : digits) {
          int v;
          if (d >= '0' && d <= '9') v = d - '0';
          else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
          else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
          else fail();
          code = code * (hex ? 16 : 10) + char32_t(v);
          if (code > 0x10FFFF) fail();  // checked per digit, so no overflow
        }
        if (!IsXmlChar(code)) fail();
        AppendUtf8(out, code);
      } else {
        fail();  // no other entity exists without a document type
      }
    } else if (c == '\r') {  // a line end is one line feed, whatever wrote the file
      // CR LF and a lone CR both become one line end, and in an attribute value that line end is a
      // space.
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
      out.append(mode == TDecode::Attribute ? ' ' : '\n');
    } else if (mode == TDecode::Attribute && (c == '\t' || c == '\n')) {
      // An attribute value also turns each tab and line feed into a space, so a value split over
      // two lines reads as one line.
      out.append(' ');
    } else {
      out.append(c);
    }
  }
}

// Returns the raw bytes when no reference or whitespace needs rewriting. Otherwise it decodes
// once, keeps the result in FDecoded and stores its index in the attribute, so asking again reuses
// it.
QByteArrayView TXmlCursor::value(const TAttr& attr) const {
  const QByteArrayView raw = attr.raw;
  bool plain = true;
  for (const char c : raw)
    if (c == '&' || c == '\r' || c == '\n' || c == '\t') {
      plain = false;
      break;
    }
  if (plain) return raw;
  if (attr.decoded < 0) {
    QByteArray out;
    decode(raw, TDecode::Attribute, out);
    FDecoded.append(out);
    attr.decoded = FDecoded.size() - 1;
  }
  return FDecoded[attr.decoded];
}

QByteArrayView TXmlCursor::attribute(QByteArrayView local) const {
  // Only an attribute with no namespace matches; a prefixed one with the same local name is passed
  // over.
  for (const TAttr& a : FAttrs)
    if (a.ns.isEmpty() && Same(a.local, local)) return value(a);
  return {};
}

QByteArrayView TXmlCursor::attribute(QByteArrayView ns, QByteArrayView local) const {
  for (const TAttr& a : FAttrs)
    if (Same(a.local, local) && Same(a.ns, ns)) return value(a);
  return {};
}

// Checks presence only, without decoding the value.
bool TXmlCursor::hasAttribute(QByteArrayView ns, QByteArrayView local) const {
  for (const TAttr& a : FAttrs)
    if (Same(a.local, local) && Same(a.ns, ns)) return true;
  return false;
}

QByteArrayView TXmlCursor::attributeInNamespaceEnding(QByteArrayView nsSuffix, QByteArrayView local) const {
  // An attribute without a namespace never matches, even for an empty suffix.
  for (const TAttr& a : FAttrs)
    if (Same(a.local, local) && !a.ns.isEmpty() && a.ns.endsWith(nsSuffix)) return value(a);
  return {};
}

QByteArrayView TXmlCursor::text() const {
  // CDATA keeps its '&' as it is, so only a CR sends it through decode. The decoded text is made
  // once per token and kept in FTextDecoded.
  const bool plain = FText.indexOf('\r') < 0 && (FTextRaw || FText.indexOf('&') < 0);
  if (plain) return FText;
  if (!FTextDecoded) {
    FTextDecoded.emplace();
    decode(FText, FTextRaw ? TDecode::Cdata : TDecode::Text, *FTextDecoded);
  }
  return QByteArrayView(FTextDecoded->constData(), FTextDecoded->size());
}

// Characters and StartDocument tokens are skipped. Returning false leaves the cursor on the end
// tag, so a loop over the children stops at the parent's end.
bool TXmlCursor::readNextStartElement() {
  for (;;) {
    switch (readNext()) {
      case StartElement:
        return true;
      case EndElement:
      case EndDocument:
        return false;
      default:
        break;
    }
  }
}

void TXmlCursor::skipCurrentElement() {
  // Counts nesting from the current start: at <a> holding <b/>, b's start makes 2, its end makes 1
  // and </a> makes 0.
  for (int depth = 1; depth > 0;) {
    switch (readNext()) {
      case StartElement:
        ++depth;
        break;
      case EndElement:
        --depth;
        break;
      case EndDocument:
        return;
      default:
        break;
    }
  }
}

QByteArrayView TXmlCursor::readElementBytes(qsizetype maxBytes) {
  FElementText.clear();
  for (int depth = 1; depth > 0;) {
    switch (readNext()) {
      case Characters: {
        const qsizetype have = qsizetype(FElementText.size());
        if (have > maxBytes) break;  // already too long: the rest is not even decoded
        const QByteArrayView piece = text();
        // Keeps at most maxBytes + 1 bytes in all. With maxBytes 3 and pieces "ab" and "cde" it
        // keeps "abcd", four bytes, which shows the caller the text was longer.
        FElementText.append(piece.data(), size_t(std::min(piece.size(), maxBytes + 1 - have)));
        break;
      }
      case StartElement:
        ++depth;
        break;
      case EndElement:
        --depth;
        break;
      default:
        // Any other token, EndDocument included, ends the walk instead of looping on.
        depth = 0;
        break;
    }
  }
  // A view into FElementText, which the next call overwrites.
  return QByteArrayView(FElementText.data(), qsizetype(FElementText.size()));
}

// With maxChars 2 it asks for 12 bytes and so keeps up to 13. The string is not trimmed, so its
// length alone shows the overflow.
QString TXmlCursor::readElementText(qsizetype maxChars) {
  // Four bytes of UTF-8 give at least one UTF-16 unit: keeping this many tells a text
  // longer than maxChars from one that is not.
  return QString::fromUtf8(readElementBytes(4 * (maxChars + 1)));
}
