#pragma once
// Holds one free text; nothing reads it.
#include <string>

#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"

namespace pt {

class Test : public Component {
 public:
  std::string testStr;
  static void Reflect(Fields<Test>& f) { f.Field("testStr", &Test::testStr); }
};

}  // namespace pt
