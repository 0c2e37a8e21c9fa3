/*
 * Splits a script line into words, decoding quoted texts and keeping bracketed lists together as
 * one word. Tokens skips spaces and calls OneWord, which hands quotes to one of two readers
 * depending on whether a list is open. They share the index i, and each leaves it just past what
 * it took.
 */
#include "app/playtest/script/Lexer.h"

#include <cctype>
#include <cmath>
#include <sstream>

namespace pt::script {

// Gives the index of the first bad sequence's lead byte, or npos if there is none.
size_t InvalidUtf8At(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length; 0 marks a byte that cannot start a character.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size() || (n == 2 && c < 0xC2) || (n == 4 && c > 0xF4)) return i;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return i;
    // The fallback to s[i] keeps a one-byte character at the end within bounds.
    const auto c1 = static_cast<unsigned char>(s[i + 1 < s.size() ? i + 1 : i]);
    if ((n == 3 && c == 0xE0 && c1 < 0xA0) || (n == 3 && c == 0xED && c1 > 0x9F) ||
        (n == 4 && c == 0xF0 && c1 < 0x90) || (n == 4 && c == 0xF4 && c1 > 0x8F))
      return i;  // overlong forms, surrogates, beyond U+10FFFF
    i += n;
  }
  return std::string::npos;
}

namespace {

bool Space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A "quoted text" from line[i] (the opening quote), escapes decoded, appended to out.
bool QuotedText(const std::string& line, size_t& i, std::string& out, std::string& error) {
  ++i;
  for (;;) {
    if (i >= line.size()) {
      error = "unclosed quote";
      return false;
    }
    char ch = line[i++];
    if (ch == '"') return true;
    if (ch == '\\' && i < line.size()) {
      // An unknown escape keeps its backslash, so a regular expression can write \d without
      // doubling it.
      char e = line[i++];
      if (e == 'n')
        out += '\n';
      else if (e == 't')
        out += '\t';
      else if (e == '"' || e == '\\')
        out += e;
      else
        out += std::string{'\\', e};
    } else {
      out += ch;
    }
  }
}

// A text inside a [list] stays JSON as written.
bool ListText(const std::string& line, size_t& i, std::string& out, std::string& error) {
  size_t end = i + 1;
  while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
  // An escape steps over two characters, so end may pass the size by one, hence >= here.
  if (end >= line.size()) {
    error = "unclosed quote";
    return false;
  }
  out += line.substr(i, end + 1 - i);
  i = end + 1;
  return true;
}

// One word from line[i] (not a space).
bool OneWord(const std::string& line, size_t& i, Word& w, std::string& error) {
  const size_t from = i;
  int quotes = 0, plain = 0, depth = 0, nesting = 0;
  // Spaces inside brackets do not end the word, so `[1, 2]` stays whole.
  while (i < line.size() && (depth > 0 || !Space(line[i]))) {
    if (line[i] == '"' && depth > 0) {
      if (!ListText(line, i, w.text, error)) return false;
      ++plain;
    } else if (line[i] == '"') {
      ++quotes;
      if (!QuotedText(line, i, w.text, error)) return false;
    } else {
      if (line[i] == '[') ++depth;
      if (line[i] == ']' && depth > 0) --depth;
      // Brackets group words; braces only count towards the nesting limit.
      if (line[i] == '[' || line[i] == '{') ++nesting;
      if ((line[i] == ']' || line[i] == '}') && nesting > 0) --nesting;
      if (nesting > kMaxNesting) {
        error = "lists and objects nest deeper than " + std::to_string(kMaxNesting) + " levels";
        return false;
      }
      ++plain;
      w.text += line[i++];
    }
  }
  w.raw = line.substr(from, i - from);
  // Exactly one quoted piece and nothing beside it counts as quoted: "a" does, x"a" does not.
  w.quoted = quotes == 1 && plain == 0;
  return true;
}

}  // namespace

bool Tokens(const std::string& line, std::vector<Word>& out, std::string& error) {
  out.clear();
  size_t i = 0;
  for (;;) {
    while (i < line.size() && Space(line[i])) ++i;
    // A # starts a comment only where a word would begin, so a#b is a word. A blank line gives
    // true and no words.
    if (i >= line.size() || line[i] == '#') return true;
    Word w;
    if (!OneWord(line, i, w, error)) return false;
    out.push_back(std::move(w));
  }
}

bool Number(const std::string& s, float& v) {
  std::istringstream in(s);
  in >> v;
  // The whole text must be the number, so "3x" is refused, though v may have been written by then.
  return in && in.peek() == std::char_traits<char>::eof() && std::isfinite(v);
}

}  // namespace pt::script
