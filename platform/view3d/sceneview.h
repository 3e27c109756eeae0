// The Qt3D view of an object model: draws its shapes with their textured materials, its lights
// and background through the default camera, reports double-clicks on shapes and captures frames.
// Runs on the UI thread; captureFrame() waits for the renderer, at most the time it is given.
// The scene's nodes and materials must outlive the view: their owner deletes the view first.
#pragma once

#include "platform/scene/scenenode.h"
#include "platform/view3d/meshdata.h"

#include <QHash>
#include <QImage>
#include <QMatrix4x4>
#include <QSet>
#include <QWidget>

namespace Qt3DCore {
class QEntity;
class QTransform;
} // namespace Qt3DCore
namespace Qt3DRender {
class QCamera;
class QRenderCapture;
class QDirectionalLight;
class QGeometryRenderer;
class QMaterial;
} // namespace Qt3DRender
namespace Qt3DExtras {
class Qt3DWindow;
class QDiffuseSpecularMaterial;
} // namespace Qt3DExtras

namespace platform::scene {
class Scene;
class SceneNode;
class Object3D;
class Shape;
class Material;
class Layer3D;
} // namespace platform::scene

namespace platform::view3d {

class ImageTexture;

class SceneView : public QWidget
{
    Q_OBJECT
public:
    explicit SceneView(scene::Scene *scene, QWidget *parent = nullptr);
    ~SceneView() override;

    // Projection of a point given in the model's world coordinates onto this widget, in pixels.
    QPointF project(const QVector3D &modelPoint) const;
    // Projection of a point given in `object`'s unit box ([-0.5, 0.5]^3) onto this widget.
    QPointF projectBoxPoint(const scene::Object3D &object, const QVector3D &unitPoint) const;
    // The shape drawn at a widget pixel, the nearest one where several overlap; nullptr when
    // there is none.
    scene::Shape *shapeAt(const QPoint &pixel) const;

    // The next rendered frame; a null image if none arrives within `timeoutMs`.
    QImage captureFrame(int timeoutMs = 10000);

    // The native surface the scene is drawn on; it receives the mouse and keys. Made at the
    // first show, or here.
    QWindow *renderWindow();

    QMatrix4x4 viewMatrix() const;
    QMatrix4x4 projectionMatrix() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct NodeEntities
    {
        Qt3DCore::QEntity *frame = nullptr; // position, turn, scale; children hang here
        Qt3DCore::QTransform *frameTransform = nullptr;
        Qt3DCore::QEntity *box = nullptr; // scaled to the object's size; meshes hang here
        Qt3DCore::QTransform *boxTransform = nullptr;
        Qt3DRender::QDirectionalLight *light = nullptr;
        std::vector<Qt3DRender::QGeometryRenderer *> meshes;
        // What the meshes hold, in the unit box: picking tests the triangles as drawn.
        std::vector<MeshData> meshData;
        QString meshedText;
    };

    void onNodeChanged(scene::SceneNode *node, scene::Change change);
    void syncTree(scene::SceneNode *node);
    NodeEntities *entitiesOf(scene::SceneNode *node);
    NodeEntities &ensureEntities(scene::Object3D *object);
    void buildShape(scene::Shape *shape, NodeEntities &entities);
    void rebuildText(scene::Shape *shape, NodeEntities &entities);
    Qt3DRender::QMaterial *materialFor(scene::Material *material);
    void updateMaterial(scene::Material *material);
    void updateTransform(scene::Object3D *object, NodeEntities &entities);
    void updateLight(scene::Object3D *object, NodeEntities &entities);
    void updateBackground();
    void updateCamera();
    void onFrame();
    void ensureWindow();

    scene::Scene *m_scene;
    Qt3DExtras::Qt3DWindow *m_window = nullptr; // with the engine, made at the first show
    QWidget *m_container = nullptr;
    Qt3DCore::QEntity *m_root;
    Qt3DRender::QRenderCapture *m_capture = nullptr;
    QHash<scene::SceneNode *, NodeEntities> m_entities;
    // Layers that get their style object at the next drawn frame.
    QSet<scene::Layer3D *> m_undrawnLayers;
    // Whether the model changed since the last frame: the renderer draws only then.
    bool m_changed = true;
    struct MaterialEntry
    {
        Qt3DExtras::QDiffuseSpecularMaterial *material;
        ImageTexture *texture;
    };
    QHash<scene::Material *, MaterialEntry> m_materials;
};

} // namespace platform::view3d
