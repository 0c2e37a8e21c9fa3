#pragma once
// The kit templates (assets/templates/kit_*.json) built from a small parametric description
// (assets/levels/kits.json): houses with pitched, snow-covered roofs, windows, doors and
// chimneys; the shop and the sell building; firs and round trees carrying snow; fences with
// posts; street lamps, lit ones with their light pool. Everything is made of the renderer's
// primitives in plain colours, so the colour batching draws each kind of mesh in one call.
// docs/levels.md ("Kits") describes the description.
#include <string>
#include <utility>
#include <vector>

#include "platform/data/Json.h"

namespace pt::levels {

// One generated template: its name ("kit_house_red") and its document.
struct KitTemplate {
  std::string name;
  Json document;
};

// Every template the description makes (a kit with "litTwin" makes a second one, "<kit>_lit",
// its windows and sign lit for the evening and the night). `file` names the description in
// messages. False with one message "file: kits[i], field "f": what" on a bad description.
bool BuildKitTemplates(const Json& description, const std::string& file, std::vector<KitTemplate>& out,
                       std::string& error);

// A template as text, as the files in assets/templates are written: one line per part.
std::string WriteTemplateText(const Json& document);

}  // namespace pt::levels
