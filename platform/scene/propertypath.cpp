/*
 * Maps path strings to getter and setter pairs for the float properties of an Object3D. A fixed
 * table pairs each path with captureless lambdas that convert to plain function pointers;
 * findFloatProperty scans it and binds the matching pair to one object. Values are set through the
 * object's own setters, so the usual change reports follow.
 */
#include "platform/scene/propertypath.h"

#include "platform/scene/object3d.h"

#include <array>

namespace platform::scene {

namespace {

struct Entry
{
    const char *path;
    float (*get)(const Object3D &);
    void (*set)(Object3D &, float);
};

// Per-axis entries use the one-axis setters, so the other two axes keep their values.
const std::array<Entry, 13> kObject3DProperties{{
    {"Width", [](const Object3D &o) { return o.width(); }, [](Object3D &o, float v) { o.setWidth(v); }},
    {"Height", [](const Object3D &o) { return o.height(); }, [](Object3D &o, float v) { o.setHeight(v); }},
    {"Depth", [](const Object3D &o) { return o.depth(); }, [](Object3D &o, float v) { o.setDepth(v); }},
    {"Opacity", [](const Object3D &o) { return o.opacity(); }, [](Object3D &o, float v) { o.setOpacity(v); }},
    {"Position.X", [](const Object3D &o) { return o.position().x(); }, [](Object3D &o, float v) { o.setPositionX(v); }},
    {"Position.Y", [](const Object3D &o) { return o.position().y(); }, [](Object3D &o, float v) { o.setPositionY(v); }},
    {"Position.Z", [](const Object3D &o) { return o.position().z(); }, [](Object3D &o, float v) { o.setPositionZ(v); }},
    {"RotationAngle.X", [](const Object3D &o) { return o.rotationAngle().x(); },
     [](Object3D &o, float v) { o.setRotationAngleX(v); }},
    {"RotationAngle.Y", [](const Object3D &o) { return o.rotationAngle().y(); },
     [](Object3D &o, float v) { o.setRotationAngleY(v); }},
    {"RotationAngle.Z", [](const Object3D &o) { return o.rotationAngle().z(); },
     [](Object3D &o, float v) { o.setRotationAngleZ(v); }},
    {"Scale.X", [](const Object3D &o) { return o.scale().x(); }, [](Object3D &o, float v) { o.setScaleX(v); }},
    {"Scale.Y", [](const Object3D &o) { return o.scale().y(); }, [](Object3D &o, float v) { o.setScaleY(v); }},
    {"Scale.Z", [](const Object3D &o) { return o.scale().z(); }, [](Object3D &o, float v) { o.setScaleZ(v); }},
}};

} // namespace

std::optional<FloatProperty> findFloatProperty(SceneNode *node, const QString &path)
{
    // Any node that is not an Object3D, null included, has no properties here.
    auto *object = dynamic_cast<Object3D *>(node);
    if (!object)
        return std::nullopt;
    for (const Entry &entry : kObject3DProperties) {
        // Exact, case-sensitive match against the table's text.
        if (path == QLatin1String(entry.path)) {
            auto get = entry.get;
            auto set = entry.set;
            // The result keeps a plain pointer to the object, so it must not be called after the
            // object is destroyed.
            return FloatProperty{[object, get] { return get(*object); }, [object, set](float v) { set(*object, v); }};
        }
    }
    return std::nullopt;
}

} // namespace platform::scene
