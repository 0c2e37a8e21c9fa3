/*
 * Checks two pure pieces of the UI with tables of cases. Label markup is parsed into runs of text,
 * each with a colour and a strike flag, and compared whole with the expected list. Gradients are
 * evaluated at times inside and outside their keys, and each channel is compared within a small
 * tolerance.
 */
#include <gtest/gtest.h>

#include "platform/ui/Gradient.h"
#include "platform/ui/RichText.h"

namespace pt {

// gtest finds this through the namespace of TextRun, so it must stay outside the unnamed namespace
// below.
void PrintTo(const TextRun& r, std::ostream* os) {
  *os << "{\"" << r.text << "\", #" << r.color.ToHex6() << (r.strike ? ", struck" : "") << "}";
}

namespace {

// ASSERT needs a function returning void, so a bad string is recorded with EXPECT and the test
// goes on.
Color Hex(const char* h) {
  Color c;
  EXPECT_TRUE(Color::FromHex(h, c)) << h;
  return c;
}

TEST(RichTextTest, LabelStringsParseIntoRuns) {
  const Color base{1, 1, 1, 1};
  Color green;
  ASSERT_TRUE(NamedColor("green", green));
  // A colour tag that is never closed, as in the COLLECT row, holds to the end of the text.
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  } cases[] = {
      {"<s><color=#9BA685>Rescue cars - 3/3</color></s>", {{"Rescue cars - 3/3", Hex("#9BA685"), true}}},
      {"<color=#CEFF33>Rescue cars</color> - 2/3", {{"Rescue cars", Hex("#CEFF33"), false}, {" - 2/3", base, false}}},
      {"COLLECT\n<color=green>+$600", {{"COLLECT\n", base, false}, {"+$600", green, false}}},
      // Completed objective lines close the colour inside the strike.
      {"<s><color=#9BA685>Clear snow - 100/100%</color></s>", {{"Clear snow - 100/100%", Hex("#9BA685"), true}}},
      {"<color=#FF000080>half</color>", {{"half", Hex("#FF000080"), false}}},
      // Nesting: the inner colour wins and the outer comes back.
      {"<color=red>a<color=#00FF00>b</color>c</color>",
       {{"a", Hex("#FF0000"), false}, {"b", Hex("#00FF00"), false}, {"c", Hex("#FF0000"), false}}},
      // Unknown or malformed tags stay visible as text.
      {"<b>bold</b>", {{"<b>bold</b>", base, false}}},
      {"<color=nope>x", {{"<color=nope>x", base, false}}},
      {"a < b", {{"a < b", base, false}}},
      // Stray closers do nothing.
      {"</color></s>plain", {{"plain", base, false}}},
      {"", {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseRichText(c.text, base), c.runs);
  }
  EXPECT_EQ(StripRichText("<s><color=#9BA685>Rescue cars - 3/3</color></s>"), "Rescue cars - 3/3");
}

TEST(GradientTest, EvaluatesBetweenKeysAndHoldsAtTheEnds) {
  Gradient g;
  g.colorKeys = {{Color{0, 1, 0}, 0.0f}, {Color{1, 0, 0}, 1.0f}, {Color{1, 1, 0}, 0.5f}};  // unsorted on purpose
  g.alphaKeys = {{1.0f, 0.0f}, {0.5f, 1.0f}};
  // At 0.25 the colour is halfway between green at 0 and yellow at 0.5, so red is 0.5. Alpha has
  // one pair of keys, from 1 to 0.5 over the whole range, giving 1 - 0.5 * 0.25 = 0.875.
  struct Case {
    float t;
    Color expected;
  } cases[] = {{-1, {0, 1, 0, 1}},
               {0, {0, 1, 0, 1}},
               {0.25f, {0.5f, 1, 0, 0.875f}},
               {0.5f, {1, 1, 0, 0.75f}},
               {0.75f, {1, 0.5f, 0, 0.625f}},
               {1, {1, 0, 0, 0.5f}},
               {2, {1, 0, 0, 0.5f}}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.t);
    Color v = g.Evaluate(c.t);
    EXPECT_NEAR(v.r, c.expected.r, 1e-5);
    EXPECT_NEAR(v.g, c.expected.g, 1e-5);
    EXPECT_NEAR(v.b, c.expected.b, 1e-5);
    EXPECT_NEAR(v.a, c.expected.a, 1e-5);
  }
  // With no keys at all the result is opaque white.
  EXPECT_EQ(Gradient{}.Evaluate(0.3f), (Color{1, 1, 1, 1}));
}

}  // namespace
}  // namespace pt
