// Materials and render textures as scene data names them (see RenderCodecs.h).
#include <filesystem>

#include "platform/data/AssetDatabase.h"
#include "platform/render/RenderCodecs.h"
#include "platform/render/RenderSystem.h"

namespace pt {

namespace {

// Overwrites only the settings present in j, so the caller's defaults in d stay for the rest. An
// unknown key is an error, which catches misspelt settings; "name" is skipped because the codec
// reads it.
bool ReadTextureDesc(const Json& j, RenderTextureDesc& d, std::string& err) {
  for (auto& [k, v] : j.items()) {
    if (k == "name") continue;
    if (k == "width" || k == "height" || k == "depthBits") {
      // The type test comes first because get on a non-number throws. The range is checked in 64
      // bits, before the value is narrowed to int.
      if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 4096)
        return detail::Fail(err, "\"" + k + "\": expected a whole number from 0 to 4096");
      int x = v.get<int>();
      (k == "width" ? d.width : k == "height" ? d.height : d.depthBits) = x;
    } else if (k == "format") {
      if (v == "RGBA8")
        d.format = TextureFormat::RGBA8;
      else if (v == "Depth")
        d.format = TextureFormat::Depth;
      else
        return detail::Fail(err, "\"format\": expected \"RGBA8\" or \"Depth\"");
    } else {
      return detail::Fail(err, "unknown render texture setting \"" + k + "\"");
    }
  }
  // The range check above lets 0 through because depthBits may be 0, so the two sizes are checked
  // again here.
  if (d.width < 1 || d.height < 1) return detail::Fail(err, "render texture width and height must be at least 1");
  return true;
}

// The shared asset of that name; a definition (file or inline) sets its description.
RenderTextureRef MakeRenderTexture(const std::string& name, const RenderTextureDesc* definition, std::string& err) {
  // The texture is fetched or made with a default description first and defined afterwards, so a
  // name can be used before its definition is read. Without a render system nothing is shared:
  // each call makes a separate texture.
  RenderTextureRef rt;
  if (RenderSystem* sys = RenderSystem::Find())
    rt = sys->RenderTextureAsset(name, RenderTextureDesc{});
  else
    rt = std::make_shared<RenderTexture>(name, RenderTextureDesc{});
  if (definition && !rt->Define(*definition, err)) return nullptr;
  return rt;
}

// Checks v against `type` before storing it in m under `name`. Messages from nested codecs get the
// property name put in front, so an error reads from the outside in.
bool ReadPropertyValue(const std::string& name, const Json& v, PropertyType type, Material& m, LoadContext& ctx,
                       std::string& err) {
  switch (type) {
    case PropertyType::Float:
      if (!v.is_number()) return detail::Fail(err, "\"" + name + "\": expected a number");
      m.SetFloat(name, v.get<float>());
      return true;
    case PropertyType::Color: {
      Color c;
      if (!Codec<Color>::Read(v, c, ctx, err)) return detail::Fail(err, "\"" + name + "\": " + err);
      m.SetColor(name, c);
      return true;
    }
    case PropertyType::Vector: {
      // Components left out stay zero: [1, 2] is stored as (1, 2, 0, 0).
      float f[4] = {0, 0, 0, 0};
      if (!v.is_array() || v.size() < 2 || v.size() > 4)
        return detail::Fail(err, "\"" + name + "\": expected 2 to 4 numbers");
      for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return detail::Fail(err, "\"" + name + "\": expected numbers");
        f[i] = v[i].get<float>();
      }
      m.SetVector(name, {f[0], f[1], f[2], f[3]});
      return true;
    }
    case PropertyType::Texture: {
      RenderTextureRef rt;
      // "white" is a reserved word for the empty handle. It has to be caught before the codec,
      // which would take it as the name of a render texture and create one.
      if (v.is_string() && v.get<std::string>() == "white") {
        m.SetTexture(name, TextureHandle{});
        return true;
      }
      if (!Codec<RenderTextureRef>::Read(v, rt, ctx, err)) return detail::Fail(err, "\"" + name + "\": " + err);
      m.SetTexture(name, rt);
      return true;
    }
  }
  return true;
}

}  // namespace

// Fills m from a JSON object and stops at the first bad setting, leaving m partly filled. The
// codec below therefore reads into a fresh material and drops it on failure.
bool ReadMaterial(const Json& j, Material& m, LoadContext& ctx, std::string& err) {
  if (!j.is_object()) return detail::Fail(err, "expected a material object, got " + detail::JsonKind(j));
  ShaderId shader = ShaderId::Standard;
  // The shader is settled before the loop, wherever its key stands: constructing the material
  // replaces all of m, and the property types below depend on the shader.
  if (j.contains("shader")) {
    if (!j["shader"].is_string()) return detail::Fail(err, "\"shader\": expected a shader name");
    auto s = FindShader(j["shader"].get<std::string>());
    if (!s) return detail::Fail(err, "unknown shader \"" + j["shader"].get<std::string>() + "\"");
    shader = *s;
  }
  m = Material(shader);
  for (auto& [k, v] : j.items()) {
    if (k == "shader" || k == "comment") continue;
    if (k == "name") {
      if (!v.is_string()) return detail::Fail(err, "\"name\": expected a string");
      m.name = v.get<std::string>();
    } else if (k == "blend") {
      if (v == "Opaque")
        m.Blend(BlendMode::Opaque);
      else if (v == "Alpha")
        m.Blend(BlendMode::Alpha);
      else if (v == "Additive")
        m.Blend(BlendMode::Additive);
      else
        return detail::Fail(err, "\"blend\": expected \"Opaque\", \"Alpha\" or \"Additive\"");
    } else if (k == "doubleSided") {
      if (!v.is_boolean()) return detail::Fail(err, "\"doubleSided\": expected true or false");
      m.DoubleSided(v.get<bool>());
    } else if (k == "queue") {
      if (!v.is_number_integer()) return detail::Fail(err, "\"queue\": expected a whole number");
      m.RenderQueue(v.get<int>());
    } else if (!k.empty() && k[0] == '_') {
      // The shader's declared type wins; unknown properties are typed by their value.
      PropertyType type = PropertyType::Float;
      // For an undeclared property, "#FF0000" becomes a colour, "Marks1" a texture and [1, 0, 0,
      // 1] a vector, not a colour. Anything else, such as null or true, stays Float and is
      // rejected as not a number.
      if (const MaterialProperty* p = m.Find(k))
        type = p->type;
      else if (v.is_string())
        type = (v.get<std::string>().rfind('#', 0) == 0) ? PropertyType::Color : PropertyType::Texture;
      else if (v.is_array())
        type = PropertyType::Vector;
      else if (v.is_object())
        type = PropertyType::Texture;
      if (!ReadPropertyValue(k, v, type, m, ctx, err)) return false;
    } else {
      return detail::Fail(err, "unknown material setting \"" + k + "\" (properties start with \"_\")");
    }
  }
  return true;
}

// Names and inline objects both go through the render system's material cache, so equal references
// give the same Material and a change to it shows wherever it is used. Without a render system
// each read makes a new one.
bool Codec<std::shared_ptr<Material>>::Read(const Json& j, std::shared_ptr<Material>& v, LoadContext& ctx,
                                            std::string& err) {
  if (j.is_null()) {
    v.reset();
    return true;
  }
  RenderSystem* sys = RenderSystem::Find();
  std::string root = ctx.assets ? ctx.assets->Root() : std::string();
  if (j.is_string()) {
    std::string name = j.get<std::string>();
    // The key includes the assets path, which keeps equal names from different asset folders
    // apart. It is also the file path without ".json".
    std::string key = ctx.assets ? ctx.assets->Path("materials/" + name) : "materials/" + name;
    if (sys)
      if (auto m = sys->MaterialAsset(key)) {
        v = m;
        return true;
      }
    // Checked only after the cache, so a material already registered is found even without an
    // assets folder.
    if (!ctx.assets) return detail::Fail(err, "material \"" + name + "\": no assets folder to read it from");
    Json doc;
    std::string path = key + ".json";
    if (!AssetDatabase::ReadJsonFile(path, doc, err)) return detail::Fail(err, "material \"" + name + "\": " + err);
    auto m = std::make_shared<Material>();
    if (!ReadMaterial(doc, *m, ctx, err)) return detail::Fail(err, "material \"" + name + "\": " + err);
    // A file that gives no name takes the one it was asked for by, so Write has something to put
    // out.
    if (m->name.empty()) m->name = name;
    // Added only after a complete read, so a broken file is not cached and the next reference
    // tries it again.
    if (sys) sys->AddMaterialAsset(key, m);
    v = m;
    return true;
  }
  if (j.is_object()) {
    // The root is part of the key because texture names inside the object are looked up in that
    // assets folder; the same text can mean something else under another root.
    std::string key = "inline:" + root + ":" + j.dump();
    if (sys)
      if (auto m = sys->MaterialAsset(key)) {
        v = m;
        return true;
      }
    auto m = std::make_shared<Material>();
    if (!ReadMaterial(j, *m, ctx, err)) return false;
    if (sys) sys->AddMaterialAsset(key, m);
    v = m;
    return true;
  }
  return detail::Fail(err, "expected a material name or object, got " + detail::JsonKind(j));
}

// Writes the name alone, none of the properties. A null material becomes JSON null, which Read
// turns back into a null pointer.
Json Codec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& v) {
  if (!v) return nullptr;
  return v->name;
}

// A string refers to a texture by name, with an optional file as its definition; an object is
// itself the definition. Either way the texture comes from MakeRenderTexture, and v becomes null
// if the definition is refused there.
bool Codec<RenderTextureRef>::Read(const Json& j, RenderTextureRef& v, LoadContext& ctx, std::string& err) {
  if (j.is_null()) {
    v.reset();
    return true;
  }
  RenderTextureDesc d;
  if (j.is_string()) {
    std::string name = j.get<std::string>();
    bool fromFile = false;
    if (ctx.assets) {
      std::string path = ctx.assets->Path("textures/" + name + ".json");
      std::error_code ec;
      // The error_code overload does not throw; a path that cannot be checked counts as having no
      // file.
      if (std::filesystem::exists(path, ec)) {
        Json doc;
        if (!AssetDatabase::ReadJsonFile(path, doc, err)) return false;
        if (!doc.is_object()) return detail::Fail(err, path + ": expected an object");
        if (!ReadTextureDesc(doc, d, err)) return detail::Fail(err, path + ": " + err);
        fromFile = true;
      }
    }
    // Without a file no definition is passed, so merely naming a texture does not reset one that
    // was defined elsewhere to the default size.
    v = MakeRenderTexture(name, fromFile ? &d : nullptr, err);
    return v != nullptr;
  }
  if (j.is_object()) {
    // The name is required because it is the key the texture is shared under. Settings left out,
    // such as the height in {"name": "Marks1", "width": 512}, keep their defaults.
    if (!j.contains("name") || !j["name"].is_string()) return detail::Fail(err, "a render texture needs a \"name\"");
    if (!ReadTextureDesc(j, d, err)) return false;
    v = MakeRenderTexture(j["name"].get<std::string>(), &d, err);
    return v != nullptr;
  }
  return detail::Fail(err, "expected a render texture name or object, got " + detail::JsonKind(j));
}

}  // namespace pt
