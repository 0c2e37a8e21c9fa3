#pragma once
// The JSON type used for scene data (nlohmann::json, ordered so files keep their field order).
#include <nlohmann/json.hpp>

namespace pt {
using Json = nlohmann::ordered_json;
}
