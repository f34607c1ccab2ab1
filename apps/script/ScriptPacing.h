// ScriptPacing: how frames, idle waits and pictures pass for a ScriptExecutor.
//
// The executor decides what each instruction means; a pacing decides how that
// happens in time. The headless script runner lets frames pass at once in
// virtual time and returns when they are over; the live desktop player only
// notes the wait and lets the window's frames carry it out, so its calls
// return before anything has passed.
#pragma once

#include <cstdint>
#include <string>

namespace siteview {

class ScriptPacing {
public:
    virtual ~ScriptPacing() = default;

    // Lets count frames pass (none for 0).
    virtual void RunFrames(uint64_t count) = 0;
    // Lets at least one frame pass, then more until the view has no pending
    // work, giving up after about seconds of real time with
    // ScriptExecutor::IdleTimedOut.
    virtual void Idle(double seconds) = 0;
    // A picture of the view as drawn at its last frame, to the file.
    virtual void TakePicture(const std::string& file) = 0;
    virtual void SetSize(int width, int height) = 0;
};

}  // namespace siteview
