#pragma once
// The words of a script line, and the bounds on what a line may build.
#include <cstddef>
#include <string>
#include <vector>

namespace pt::script {

// Limits on what a script may build, so that no line can exhaust the stack or the memory:
// how deep [lists] and {objects} nest, how long a text may grow (by + in let and set), and how
// much text the let names may hold together.
constexpr int kMaxNesting = 64;
constexpr size_t kMaxTextBytes = 1u << 20;
constexpr size_t kMaxHeldTextBytes = 16u << 20;  // by all let names together

// A word of a script line; quoted is true when the whole word was one "quoted text".
struct Word {
  std::string text;
  std::string raw;  // as written
  bool quoted = false;
  // An unquoted word that is exactly `s` (a keyword as written, not a text).
  bool Is(const char* s) const { return !quoted && text == s; }
};

// Splits a line into words: "double quotes" group words with spaces (with the escapes \n, \t,
// \" and \\; any other backslash stays as written, so regular expressions read naturally), and
// [brackets] keep a list with spaces together, as JSON ([1, 2, 3], ["Car", "Bus"]). `#` outside
// quotes starts a comment.
bool Tokens(const std::string& line, std::vector<Word>& out, std::string& error);

// The byte offset of the first byte that is not part of valid UTF-8 in s, or npos.
size_t InvalidUtf8At(const std::string& s);

// A whole word that is a finite number.
bool Number(const std::string& s, float& v);

}  // namespace pt::script
