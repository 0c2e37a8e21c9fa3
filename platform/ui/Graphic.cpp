/*
 * Looks up the element's rectangle on its own object at each call.
 */
#include "platform/ui/Graphic.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace pt {

RectTransform* Graphic::Rect() const { return gameObject().GetComponent<RectTransform>(); }

}  // namespace pt
