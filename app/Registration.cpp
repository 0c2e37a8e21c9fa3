#include "app/Registration.h"

#include "platform/data/Reflect.h"

namespace pt {

void RegisterComponentTypes() {
  static bool done = false;
  if (done) return;
  done = true;
}

}  // namespace pt
