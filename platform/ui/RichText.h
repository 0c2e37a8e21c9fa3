#pragma once
// Rich-text markup of UI labels: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name>, </color>,
// <s>, </s>. Colours and strike-through nest; a tag that is not one of these is shown as text.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace pt {

// A stretch of text with one colour and strike-through state.
struct TextRun {
  std::string text;
  Color color;
  bool strike = false;
  bool operator==(const TextRun&) const = default;
};

// Splits marked-up text into runs; untagged text takes baseColor. Adjacent runs always differ
// in colour or strike-through. Line breaks stay inside the run text.
std::vector<TextRun> ParseRichText(std::string_view text, const Color& baseColor);

// The text without its tags.
std::string StripRichText(std::string_view text);

// A colour by name as labels use it ("green", "red", ...); false if the name is unknown.
bool NamedColor(std::string_view name, Color& out);

}  // namespace pt
