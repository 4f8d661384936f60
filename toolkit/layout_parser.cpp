/*
 * Turns UTF-8 layout text into a tree of LayoutObject values with a recursive-descent Parser that
 * walks a string_view by byte position and counts lines. ParseLayout builds one Parser per call.
 * ParseRoot reads a single top-level object, and ParseObject recurses for nested objects and reads
 * each property line through Value. Every syntax fault raises Exception carrying the current line.
 * LayoutValue wraps the three value kinds, and WideFromUtf8 turns names and strings into wchar_t
 * text, as UTF-16 pairs where wchar_t is two bytes.
 */
#include "toolkit/layout_parser.h"

#include <cctype>
#include <limits>

#include "toolkit/exception.h"
#include "toolkit/number_text.h"

namespace tk {

namespace {

Exception LayoutError(int line, const std::wstring& what) {
  return Exception(L"Layout error at line " + DecimalText(line) + L": " + what);
}

bool IsIdentStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}
// A dot is allowed inside a word but cannot start one, so a dotted name such as Font.Color comes
// back as one word.
bool IsIdentChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.';
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // Blank lines and comments may follow the root's 'end', but anything else is an error, so a text
  // holds exactly one root object.
  LayoutObject ParseRoot() {
    SkipBlank();
    LayoutObject root = ParseObject(1);
    SkipBlank();
    if (pos_ != text_.size()) throw LayoutError(line_, L"text after the last 'end'");
    return root;
  }

 private:
  // Entered with the position before the 'object' keyword; returns once the matching 'end' line is
  // read. The root is level 1, so the 65th level is refused before anything of it is stored.
  LayoutObject ParseObject(int level) {
    if (Word() != "object") throw LayoutError(line_, L"'object' expected");
    if (level > kLayoutMaxNesting) {
      throw LayoutError(
          line_, L"objects nested more than " + DecimalText(kLayoutMaxNesting) + L" levels deep");
    }
    LayoutObject object;
    object.name = WideFromUtf8(Word());
    SkipSpaces();
    Expect(':');
    object.className = WideFromUtf8(Word());
    if (object.name.empty() || object.className.empty()) {
      throw LayoutError(line_, L"object name and class expected");
    }
    EndOfLine();
    for (;;) {
      SkipBlank();
      if (pos_ >= text_.size()) throw LayoutError(line_, L"'end' missing for " + object.name);
      // The position before the word is kept so that a nested 'object' can be rewound and read
      // again by the recursive call, which expects the keyword itself.
      size_t mark = pos_;
      std::string word = Word();
      if (word == "end") {
        EndOfLine();
        return object;
      }
      if (word == "object") {
        pos_ = mark;
        object.children.push_back(ParseObject(level + 1));
        continue;
      }
      if (word.empty()) throw LayoutError(line_, L"property name expected");
      SkipSpaces();
      Expect('=');
      SkipSpaces();
      // Properties keep file order, duplicates included.
      object.properties.push_back({WideFromUtf8(word), Value()});
      EndOfLine();
    }
  }

  // The first character alone picks the kind: a quote gives a string, a minus or digit a number, a
  // letter or underscore an identifier.
  LayoutValue Value() {
    if (pos_ >= text_.size()) throw LayoutError(line_, L"value expected");
    char c = text_[pos_];
    if (c == '\'') return LayoutValue::String(WideFromUtf8(QuotedString()));
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c)) != 0) return Number();
    if (IsIdentStart(c)) return LayoutValue::Identifier(WideFromUtf8(Word()));
    throw LayoutError(line_, L"value expected");
  }

  // Accumulates in 64 bits and checks after each digit, so no run of digits can overflow. The
  // bound is one past INT32_MAX because only a negative number may reach it: "-2147483648" passes
  // and gives INT32_MIN, while "2147483648" fails the positive check.
  LayoutValue Number() {
    bool negative = false;
    if (text_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    int64_t value = 0;
    size_t start = pos_;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])) != 0) {
      value = value * 10 + (text_[pos_] - '0');
      if (value > std::numeric_limits<int32_t>::max() + int64_t{1}) {
        throw LayoutError(line_, L"number out of range");
      }
      ++pos_;
    }
    if (pos_ == start) throw LayoutError(line_, L"digits expected");
    if (!negative && value > std::numeric_limits<int32_t>::max()) {
      throw LayoutError(line_, L"number out of range");
    }
    return LayoutValue::Integer(negative ? -value : value);
  }

  // Two quotes in a row stand for one quote, so 'it''s' reads as it's. A newline or the end of
  // text before the closing quote is an error, so a string never spans lines.
  std::string QuotedString() {
    std::string out;
    ++pos_;  // opening quote
    for (;;) {
      if (pos_ >= text_.size() || text_[pos_] == '\n') {
        throw LayoutError(line_, L"unterminated string");
      }
      char c = text_[pos_++];
      if (c == '\'') {
        if (pos_ < text_.size() && text_[pos_] == '\'') {
          out.push_back('\'');
          ++pos_;
          continue;
        }
        return out;
      }
      out.push_back(c);
    }
  }

  // Returns an empty string, having skipped only spaces, when the next character cannot start an
  // identifier; callers test for that.
  std::string Word() {
    SkipSpaces();
    size_t start = pos_;
    if (pos_ < text_.size() && IsIdentStart(text_[pos_])) {
      while (pos_ < text_.size() && IsIdentChar(text_[pos_])) ++pos_;
    }
    return std::string(text_.substr(start, pos_ - start));
  }

  void Expect(char c) {
    if (pos_ >= text_.size() || text_[pos_] != c) {
      throw LayoutError(line_, std::wstring(L"'") + static_cast<wchar_t>(c) + L"' expected");
    }
    ++pos_;
  }

  void SkipSpaces() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r')) {
      ++pos_;
    }
  }

  // Leaves the position on the newline instead of consuming it; the next SkipBlank steps over it
  // and counts the line. A trailing // comment is allowed.
  void EndOfLine() {
    SkipSpaces();
    if (pos_ + 1 < text_.size() && text_[pos_] == '/' && text_[pos_ + 1] == '/') SkipComment();
    if (pos_ < text_.size() && text_[pos_] != '\n')
      throw LayoutError(line_, L"end of line expected");
  }

  void SkipComment() {
    while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
  }

  // The only place a newline is consumed, so line_ stays right only because every line ending
  // passes through here.
  void SkipBlank() {
    for (;;) {
      SkipSpaces();
      if (pos_ < text_.size() && text_[pos_] == '\n') {
        ++pos_;
        ++line_;
      } else if (pos_ + 1 < text_.size() && text_[pos_] == '/' && text_[pos_ + 1] == '/') {
        SkipComment();
      } else {
        return;
      }
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

LayoutValue LayoutValue::Integer(int64_t v) {
  LayoutValue value;
  value.kind_ = lvInteger;
  value.integer_ = v;
  return value;
}

LayoutValue LayoutValue::String(std::wstring v) {
  LayoutValue value;
  value.kind_ = lvString;
  value.text_ = std::move(v);
  return value;
}

LayoutValue LayoutValue::Identifier(std::wstring v) {
  LayoutValue value;
  value.kind_ = lvIdentifier;
  value.text_ = std::move(v);
  return value;
}

int32_t LayoutValue::AsInteger() const {
  if (kind_ != lvInteger) throw Exception(L"Layout error: number expected, found " + Describe());
  // The narrowing keeps the value for anything the parser builds, since Number limits integers to
  // the int32_t range.
  return static_cast<int32_t>(integer_);
}

const std::wstring& LayoutValue::AsString() const {
  if (kind_ != lvString) throw Exception(L"Layout error: text expected, found " + Describe());
  return text_;
}

const std::wstring& LayoutValue::AsIdentifier() const {
  if (kind_ != lvIdentifier) throw Exception(L"Layout error: name expected, found " + Describe());
  return text_;
}

// Only the identifiers True and False count; a string 'True' or a number raises.
bool LayoutValue::AsBoolean() const {
  if (kind_ == lvIdentifier && text_ == L"True") return true;
  if (kind_ == lvIdentifier && text_ == L"False") return false;
  throw Exception(L"Layout error: True or False expected, found " + Describe());
}

std::wstring LayoutValue::Describe() const {
  switch (kind_) {
    case lvInteger:
      return DecimalText(integer_);
    case lvString:
      return L"'" + text_ + L"'";
    case lvIdentifier:
      return text_;
  }
  return {};
}

LayoutObject ParseLayout(std::string_view utf8Text) {
  return Parser(utf8Text).ParseRoot();
}

// Decodes one sequence per step: the lead byte gives the payload bits and the count of
// continuation bytes, each of which must be 10xxxxxx. Example: C3 A9 gives (0x03 << 6) | 0x29 =
// 0xE9. A truncated sequence raises.
std::wstring WideFromUtf8(std::string_view utf8) {
  // Smallest code point of each sequence length: anything below is an
  // overlong form, which could smuggle a NUL or a quote past a check.
  static constexpr uint32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
  std::wstring out;
  size_t i = 0;
  while (i < utf8.size()) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    uint32_t cp = 0;
    size_t extra = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      cp = lead & 0x1F;
      extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      cp = lead & 0x0F;
      extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      cp = lead & 0x07;
      extra = 3;
    } else {
      throw Exception(L"Layout error: text is not UTF-8");
    }
    for (size_t k = 1; k <= extra; ++k) {
      if (i + k >= utf8.size()) throw Exception(L"Layout error: text is not UTF-8");
      auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) throw Exception(L"Layout error: text is not UTF-8");
      cp = (cp << 6) | (next & 0x3F);
    }
    // Surrogates and values past U+10FFFF have no UTF-16 form.
    if (cp < kShortest[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      throw Exception(L"Layout error: text is not UTF-8");
    }
    i += extra + 1;
    // Above U+FFFF a 16-bit wchar_t needs a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving
    // 0xD83D then 0xDE00.
    if constexpr (sizeof(wchar_t) == 2) {
      if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
        continue;
      }
    }
    out.push_back(static_cast<wchar_t>(cp));
  }
  return out;
}

}  // namespace tk
