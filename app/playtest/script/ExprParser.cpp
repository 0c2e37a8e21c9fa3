// Expressions, selections and conditions.
#include "app/playtest/script/Parser.h"
#include "app/playtest/script/Paths.h"
#include "app/playtest/script/Values.h"
#include "platform/data/ObjectPath.h"

namespace pt::script {

bool IsIdentifier(const std::string& s) {
  // The cast is needed because isalpha and isalnum are undefined for negative char values, which
  // bytes above 0x7F can be. A digit may not come first, so "2nd" is refused.
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char ch : s)
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') return false;
  return true;
}

// Let and ForEach refuse these as names. ParseOperand tests words such as time and log before it
// looks at names, so a variable called that could not be reached.
bool IsKeyword(const std::string& s) {
  static const char* words[] = {"time",   "count", "true",  "false", "null",     "exists",  "absent",
                                "within", "save",  "first", "where", "inactive", "nearest", "distance",
                                "log",    "and",   "or",    "not",   "in"};
  for (const char* w : words)
    if (s == w) return true;
  return false;
}

namespace {

const char* kNotAPath = " is not a path (OBJECT.Component.field, OBJECT.position, save.FIELD)";

// Words are split at spaces, so "a+b" is a single word and not a sum; operators have to stand
// apart.
bool IsArithmetic(const Word& w) { return w.Is("+") || w.Is("-") || w.Is("*") || w.Is("/"); }

// A let or loop name, with parts after it.
bool NamedOperand(const Word& w, const Names& names, Operand& out) {
  if (w.quoted) return false;
  // "boss.Health.hp" becomes the name boss with the parts Health and hp. Object names are looked
  // up before value names, which is why a rebound name must leave the other set. An empty part, as
  // in "boss..hp", means the word is not read as a name.
  std::vector<std::string> parts = SplitDots(w.text);
  const bool object = names.objects.count(parts[0]) > 0;
  if (!object && !names.values.count(parts[0])) return false;
  out.kind = object ? Operand::ObjectVar : Operand::Variable;
  out.text = parts[0];
  out.subs.assign(parts.begin() + 1, parts.end());
  for (const std::string& p : out.subs)
    if (p.empty()) return false;
  return true;
}

// The order of the tests decides what a word means: quoted text, time and log, JSON, names, paths,
// and last a bare text on the right side. A quoted word is a path on the left and a text on the
// right.
bool ParseOperand(const Word& w, Side side, const Names& names, Operand& out, std::string& err) {
  if (w.quoted) {
    if (side == Side::Right) {
      out.kind = Operand::Literal;
      out.value = w.text;
      return true;
    }
    out.kind = Operand::Path;
    out.text = w.text;
    if (!ValidPath(w.text)) return err = "\"" + w.text + "\"" + kNotAPath, false;
    return true;
  }
  if (w.text == "time") {
    out.kind = Operand::Time;
    return true;
  }
  if (w.text == "log" || w.text.rfind("log.", 0) == 0) {  // the lines, or a part: log.length, log.0
    out.kind = Operand::Log;
    // The first part is the word log itself and is dropped: "log.0" leaves the part "0", and plain
    // "log" leaves none, which stands for all the lines.
    out.subs = SplitDots(w.text);
    out.subs.erase(out.subs.begin());
    return true;
  }
  // With exceptions turned off a word that is not JSON comes back discarded, and the tests below
  // go on. Numbers, true, null and lists such as [1,2] end here.
  Json j = Json::parse(w.text, nullptr, false);
  if (!j.is_discarded() && !j.is_string()) {
    out.kind = Operand::Literal;
    out.value = j;
    return true;
  }
  // Names come before paths, so a let or loop name wins over a scene object of the same name.
  if (NamedOperand(w, names, out)) return true;
  if (ValidPath(w.text)) {
    out.kind = Operand::Path;
    out.text = w.text;
    return true;
  }
  if (side == Side::Left) return err = "\"" + w.text + "\"" + kNotAPath + " or a let name", false;
  out.kind = Operand::Literal;  // a bare word is a text
  out.value = w.text;
  // ParseExpr uses this mark to accept a lone bare word but refuse one within arithmetic.
  out.bare = true;
  return true;
}

// `.part.part` after a selection: a path on the object found.
bool Suffix(const std::vector<Word>& w, size_t& i, size_t to, Operand& o, std::string& err) {
  // The suffix is optional: if the next word is not one, i stays put and the result is still true.
  // In `first tag:Enemy .Health.hp` the last word gives the parts Health and hp.
  if (i >= to || w[i].quoted || w[i].text.size() < 2 || w[i].text[0] != '.') return true;
  o.subs = SplitDots(w[i].text.substr(1));
  for (const std::string& p : o.subs)
    if (p.empty()) return err = "\"" + w[i].raw + "\": a path on the object has an empty part", false;
  ++i;
  return true;
}

// One place of `distance`: `first SELECTION[.part]`, an object (by path, let or loop name) or a
// value that is a position.
bool ParsePlace(const std::vector<Word>& w, size_t& i, size_t to, const Names& names, Operand& o, std::string& err) {
  if (i >= to) return err = "distance takes two objects or positions: distance A B", false;
  if (w[i].Is("first")) {
    auto sel = std::make_shared<Selection>();
    o.kind = Operand::First;
    if (!ParseSelection(w, ++i, to, names, *sel, err)) return false;
    o.selection = sel;
    return Suffix(w, i, to, o, err);
  }
  const Word& word = w[i++];
  // A word without a dot is taken as an object, so `distance Player Boss` gives two object paths.
  // Dotted paths, known names, lists and keywords go to ParseOperand, as the left side, so that a
  // quoted path stays a path.
  const bool path = word.text.find('.') != std::string::npos && ValidPath(word.text);
  if (NamedOperand(word, names, o) || path || word.text.front() == '[' || IsKeyword(word.text))
    return ParseOperand(word, Side::Left, names, o, err);
  std::vector<PathStep> steps;
  o.kind = Operand::ObjectPath;
  o.text = word.text;
  return SplitObjectPath(word.text, true, steps, err);
}

// One operand from w[i], which may take several words (count, first, distance); i ends after it.
bool ParseTerm(const std::vector<Word>& w, size_t& i, size_t to, Side side, const Names& names, Operand& o,
               std::string& err) {
  if (w[i].Is("count") || w[i].Is("first")) {
    o.kind = w[i].Is("count") ? Operand::Count : Operand::First;
    auto sel = std::make_shared<Selection>();
    if (++i >= to) return err = w[i - 1].text + " takes an object name or tag:TAG", false;
    if (!ParseSelection(w, i, to, names, *sel, err)) return false;
    o.selection = sel;
    // Only `first` takes a suffix, because count yields a number and has no object to look into.
    if (o.kind == Operand::First && !Suffix(w, i, to, o, err)) return false;
    return true;
  }
  if (w[i].Is("distance")) {
    o.kind = Operand::Distance;
    o.args.resize(2);
    ++i;
    // The order matters: the first call moves i to where the second place begins.
    return ParsePlace(w, i, to, names, o.args[0], err) && ParsePlace(w, i, to, names, o.args[1], err);
  }
  // A sign standing alone is refused, while "-5" is one word and has a number as its value.
  if (IsArithmetic(w[i])) return err = "\"" + w[i].raw + "\" needs a value before it", false;
  return ParseOperand(w[i++], side, names, o, err);
}

}  // namespace

// Takes as many words as fit and leaves i at the first that does not, for the caller to judge. The
// order is fixed: inactive, target, where-clauses, nearest. In `tag:Enemy where hp < 5 nearest
// Player` all seven words are taken.
bool ParseSelection(const std::vector<Word>& w, size_t& i, size_t to, const Names& names, Selection& out,
                    std::string& err) {
  const size_t from = i;
  if (i < to && w[i].Is("inactive")) {
    out.inactive = true;
    ++i;
  }
  if (i >= to || w[i].text.empty()) return err = "name the objects: NAME, A/B/NAME or tag:TAG", false;
  out.target = w[i++].text;
  while (i < to && w[i].Is("where")) {
    const char* usage = "where takes a field, an operator and a value: where FIELD OP VALUE";
    // A clause is exactly four words, so w[i + 3] must still lie before to.
    if (i + 3 >= to) return err = usage, false;
    Filter f;
    f.field = SplitDots(w[i + 1].text);
    for (const std::string& p : f.field)
      if (p.empty() || w[i + 1].quoted) return err = "\"" + w[i + 1].raw + "\" is not a field of the objects", false;
    f.op = w[i + 2].text;
    if (w[i + 2].quoted || !IsOperator(f.op)) return err = usage, false;
    // The value is a single word, which is what lets Next skip a clause by a fixed four. In `where
    // hp < 5 + 1` the clause ends at 5.
    if (!ParseExpr(w, i + 3, i + 4, Side::Right, names, f.value, err)) return false;
    // A literal pattern is compiled now, so a bad one is reported while parsing. A pattern taken
    // from a name is not known yet and leaves regex null.
    if ((f.op == "matches" || f.op == "!matches") && f.value.Literal() && f.value.terms[0].value.is_string() &&
        !(f.regex = CompileRegex(f.value.terms[0].value.get<std::string>(), err)))
      return false;
    out.filters.push_back(std::move(f));
    i += 4;
  }
  if (i < to && w[i].Is("nearest")) {
    out.nearest.resize(1);
    if (!ParsePlace(w, ++i, to, names, out.nearest[0], err)) return false;
  }
  for (size_t k = from; k < i; ++k) out.text += (k > from ? " " : "") + w[k].raw;
  return true;
}

// Builds a flat list with one operator fewer than terms and no precedence: `score + 1 * 2` gives
// three terms and the operators + and *. A bare word is refused only after the loop, because it
// becomes wrong only when another term follows.
bool ParseExpr(const std::vector<Word>& w, size_t from, size_t to, Side side, const Names& names, Expr& out,
               std::string& err) {
  // Starts afresh, so nothing of an earlier expression in out remains.
  out = Expr();
  if (from >= to) return err = "a value is missing", false;
  for (size_t i = from; i < to; ++i) out.text += (i > from ? " " : "") + w[i].raw;
  size_t i = from;
  for (;;) {
    Operand o;
    if (!ParseTerm(w, i, to, side, names, o, err)) return false;
    out.terms.push_back(std::move(o));
    if (i >= to) break;
    // The second test catches an operator at the very end, which has no value after it.
    if (!IsArithmetic(w[i]) || i + 1 >= to) return err = "\"" + w[i].raw + "\": expected + - * / between values", false;
    out.ops.push_back(w[i].text[0]);
    ++i;
    side = Side::Right;  // after an operator, a quoted word is a text
  }
  // In arithmetic a bare word is a misspelt name rather than a text.
  for (const Operand& o : out.terms)
    if (o.bare && out.terms.size() > 1)
      return err = "\"" + o.value.get<std::string>() + "\" is no let name, path or number (quote a text)", false;
  return true;
}

namespace {

// The index after a word, skipping a where-clause whole (its operator is not the condition's).
size_t Next(const std::vector<Word>& w, size_t i, size_t to) { return w[i].Is("where") ? std::min(i + 4, to) : i + 1; }

// EXPR OP EXPR [+- TOL] | exists PATH | absent PATH.
bool ParseComparison(const std::vector<Word>& w, size_t from, size_t to, const Names& names, Condition& c,
                     std::string& err) {
  if (from < to && (w[from].Is("exists") || w[from].Is("absent"))) {
    c.kind = w[from].text == "exists" ? Condition::Exists : Condition::Absent;
    if (to - from != 2) return err = w[from].text + " takes one object path", false;
    c.path = w[from + 1].text;
    std::vector<PathStep> steps;
    return SplitObjectPath(c.path, true, steps, err);
  }
  // Finds the first operator outside where-clauses. In `count tag:Enemy where hp < 5 == 3` the
  // scan reaches where at word 2 and jumps to word 6, so it takes == and not <.
  size_t op = from;
  while (op < to && (w[op].quoted || !IsOperator(w[op].text))) op = Next(w, op, to);
  if (op >= to) return err = "no operator (== != < <= > >= ~= contains matches !contains !matches)", false;
  c.op = w[op].text;
  // The right side runs to the end unless +- cuts it short: in `x ~= 5 +- 0.1` end moves to the
  // index of +-, and the words after it are the tolerance.
  size_t end = to;
  for (size_t i = op + 1; i < to; i = Next(w, i, to))
    if (w[i].Is("+-")) {
      if (c.op != "~=") return err = "+- gives the tolerance of ~=", false;
      end = i;
      c.hasTolerance = true;
      if (!ParseExpr(w, i + 1, to, Side::Right, names, c.tolerance, err)) return false;
      break;
    }
  if (!ParseExpr(w, from, op, Side::Left, names, c.left, err)) return false;
  if (!ParseExpr(w, op + 1, end, Side::Right, names, c.right, err)) return false;
  if ((c.op == "matches" || c.op == "!matches") && c.right.Literal()) {
    // Only a literal can be judged here; a pattern that comes from a name is left to evaluation,
    // with regex null.
    if (!c.right.terms[0].value.is_string()) return err = "matches takes a regular expression in quotes", false;
    c.regex = CompileRegex(c.right.terms[0].value.get<std::string>(), err);
    if (!c.regex) return false;
  }
  return true;
}

// Splits [from, to) at the joining word (and, or) outside where-clauses; one part without any.
std::vector<std::pair<size_t, size_t>> SplitAt(const std::vector<Word>& w, size_t from, size_t to, const char* word) {
  std::vector<std::pair<size_t, size_t>> parts;
  size_t start = from;
  // `a == 1 or b == 2` splits at "or" into [0, 3) and [4, 7). A joining word at either end gives
  // an empty part, which ParseJoined refuses.
  for (size_t i = from; i < to; i = Next(w, i, to))
    if (w[i].Is(word)) {
      parts.push_back({start, i});
      start = i + 1;
    }
  parts.push_back({start, to});
  return parts;
}

// Each level handles one kind of joining: 0 is or, 1 is and, 2 is not or a comparison. Splitting
// at or first makes it bind loosest, so `a == 1 or b == 2 and c == 3` becomes a or (b and c).
bool ParseJoined(const std::vector<Word>& w, size_t from, size_t to, const Names& names, Condition& c, std::string& err,
                 int level) {
  static const char* joins[] = {"or", "and"};
  if (level == 2) {
    if (from < to && w[from].Is("not")) {
      c.kind = Condition::Not;
      c.parts.resize(1);
      // Staying at level 2 ties not to the single comparison after it, so `not a == 1 and b == 2`
      // negates only the first. It also allows `not not`.
      return ParseJoined(w, from + 1, to, names, c.parts[0], err, 2);
    }
    return ParseComparison(w, from, to, names, c, err);
  }
  auto parts = SplitAt(w, from, to, joins[level]);
  // With nothing to split the same condition goes down a level, so an And or Or has at least two
  // parts.
  if (parts.size() == 1) return ParseJoined(w, from, to, names, c, err, level + 1);
  c.kind = level == 0 ? Condition::Or : Condition::And;
  c.parts.resize(parts.size());
  for (size_t k = 0; k < parts.size(); ++k) {
    if (parts[k].first >= parts[k].second) return err = std::string(joins[level]) + " joins two conditions", false;
    if (!ParseJoined(w, parts[k].first, parts[k].second, names, c.parts[k], err, level + 1)) return false;
  }
  return true;
}

}  // namespace

// to is exclusive, which lets Until leave its time limit out. Pass a fresh Condition: fields such
// as hasTolerance are set here but not reset.
bool ParseCondition(const std::vector<Word>& w, size_t from, size_t to, const Names& names, Condition& c,
                    std::string& err) {
  return ParseJoined(w, from, to, names, c, err, 0);
}

}  // namespace pt::script
