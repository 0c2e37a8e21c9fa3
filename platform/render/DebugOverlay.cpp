/*
 * Runs a Dear ImGui debug window with frame statistics, a scene tree, an inspector and the panels
 * registered with the render system. Init sets up the ImGui context, the platform binding and the
 * GL renderer, and Shutdown takes them down again. Between the two, Draw builds and renders one
 * ImGui frame per call, and the DebugUi widgets work only while such a frame is open. As an
 * observer of the GPU context, the overlay drops and rebuilds its GL objects when that context is
 * lost and restored.
 */
#include "platform/render/DebugOverlay.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_impl_opengl3.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/data/Reflect.h"
#include "platform/render/DebugUi.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace pt {

// The selection is a raw pointer that may outlive its object, so it is paired with the object's
// life token and must be checked against it before use.
struct DebugOverlay::State {
  ImGuiContext* context = nullptr;
  GameObject* selected = nullptr;
  std::weak_ptr<LifeToken> selectedLife;
};

DebugOverlay::DebugOverlay() : state_(std::make_unique<State>()) {}
DebugOverlay::~DebugOverlay() { Shutdown(); }

bool DebugOverlay::Init(GpuContext& ctx, DebugOverlayPlatform& platform) {
  // A repeated call returns true and keeps the first setup; a null context returns false and sets
  // up nothing.
  if (ready_ || ctx.IsNull()) return ready_;
  IMGUI_CHECKVERSION();
  state_->context = ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini in the working folder
  ImGui::StyleColorsDark();
  if (!platform.Init()) {
    log::Error("debug overlay: the window's UI binding does not start");
    ImGui::DestroyContext(state_->context);
    state_->context = nullptr;
    return false;
  }
  // Each failure undoes just the steps that succeeded before it, so Init can be tried again.
  if (!ImGui_ImplOpenGL3_Init("#version 300 es")) {
    log::Error("debug overlay: the UI's GL renderer does not start");
    platform.Shutdown();
    ImGui::DestroyContext(state_->context);
    state_->context = nullptr;
    return false;
  }
  // Both are kept as plain pointers and used by Shutdown, which the destructor calls, so they must
  // outlive the overlay or its earlier Shutdown.
  context_ = &ctx;
  platform_ = &platform;
  ctx.AddObserver(this);
  ready_ = true;
  return true;
}

void DebugOverlay::Shutdown() {
  if (!ready_) return;
  context_->RemoveObserver(this);
  // The renderer and platform bindings keep their data in the ImGui context, so that context is
  // destroyed last.
  ImGui_ImplOpenGL3_Shutdown();
  platform_->Shutdown();
  ImGui::DestroyContext(state_->context);
  state_->context = nullptr;
  ready_ = false;
}

// The ready_ test comes first because GetIO needs a live ImGui context.
bool DebugOverlay::WantsPointer() const { return ready_ && visible_ && ImGui::GetIO().WantCaptureMouse; }
bool DebugOverlay::WantsKeys() const { return ready_ && visible_ && ImGui::GetIO().WantCaptureKeyboard; }

void DebugOverlay::ContextLost(bool readable) {
  // Its GL objects are deleted in the old context while it is current; found gone, they went
  // with it and the UI renderer only forgets them.
  if (ready_ && readable) ImGui_ImplOpenGL3_DestroyDeviceObjects();
}

void DebugOverlay::ContextRestored() {
  if (ready_) ImGui_ImplOpenGL3_CreateDeviceObjects();
}

namespace {

// Draws one object and, if its node is open, its children. The selection is passed by reference,
// so a click at any depth reaches the caller.
void ObjectTree(GameObject& o, GameObject*& selected) {
  // With OpenOnArrow a single click on the label selects the object without unfolding it.
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (o.ChildCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selected == &o) flags |= ImGuiTreeNodeFlags_Selected;
  // ImGui hides what follows "##" but uses it in the widget's id, so the address keeps objects of
  // the same name apart.
  std::string label =
      o.Name() + (o.ActiveSelf() ? "" : " (inactive)") + "##" + std::to_string(reinterpret_cast<uintptr_t>(&o));
  bool open = ImGui::TreeNodeEx(label.c_str(), flags);
  if (ImGui::IsItemClicked()) selected = &o;
  if (open) {
    for (GameObject* ch : o.Children()) ObjectTree(*ch, selected);
    // TreePop belongs only to a node that reported itself open.
    ImGui::TreePop();
  }
}

void Inspector(GameObject& o) {
  bool active = o.ActiveSelf();
  // Checkbox returns true only in the frame of a click, so SetActive runs on a change and not on
  // every draw.
  if (ImGui::Checkbox("active", &active)) o.SetActive(active);
  ImGui::Text("tag %s, layer %d, id %llu", o.Tag().c_str(), o.Layer(), static_cast<unsigned long long>(o.Id()));
  Vec3 p = o.transform().Position();
  Vec3 r = o.transform().EulerAngles();
  ImGui::Text("position %.2f %.2f %.2f", p.x, p.y, p.z);
  ImGui::Text("rotation %.1f %.1f %.1f", r.x, r.y, r.z);
  for (auto& c : o.Components()) {
    // The address separates two components of the same type; the "enabled" box below reuses it for
    // its own id.
    std::string head = c->TypeName() + "##" + std::to_string(reinterpret_cast<uintptr_t>(c.get()));
    if (!ImGui::CollapsingHeader(head.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
    bool en = c->Enabled();
    std::string enLabel = "enabled##" + head;
    if (ImGui::Checkbox(enLabel.c_str(), &en)) c->Enabled(en);
    if (const ComponentType* t = ComponentRegistry::Get().Find(*c)) {
      for (const FieldInfo& f : t->fields) {
        Json v;
        std::string err;
        // Fields are read through reflection and shown as JSON text; one that cannot be written is
        // left out.
        if (WriteComponentField(*c, f.name, v, err)) {
          std::string text = v.dump();
          // 117 characters and the three dots make 120.
          if (text.size() > 120) text = text.substr(0, 117) + "...";
          ImGui::TextWrapped("%s: %s", f.name.c_str(), text.c_str());
        }
      }
    }
  }
}

}  // namespace

// The ImGui frame is begun and rendered even while the overlay is hidden, so each NewFrame has its
// Render; visible_ only decides whether windows are added.
void DebugOverlay::Draw(Engine& engine) {
  if (!ready_) return;
  ImGui_ImplOpenGL3_NewFrame();
  platform_->NewFrame();
  ImGui::NewFrame();
  RenderSystem* rs = engine.GetSystem<RenderSystem>();
  if (visible_) {
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(320, 420), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Debug (F1)")) {
      float dt = engine.clock().UnscaledDeltaTime();
      // A zero frame time, as on a first frame, shows 0 fps and avoids the division.
      ImGui::Text("%.1f fps, %.2f ms, frame %lld", dt > 0 ? 1.0f / dt : 0.0f, dt * 1000.0f,
                  engine.clock().FrameCount());
      ImGui::Text("game time %.2f s, time scale %.2f", engine.clock().Time(), engine.clock().TimeScale());
      if (rs) {
        const FrameStats& s = rs->renderer().LastFrame();
        ImGui::Text("draw calls %d (shadow %d), triangles %d", s.drawCalls, s.shadowDrawCalls, s.triangles);
        ImGui::Text("items %d drawn, %d culled; cameras %d, blits %d", s.itemsDrawn, s.itemsCulled, s.cameras, s.blits);
        ImGui::Text("temporary render textures %d", rs->renderer().TemporaryPoolSize());
        // The slider edits a copy, which is stored only when it changes.
        int q = rs->renderer().Settings().qualityLevel;
        if (ImGui::SliderInt("quality", &q, 0, 2)) rs->renderer().Settings().qualityLevel = q;
        ImGui::Checkbox("debug lines", &rs->Debug().enabled);
      }
      if (ImGui::CollapsingHeader("Scene")) {
        auto life = state_->selectedLife.lock();
        // The stored pointer is used only if its token still exists and says alive; otherwise the
        // selection reads as none.
        GameObject* sel = life && life->alive ? state_->selected : nullptr;
        for (Scene* sc : {&engine.scenes().PersistentScene(), &engine.scenes().ActiveScene()})
          for (GameObject* o : sc->Roots()) ObjectTree(*o, sel);
        // Also true when the old object has died, which clears the stale pointer.
        if (sel != state_->selected) {
          state_->selected = sel;
          state_->selectedLife = sel ? std::weak_ptr<LifeToken>(sel->Token()) : std::weak_ptr<LifeToken>();
        }
        if (sel) {
          ImGui::Separator();
          Inspector(*sel);
        }
      }
    }
    // ImGui wants End after every Begin, even one that returned false for a collapsed window, so
    // it stands outside the if.
    ImGui::End();
    if (rs)
      for (const auto& p : rs->DebugPanels()) {
        if (p.name.empty()) {
          p.draw();  // foreground drawing without a window
          continue;
        }
        if (ImGui::Begin(p.name.c_str())) p.draw();
        ImGui::End();
      }
  }
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Widgets: only inside a frame of the overlay.
namespace {
// WithinFrameScope is ImGui's internal flag for the time between NewFrame and the end of the
// frame. Outside it the widgets below do nothing, return false and leave their values unchanged.
bool InFrame() { return ImGui::GetCurrentContext() && ImGui::GetCurrentContext()->WithinFrameScope; }
}  // namespace

void DebugUi::Text(const std::string& t) {
  // TextUnformatted takes the string as it is, so a '%' in it is not read as a format.
  if (InFrame()) ImGui::TextUnformatted(t.c_str());
}
bool DebugUi::Button(const std::string& l) { return InFrame() && ImGui::Button(l.c_str()); }
bool DebugUi::Checkbox(const std::string& l, bool& v) { return InFrame() && ImGui::Checkbox(l.c_str(), &v); }
bool DebugUi::SliderFloat(const std::string& l, float& v, float lo, float hi) {
  return InFrame() && ImGui::SliderFloat(l.c_str(), &v, lo, hi);
}
bool DebugUi::SliderInt(const std::string& l, int& v, int lo, int hi) {
  return InFrame() && ImGui::SliderInt(l.c_str(), &v, lo, hi);
}
void DebugUi::Separator() {
  if (InFrame()) ImGui::Separator();
}
void DebugUi::SameLine() {
  if (InFrame()) ImGui::SameLine();
}
void DebugUi::DrawTexture(TextureHandle texture, float x, float y, float w, float h) {
  if (!InFrame()) return;
  RenderSystem* rs = RenderSystem::Find();
  // Without a render system, or with a native id of 0, nothing is drawn.
  uint64_t id = rs ? rs->renderer().NativeTexture(texture) : 0;
  if (!id) return;
  // GL textures have their first row at the bottom: flip v.
  ImGui::GetForegroundDrawList()->AddImage(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(id)), ImVec2(x, y),
                                           ImVec2(x + w, y + h), ImVec2(0, 1), ImVec2(1, 0));
}

}  // namespace pt
