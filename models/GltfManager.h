// GltfManager: the registry of building models, by id, and their load queue.
//
// A model is a GLTFComponent on a clone of gltfTemplate, made a child of the
// registry's own object at basePos and the base rotation. Load requests wait
// in a first-in first-out queue for one of AddSlotLimit slots; each slot is
// one model loading. An id is registered when the first load attempt of its
// model has finished, successfully or not; a model that is queued or still
// loading is invisible to the operations by id, and a second request for it
// is refused with an information line. The listeners hear when a batch of
// loads starts (LOAD_START, whenever a slot is tried with nothing loading),
// when each model's load ends, and when all have ended (LOAD_FINISH).
//
// The same class recolours its models and switches their render modes,
// moves, turns and scales them, reports the box spanned by their box
// colliders and takes clicks on them (GltfManagerAppearance.cpp); the host
// commands are added by GtlfManagerAndroid.
//
// Ownership: the registry owns the table and the queue; the models' objects
// belong to the scene, and Remove and RemoveAll destroy them. Main thread
// only. The finish step holds the registry's (re-entrant) lock for its whole
// body, events included; nothing else locks.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "bridge/IInteraction.h"
#include "engine/graphics/Material.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Cloneable.h"
#include "engine/scene/Ref.h"
#include "models/GLTFComponent.h"

namespace siteview {

class GltfManager : public Cloneable<GltfManager, IInteraction> {
public:
    static constexpr int32_t LOAD_START = 0;
    static constexpr int32_t LOAD_FINISH = 1;

    enum class RenderingMode : int32_t { Opaque = 0, Cutout = 1, Fade = 2, Transparent = 3 };

    using OnGltfClick = std::function<void(GLTFComponent& component)>;
    using OnGltfAllLoadFinish = std::function<void(int32_t loadState)>;
    using OnGltfLoadEnd = std::function<void(const std::string& id)>;

    // One load request, as it waits in the queue.
    struct GltfInfo {
        GltfInfo(bool isUrl_, std::string id_, std::string path_)
            : isUrl(isUrl_), id(std::move(id_)), path(std::move(path_)) {}
        bool isUrl;
        std::string id;
        std::string path;  // the file path or the URL
    };

    GltfManager() = default;
    // A copy takes the template, the base placement and the slot limit, and
    // starts with no models, no requests and no listeners.
    GltfManager(const GltfManager& other);

    // The template every model is cloned from.
    Ref<GLTFComponent> gltfTemplate;
    // World position of models created afterwards.
    Vec3 basePos;
    OnGltfAllLoadFinish onGltfAllLoadFinishHandler;
    OnGltfClick onGltfClickHanlder;
    OnGltfLoadEnd onGltfLoadEndHandler;
    // Largest number of loads in flight.
    int32_t AddSlotLimit = 4;

    // World rotation of models created afterwards: the Euler angles with 90
    // degrees added about the vertical axis.
    void baseRotate(const Vec3& eulerAngles);

    void LoadFile(const std::string& id, const std::string& filePath);
    void LoadNet(const std::string& id, const std::string& url);
    bool IsInstantiate(const std::string& id) const;
    // Registered, and the model's own object is active.
    bool IsActive(const std::string& id) const;
    void SetShow(const std::string& id, bool show);
    void Toggle(const std::string& id);
    void Remove(const std::string& id);
    void RemoveAll();
    GLTFComponent* GetGLTFComponent(const std::string& id) const;
    // Whether loads are in flight (requests queued behind them start as they
    // finish). Requests queued while nothing loads wait for the next request.
    bool HasLoadsInProgress() const;

    // Appearance, placement, bounds and picking (GltfManagerAppearance.cpp).
    void SetGltfColor(const std::string& id, float r, float g, float b, float a);
    void SetGltfColor(const std::string& id, const Color& color, RenderingMode renderingMode);
    void ResetColor(const std::string& id);
    static void SetMaterialRenderingMode(Material& material, RenderingMode renderingMode);
    // 0, 1 and 2 stay; every other value is Transparent.
    static RenderingMode GetMode(int32_t index);
    static int32_t GetModeCode(RenderingMode mode);
    void SetGltfPos(const std::string& id, const Vec3& pos);
    void SetGltfPos(const std::string& id, float x, float y, float z);
    // Relative to the registry's object, with 90 degrees added to yR.
    void SetGltfRotate(const std::string& id, float xR, float yR, float zR);
    void SetGltfScale(const std::string& id, const Vec3& scale);
    // The lower and upper corner of the model's box colliders, or none.
    std::optional<std::array<Vec3, 2>> GetGltfColliderPos(const std::string& id) const;

    bool ConsumeClick(const Vec3& screenPosition) override;
    virtual void AfterParentInit() {}

protected:
    void OnCreated() override;

private:
    void LoadGltfInQueen(const std::string& id, const std::string& path, bool isUrl);
    void TryLoadGltfInSlot();
    void LoadGltf(const GltfInfo& gltfInfo);
    GLTFComponent& CreateGLTF(const std::string& id);
    void OnLoadGltfFinish(GLTFComponent& component);
    // The registered model's component, on an object not destroyed, or null.
    GLTFComponent* Registered(const std::string& id) const;
    // Shows a registered model that is hidden.
    void ShowIfHidden(GLTFComponent& component);

    Quat baseRotateQ;
    std::atomic<int32_t> useSlot{0};
    std::unordered_map<std::string, Ref<GLTFComponent>> gltfTable;
    std::deque<GltfInfo> gltfAddQuene;
    // Ids whose model is loading: between its LoadGltf and its first finish.
    std::unordered_set<std::string> loadingIds_;
    std::recursive_mutex lock_;
};

}  // namespace siteview
