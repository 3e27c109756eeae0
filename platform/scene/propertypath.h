// The float properties of scene objects that an animation can drive, looked up by path.
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace platform::scene {

class SceneNode;

struct FloatProperty
{
    std::function<float()> get;
    std::function<void(float)> set;
};

// "Width", "Position.X", "RotationAngle.Y", "Scale.Z", ... of `node`; nothing when the
// path names no property of it.
std::optional<FloatProperty> findFloatProperty(SceneNode *node, const QString &path);

} // namespace platform::scene
