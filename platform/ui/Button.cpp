/*
 * Turns a click into calls of methods looked up by name on scene components, then raises the
 * button's own event and the one shared by all buttons. OnCreate makes the same lookup in advance
 * to report bindings that cannot run, which lets Click pass over them silently.
 */
#include "platform/ui/Button.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

namespace pt {

Event Button::OnAnyClick;

void ClickAction::Reflect(Fields<ClickAction>& f) {
  f.Field("target", &ClickAction::target)
      .Field("method", &ClickAction::method)
      .Field("argument", &ClickAction::argument);
}

void Button::OnCreate() {
  // A binding that cannot run is a scene-data mistake: say so once, when the button appears.
  for (auto& a : onClick) {
    GameObject* t = a.target.Get();
    if (!t) {
      log::Error("button \"" + gameObject().Name() + "\": click action \"" + a.method + "\" has no target object");
    } else if (!FindActionTarget(*t, a.method)) {
      log::Error("button \"" + gameObject().Name() + "\": no component on \"" + t->Name() + "\" has the action \"" +
                 a.method + "\"");
    }
  }
}

// A failing action is logged and the rest still run. True means that the click was accepted, even
// if no action succeeded.
bool Button::Click() {
  if (!interactable || !IsActiveAndEnabled()) return false;
  for (auto& a : onClick) {
    // Target and component are looked up again on each click, so nothing found in OnCreate is
    // relied on here.
    GameObject* t = a.target.Get();
    if (!t) continue;
    Component* c = FindActionTarget(*t, a.method);
    if (!c) continue;
    std::string err;
    if (!InvokeComponentAction(*c, a.method, a.argument, err))
      log::Error("button \"" + gameObject().Name() + "\": " + a.method + ": " + err);
  }
  OnClick.Invoke();
  OnAnyClick.Invoke();
  return true;
}

Color Button::StateTint() const {
  // Disabled wins over pressed, so a button disabled while held down shows disabledColor.
  if (!interactable) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

void Button::Reflect(Fields<Button>& f) {
  f.Field("interactable", &Button::interactable)
      .Field("normalColor", &Button::normalColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Field("onClick", &Button::onClick);
}

}  // namespace pt
