/*
 * Maps opaque Standard and Unlit materials to shared white copies and moves their colour into the
 * instance tint. A lookup goes first by material id and version; on a miss, a byte key of the
 * other properties finds or creates the copy.
 */
#include "platform/render/ColorBatching.h"

#include <cstring>

#include "platform/render/Material.h"

namespace pt {
namespace {

template <class T>
void Put(std::string& key, const T& v) {
  key.append(reinterpret_cast<const char*>(&v), sizeof v);
}

}  // namespace

void ColorBatching::Clear() {
  byId_.clear();
  shared_.clear();
}

const Material* ColorBatching::Resolve(const Material& m, Vec4& tint) {
  if ((m.Shader() != ShaderId::Standard && m.Shader() != ShaderId::Unlit) || m.Blend() != BlendMode::Opaque) return &m;
  auto it = byId_.find(m.Id());
  if (it == byId_.end() || it->second.version != m.Version()) {
    // Everything but the colour decides the batch.
    std::string key;
    Put(key, static_cast<int>(m.Shader()));
    Put(key, m.DoubleSided());
    Put(key, m.RenderQueue());
    Vec4 color{1};
    for (const MaterialProperty& p : m.Properties()) {
      if (p.name == "_Color") {
        color = p.value;
        continue;
      }
      key += p.name;
      // The terminator marks where the name ends and the raw value bytes begin.
      key.push_back('\0');
      Put(key, static_cast<int>(p.type));
      Put(key, p.value);
      Put(key, p.texture.index);
      Put(key, p.texture.generation);
      Put(key, p.asset.get());
    }
    auto& slot = shared_[key];
    if (!slot) {
      // Held by pointer, so the address kept in byId_ stays valid when the map rehashes.
      slot = std::make_unique<Material>(m);
      slot->SetColor("_Color", Color(1, 1, 1, 1));
    }
    Entry e;
    e.version = m.Version();
    e.shared = slot.get();
    e.color = color;
    it = byId_.insert_or_assign(m.Id(), e).first;
  }
  tint *= it->second.color;
  return it->second.shared;
}

}  // namespace pt
