// ProjectionManager: flat textured planes, by a host-chosen id.
//
// Each plane is a 10 x 10 plane primitive (facing +y, with a collider and the
// default lit material), a child of the manager's object, turned half a turn
// about the vertical axis when it is made. A plane of length L along an axis
// has local scale L / 10 there; its y scale is 0. A texture comes from a PNG
// or JPEG file, read and decoded synchronously, and is shown unlit and
// alpha-blended. Planes take no clicks, so the registry is not part of the
// click chain. It owns its planes' scene objects; hiding a plane keeps it.
//
// On creation it names its scene object "ProjectionManager", where host
// commands find it (the commands are added by ProjectionManagerAndroid).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/math/Vec3.h"
#include "engine/scene/Cloneable.h"
#include "engine/scene/Ref.h"

namespace siteview {

class SceneObject;
class Texture;

class ProjectionManager : public Cloneable<ProjectionManager> {
public:
    // Projection image files larger than this are refused before reading.
    static constexpr long long MAX_IMAGE_FILE_BYTES = 64LL * 1024 * 1024;

    std::unordered_map<std::string, Ref<SceneObject>> planes;

    // Called once by the creation step; empty here, for subclasses.
    virtual void AfterParentInit() {}

    // An empty plane under id; false (and a log line) when id exists.
    bool AddProjection(const std::string& id);
    // Adds, then positions, sizes and textures the plane; nothing more when
    // id exists.
    void AddProjection(const std::string& id, const std::string& filePathOrAsset, bool isFilePath,
                       const Vec3& position, int width, int height);
    void SetPlanePosition(const std::string& id, const Vec3& position);
    void SetPlaneSize(const std::string& id, int width, int height);
    // Reads and decodes the file when isFilePath is set (asset paths are not
    // loaded: the plane keeps its material). A file that cannot be opened,
    // read or decoded throws std::runtime_error and leaves the plane as it
    // was, without a log line.
    void SetPlaneProjection(const std::string& id, const std::string& filePathOrAsset, bool isFilePath);
    void ShowPlane(const std::string& id, bool show);
    void RemovePlane(const std::string& id);
    void RemoveAll();

    bool IsInstantiate(const std::string& id) const { return Find(id) != nullptr; }
    bool IsShowing(const std::string& id) const;

    void RemapReferences(const CloneMap& map) override;

protected:
    void OnCreated() override;

private:
    // The live plane of that id, or null.
    SceneObject* Find(const std::string& id) const;
    // As Find, logging "plane doesn't exist,id:" when there is none.
    SceneObject* GetMyPlane(const std::string& id) const;
    // The picture of the file, or null for an asset path; throws when the
    // file cannot be read or decoded.
    std::shared_ptr<Texture> LoadTexture(const std::string& filePathOrAsset, bool isFilePath, int width,
                                         int height) const;
};

}  // namespace siteview
