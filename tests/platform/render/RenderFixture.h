#pragma once
// A headless engine with the null renderer installed and the render components registered.
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSystem.h"
#include "support/EngineFixture.h"

namespace pt::test {

class RenderTest : public EngineTest {
 protected:
  RenderTest() {
    render = InstallRender(*engine, {});
    RegisterRenderComponents();
  }
  Renderer& renderer() { return render->renderer(); }
  GameObject& Make(const std::string& name, const Vec3& pos = Vec3(0)) {
    GameObject& o = scene().CreateObject(name);
    o.transform().Position(pos);
    return o;
  }
  RenderSystem* render = nullptr;
};

}  // namespace pt::test
