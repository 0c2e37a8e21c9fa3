/*
 * Derives the canvas scale and size from the screen size held by the UI system, with which an
 * enabled canvas registers itself. Without a UI system the reference resolution stands in for the
 * screen, which gives a scale of 1.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/scene/Engine.h"
#include "platform/ui/UiSystem.h"

namespace pt {

float CanvasScaleFactor(const Vec2& screen, const Vec2& reference, float match) {
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
  float logW = std::log2(screen.x / reference.x);
  float logH = std::log2(screen.y / reference.y);
  // Blending logarithms lets opposite ratios cancel: twice the reference width and half its height
  // give 1 and -1, so a match of 0.5 yields exp2(0) = 1, where averaging the ratios would give
  // 1.25.
  return std::exp2(logW + (logH - logW) * Clamp01(match));
}

namespace {
UiSystem* Ui() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetSystem<UiSystem>() : nullptr;
}
}  // namespace

float Canvas::ScaleFactor() const {
  UiSystem* ui = Ui();
  Vec2 screen = ui ? ui->ScreenSize() : referenceResolution;
  return CanvasScaleFactor(screen, referenceResolution, matchWidthOrHeight);
}

Vec2 Canvas::Size() const {
  UiSystem* ui = Ui();
  Vec2 screen = ui ? ui->ScreenSize() : referenceResolution;
  return screen / ScaleFactor();
}

void Canvas::OnEnable() {
  if (auto* ui = Ui()) ui->AddCanvas(*this);
}

void Canvas::OnDisable() {
  if (auto* ui = Ui()) ui->RemoveCanvas(*this);
}

void Canvas::Reflect(Fields<Canvas>& f) {
  f.Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortOrder", &Canvas::sortOrder);
}

}  // namespace pt
