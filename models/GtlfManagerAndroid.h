// GtlfManagerAndroid: the model registry as the host sees it.
//
// It adds one host command per registry operation, addressed to the scene
// object "GltfManager", each taking one text payload. Multi-field payloads
// are split at every "^" and must have exactly the expected number of fields
// (a path or URL cannot hold "^"); the single-field commands take the whole
// payload as the id. A wrong field count logs the command's usage line; a
// vector, colour or boolean that Help::Util refuses is logged there; either
// way nothing changes. A number that does not parse ends the command
// (PayloadError), logged by the dispatcher.
//
// When it is created (AfterParentInit) it forwards the load events to the
// host unless useDefaultDelegate is false, and makes gltfPlugin on the
// scene's host channel in every case. Clicks reach the host only after
// EnableClickHandleAndroid with "true".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bridge/CommandReceiver.h"
#include "engine/scene/Cloneable.h"
#include "models/GltfManager.h"
#include "models/GltfPlugin.h"

namespace siteview {

class GtlfManagerAndroid : public Cloneable<GtlfManagerAndroid, GltfManager>, public CommandReceiver {
private:
    // Made when the facade is created.
    std::optional<JavaProject::GltfPlugin> gltfPlugin;

public:
    // Whether the load events are forwarded to the host; read at creation.
    bool useDefaultDelegate = true;

    // x#y#z
    void SetBasePosAndroid(const std::string& payload);
    // true|false
    void EnableClickHandleAndroid(const std::string& payload);
    // id^xS#yS#zS
    void SetGltfScaleAndroid(const std::string& payload);
    // A decimal 32-bit integer.
    void SetSyncAddSlotLimitAndroid(const std::string& payload);
    // The whole payload is the id; answers ReturnGltfColliderBoxPosAndroid.
    void GetGltfColliderBoxAndroid(const std::string& payload);
    // x#y#z, degrees.
    void SetBaseRotateAndroid(const std::string& payload);
    // id^path
    void LoadFileAndroid(const std::string& payload);
    // id^url
    void LoadNetAndroid(const std::string& payload);
    // id^x#y#z
    void SetGltfPosAndroid(const std::string& payload);
    // id^xR#yR#zR, degrees.
    void SetGltfRotateAndroid(const std::string& payload);
    // id^r#g#b#a, in transparent mode.
    void SetGltfColorAndroid(const std::string& payload);
    // id^mode^r#g#b#a
    void SetGltfColorRenderingModeAndroid(const std::string& payload);
    // The whole payload is the id.
    void ResetColorAndroid(const std::string& payload);
    // id^show, shown exactly when show is "true".
    void SetShowAndroid(const std::string& payload);
    // The whole payload is the id.
    void ToggleAndroid(const std::string& payload);
    void RemoveAndroid(const std::string& payload);
    // The payload is ignored.
    void RemoveAllAndroid(const std::string& payload);

    bool ReceiveCommand(std::string_view method, const std::string& payload) override;

    void AfterParentInit() override;

private:
    void OnGltfAllLoadFinishDelegate(int32_t loadState);
    void OnGltfLoadEndDelegate(const std::string& id);
    void OnGltfClickAndroid(GLTFComponent& component);
};

}  // namespace siteview
