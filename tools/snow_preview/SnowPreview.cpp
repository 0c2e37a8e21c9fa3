// Renders a snow field offscreen and writes a PNG: a truck plows one lane, turns, plows a
// second; by the capture the first lane is refilling (thin grey snow, faded tracks) while the
// second is freshly clear (dark wet road, soft banks, the plow's scrape).
//   snow_preview OUT.png
#include <cstdio>
#include <memory>
#include <string>

#include "game/snow/ClearImprintTexture.h"
#include "game/snow/ImprintTextureAggregation.h"
#include "game/snow/RenderDepth.h"
#include "game/snow/SnowFieldSurface.h"
#include "game/snow/SnowModule.h"
#include "game/snow/SnowShaders.h"
#include "game/snow/SnowTriggersManagerPathfinding.h"
#include "platform/boot/StandardSystems.h"
#include "platform/data/AssetDatabase.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/sdl/SdlGpuContext.h"
#include "platform/render/Light.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ScreenCapture.h"

namespace pt {
namespace {

// Collects the cells it drives into and frees them when it leaves, as vehicles do.
class Plow : public Component {
 public:
  void OnTriggerBegin(Collider& other) override {
    if (auto* f = FieldOf(other)) f->CollectSnow(other);
  }
  void OnTriggerEnd(Collider& other) override {
    if (auto* f = FieldOf(other)) f->FreeupCollider(other);
  }

 private:
  static SnowTriggersManagerPathfinding* FieldOf(Collider& c) {
    GameObject* p = c.gameObject().Parent();
    return c.gameObject().CompareTag("SnowTrigger") && p ? p->GetComponent<SnowTriggersManagerPathfinding>() : nullptr;
  }
};

std::shared_ptr<Material> Standard(const Color& c) {
  auto m = std::make_shared<Material>(ShaderId::Standard);
  m->SetColor("_Color", c);
  return m;
}

int Run(const std::string& out) {
  SdlGpuContext context;
  GpuContextDesc desc;
  desc.mode = GpuMode::Offscreen;
  desc.width = 720;
  desc.height = 960;
  if (!context.Create(desc)) {
    std::fprintf(stderr, "snow_preview: no GL ES 3 context\n");
    return 1;
  }
  int status = 0;
  {
    Engine engine;
    StandardSystemsOptions so;
    so.systems = Systems::Physics | Systems::Render;
    so.render.context = &context;
    std::string err;
    if (!InstallStandardSystems(engine, so, err).ok()) {
      std::fprintf(stderr, "snow_preview: %s\n", err.c_str());
      return 1;
    }
    RegisterPhysicsComponents();
    RegisterRenderComponents();
    RegisterSnowComponents();

    // The field comes in through the scene loader, from its compact grid: 16 x 16 cells of
    // 2.5, local (0..37.5) placed so the area is centred on the origin.
    AssetDatabase db("/nonexistent-assets");
    engine.scenes().SetBuildList({"preview"});
    engine.scenes().SetLoader([&](Scene& s, const std::string&, std::string& e) {
      return db.LoadSceneText(s, R"({"objects": [{"name": "Snow", "position": [-18.75, 0, -18.75],
          "components": [{"type": "SnowTriggersManagerPathfinding",
                          "fields": {"areaWidth": 16, "areaLength": 16, "regenerationSpeed": 0.03, "grid": {}}}]}]})",
                              "preview.json", e);
    });
    if (!engine.scenes().LoadSceneNow(0)) {
      std::fprintf(stderr, "snow_preview: %s\n", engine.scenes().LastError().c_str());
      return 2;
    }
    Scene& s = engine.scenes().ActiveScene();
    GameObject& field = *engine.scenes().FindByName("Snow");

    auto& env = s.CreateObject("Environment").AddComponent<RenderEnvironment>();
    env.fog = false;
    auto& sun = s.CreateObject("Sun");
    sun.transform().EulerAngles({50, 30, 0});
    sun.AddComponent<Light>();

    // Imprint: a depth camera 10 below the surface looking up writes marks; the aggregation
    // folds them into the imprint the ground's two-tone shader reads.
    auto marks = std::make_shared<RenderTexture>("Marks", RenderTextureDesc{256, 256, TextureFormat::RGBA8, 0});
    auto imprint = std::make_shared<RenderTexture>("Imprint", RenderTextureDesc{256, 256, TextureFormat::RGBA8, 0});
    auto& depthObj = s.CreateObject("DepthCam");
    depthObj.transform().SetPose({0, -10, 0}, FromEuler({-90, 0, 0}));
    auto& depthCam = depthObj.AddComponent<Camera>();
    depthCam.orthographic = true;
    depthCam.orthographicSize = 20;
    depthCam.nearClipPlane = 1;
    depthCam.farClipPlane = 30;
    depthCam.targetTexture = marks;
    depthCam.cullingMask = ~static_cast<int32_t>(1u << field.Child(0)->Layer());  // not the snow blocks
    auto& rd = depthObj.AddComponent<RenderDepth>();
    rd.depthRenderMat = std::make_shared<Material>(SnowShaders().depth);
    rd.depthRenderMat->SetFloat("_GroundDistance", 10);
    auto& agg = s.CreateObject("Imprint").AddComponent<ImprintTextureAggregation>();
    agg.imprintTexture = imprint;
    agg.imprintAggregationMat = std::make_shared<Material>(SnowShaders().aggregate);
    agg.imprintAggregationMat->SetTexture("_MarkTex", marks);
    agg.imprintAggregationMat->SetFloat("_RegrowRate", 0.004f);  // the smallest step an 8-bit texture keeps is 1/255
    agg.gameObject().AddComponent<ClearImprintTexture>().imprintTexture = imprint;

    // The field's surface: one grid lifted by the cells' amounts, reading the imprint over the
    // 40 x 40 area as the levels wire it.
    auto& surface = field.AddComponent<SnowFieldSurface>();
    surface.material = std::make_shared<Material>(SnowShaders().field);
    surface.material->SetTexture("_ImprintTex", imprint);
    surface.material->SetVector("_ImprintRect", Vec4(-20, -20, 1.0f / 40, 1.0f / 40));

    auto& ground = s.CreateObject("Ground");
    ground.transform().LocalScale({40, 1, 40});
    auto& gr = ground.AddComponent<MeshRenderer>();
    gr.mesh = PrimitiveType::Plane;
    gr.material = std::make_shared<Material>(SnowShaders().surface);
    gr.material->SetColor("_TopColor", Color(0.4f, 0.44f, 0.52f, 1));
    gr.material->SetColor("_BottomColor", Color(0.17f, 0.17f, 0.2f, 1));
    gr.material->SetTexture("_ImprintTex", imprint);

    auto& cam = s.CreateObject("Main Camera");
    cam.Tag("MainCamera");
    cam.transform().SetPose({0, 42, -24}, FromEuler({60, 0, 0}));
    cam.AddComponent<Camera>().fieldOfView = 50;

    auto& truck = s.CreateObject("Truck");
    truck.AddComponent<Rigidbody>().IsKinematic(true);
    truck.AddComponent<SphereCollider>().Radius(1.2f);
    truck.AddComponent<Plow>();
    auto& body = s.CreateObject("Body", &truck);
    body.transform().LocalPosition({0, 0.75f, 0});
    body.transform().LocalScale({1.8f, 1.1f, 3.0f});
    body.AddComponent<MeshRenderer>().material = Standard(Color(0.98f, 0.62f, 0.1f, 1));
    auto& blade = s.CreateObject("Blade", &truck);
    blade.transform().LocalPosition({0, 0.3f, 1.8f});
    blade.transform().LocalScale({2.6f, 0.5f, 0.3f});
    blade.AddComponent<MeshRenderer>().material = Standard(Color(0.35f, 0.35f, 0.38f, 1));

    // Lane 1 along x at z = -7.5, left to right; a pause; then lane 2 along z at x = 6.25, away
    // from the camera. Cells regrow at 0.03 a second, so lane 1 is refilling at the capture.
    const double dt = 1.0 / 60.0;
    auto drive = [&](Vec3 from, Vec3 to, float yaw, double seconds) {
      int frames = static_cast<int>(seconds / dt);
      for (int i = 0; i <= frames && status == 0; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(frames);
        truck.transform().SetPose(from + (to - from) * t, FromEuler({0, yaw, 0}));
        if (!engine.Frame(dt)) status = 1;
      }
    };
    drive({-22, 0, -7.5f}, {22, 0, -7.5f}, 90, 5.0);
    truck.transform().Position({30, 0, 30});  // off the field while lane 1 refills
    for (int i = 0; i < 60 * 2 && status == 0; ++i)
      if (!engine.Frame(dt)) status = 1;
    drive({6.25f, 0, -22}, {6.25f, 0, 14}, 0, 4.0);
    ScreenCapture::CaptureScreenshot(out);
    if (status == 0 && !engine.Frame(dt)) status = 1;
  }
  context.Destroy();
  return status;
}

}  // namespace
}  // namespace pt

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: snow_preview OUT.png\n");
    return 2;
  }
  return pt::Run(argv[1]);
}
