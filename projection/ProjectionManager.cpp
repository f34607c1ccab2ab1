// ProjectionManager: the plane table, plane placement and image textures.
#include "projection/ProjectionManager.h"

#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Primitives.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/Texture.h"
#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/math/TextForm.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace siteview {
namespace {

// Keeps a table from id to plane reference and carries out every operation by looking the plane up
// there first. Find treats an entry whose object is gone or destroyed as absent; the setters go
// through GetMyPlane, which logs the miss, and then do nothing. Size has to be set before texture,
// because SetPlaneProjection works out the texture's starting size from the plane's scale. Image
// errors are thrown before the plane's renderer is touched.
constexpr float PLANE_UNITS = 10;

// The whole content of a regular file; throws when it cannot be opened or
// read, or is larger than maxBytes.
std::vector<uint8_t> ReadImageFile(const std::string& path, long long maxBytes) {
    // The error_code form returns false instead of throwing its own exception type, so a missing
    // path and a directory both end in the runtime_error below.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) throw std::runtime_error("cannot open projection image:" + path);
    std::ifstream stream(path, std::ios::binary);
    if (!stream) throw std::runtime_error("cannot open projection image:" + path);
    stream.seekg(0, std::ios::end);
    const std::streamoff length = stream.tellg();
    // tellg gives -1 on failure. This must be ruled out before the cast to size_t, which would
    // turn -1 into a huge length.
    if (!stream || length < 0) throw std::runtime_error("cannot read projection image:" + path);
    // Tested before the buffer is allocated. A file of exactly maxBytes passes; one byte more is
    // refused.
    if (length > maxBytes) throw std::runtime_error("projection image too large:" + path);
    stream.seekg(0, std::ios::beg);
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
    // A file that shrinks after it was measured reads short. An empty file passes, 0 against 0,
    // and is left to the decoder.
    if (stream.gcount() != static_cast<std::streamsize>(length)) {
        throw std::runtime_error("cannot read projection image:" + path);
    }
    return bytes;
}

// The plane's length along one axis from its local scale there.
int PlaneLength(float scale) { return SaturatingToInt(scale * PLANE_UNITS); }

}  // namespace

// The name is set before the hook runs, so a subclass's AfterParentInit already sees the object
// under its final name.
void ProjectionManager::OnCreated() {
    Object().SetName("ProjectionManager");
    AfterParentInit();
}

SceneObject* ProjectionManager::Find(const std::string& id) const {
    const auto found = planes.find(id);
    if (found == planes.end()) return nullptr;
    SceneObject* plane = found->second.Get();
    return plane && !plane->IsDestroyed() ? plane : nullptr;
}

// IsShowing also comes through here and so logs an unknown id, while IsInstantiate uses Find and
// stays silent.
SceneObject* ProjectionManager::GetMyPlane(const std::string& id) const {
    SceneObject* plane = Find(id);
    if (!plane) Log::Info("plane doesn't exist,id:" + id);
    return plane;
}

bool ProjectionManager::AddProjection(const std::string& id) {
    // Asks Find, not the table, so an entry left behind by a destroyed plane does not block its
    // id.
    if (Find(id)) {
        Log::Info("already exist projection:" + id);
        return false;
    }
    SceneObject& plane = CreatePlane(GetScene(), "Plane", &Object());
    plane.transform.SetEulerAngles({0, 180, 0});
    // Assignment through operator[] also overwrites such a leftover entry, which emplace would
    // keep.
    planes[id] = plane.SelfRef();
    Log::Info("add projection success,id:" + id);
    return true;
}

void ProjectionManager::AddProjection(const std::string& id, const std::string& filePathOrAsset, bool isFilePath,
                                      const Vec3& position, int width, int height) {
    // Stopping here keeps a call with a taken id from moving, resizing or retexturing the existing
    // plane.
    if (!AddProjection(id)) return;
    SetPlanePosition(id, position);
    // Comes before the texture, which reads the scale set here. If the texture step throws, the
    // plane stays registered, placed and sized, with its default material.
    SetPlaneSize(id, width, height);
    SetPlaneProjection(id, filePathOrAsset, isFilePath);
}

void ProjectionManager::SetPlanePosition(const std::string& id, const Vec3& position) {
    SceneObject* plane = GetMyPlane(id);
    if (!plane) return;
    plane->transform.SetPosition(position);
    Log::Info("set projection " + id + " position:" + ToText(position));
}

void ProjectionManager::SetPlaneSize(const std::string& id, int width, int height) {
    SceneObject* plane = GetMyPlane(id);
    if (!plane) return;
    plane->transform.SetLocalScale(
        {static_cast<float>(width) / PLANE_UNITS, 0, static_cast<float>(height) / PLANE_UNITS});
    Log::Info("set projection " + id + " size:" + std::to_string(width) + "," + std::to_string(height));
}

void ProjectionManager::SetPlaneProjection(const std::string& id, const std::string& filePathOrAsset,
                                           bool isFilePath) {
    SceneObject* plane = GetMyPlane(id);
    if (!plane) return;
    // Turns the scale back into lengths: 5.6 gives 56, and a plane never sized, at scale 1, gives
    // 10.
    const Vec3 scale = plane->transform.LocalScale();
    if (std::shared_ptr<Texture> texture =
            LoadTexture(filePathOrAsset, isFilePath, PlaneLength(scale.x), PlaneLength(scale.z))) {
        // A new material for each call, so a texture change on one plane cannot show on another.
        auto material = std::make_shared<Material>(Shader::UnlitTransparentTexture());
        material->mainTexture = std::move(texture);
        material->receivesShadows = true;
        if (auto* renderer = plane->GetComponent<MeshRenderer>()) renderer->sharedMaterials = {std::move(material)};
    }
    Log::Info("set projection " + id + " texture:" + filePathOrAsset);
}

std::shared_ptr<Texture> ProjectionManager::LoadTexture(const std::string& filePathOrAsset, bool isFilePath,
                                                        int width, int height) const {
    if (!isFilePath) return nullptr;
    const std::vector<uint8_t> bytes = ReadImageFile(filePathOrAsset, MAX_IMAGE_FILE_BYTES);
    // The size passed in is only a start: after decoding, the texture has the picture's own size,
    // such as 3 x 2 on a 56 x 77 plane.
    auto texture = std::make_shared<Texture>(width, height);
    // A picture that does not decode would leave a blank plane behind a
    // success line: it fails like a file that cannot be read.
    if (!texture->LoadImage(std::span<const uint8_t>(bytes))) {
        throw std::runtime_error("cannot decode projection image:" + filePathOrAsset);
    }
    return texture;
}

void ProjectionManager::ShowPlane(const std::string& id, bool show) {
    SceneObject* plane = GetMyPlane(id);
    if (!plane) return;
    plane->SetActive(show);
    Log::Info("set projection " + id + " show:" + (show ? "True" : "False"));
}

void ProjectionManager::RemovePlane(const std::string& id) {
    SceneObject* plane = GetMyPlane(id);
    if (!plane) return;
    // Erasing the entry alone would leave the plane in the scene with no id to reach it by.
    GetScene().Destroy(*plane);
    planes.erase(id);
    Log::Info("set projection " + id + "remove");
}

// Entries without an object are skipped, and no log line is written. The table is cleared after
// the loop, since erasing inside it would invalidate the iteration.
void ProjectionManager::RemoveAll() {
    for (const auto& [id, entry] : planes) {
        if (SceneObject* plane = entry.Get()) GetScene().Destroy(*plane);
    }
    planes.clear();
}

bool ProjectionManager::IsShowing(const std::string& id) const {
    const SceneObject* plane = GetMyPlane(id);
    return plane && plane->ActiveSelf();
}

// Only the references go to the map; the ids stay as they are.
void ProjectionManager::RemapReferences(const CloneMap& map) {
    for (auto& [id, plane] : planes) map.Remap(plane);
}

}  // namespace siteview
