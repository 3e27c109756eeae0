#include "platform/view3d/sceneview.h"

#include "platform/core/errorreport.h"
#include "platform/scene/layer3d.h"
#include "platform/scene/light.h"
#include "platform/scene/material.h"
#include "platform/scene/scene.h"
#include "platform/scene/shape.h"
#include "platform/scene/text3d.h"
#include "platform/view3d/imagetexture.h"
#include "platform/view3d/meshrenderer.h"
#include "platform/view3d/raygeometry.h"
#include "platform/view3d/shapemeshes.h"
#include "platform/view3d/viewcoordinates.h"

#include <Qt3DCore/QEntity>
#include <Qt3DCore/QTransform>
#include <Qt3DExtras/QDiffuseSpecularMaterial>
#include <Qt3DExtras/QForwardRenderer>
#include <Qt3DExtras/Qt3DWindow>
#include <Qt3DLogic/QFrameAction>
#include <Qt3DRender/QCamera>
#include <Qt3DRender/QDirectionalLight>
#include <Qt3DRender/QGeometryRenderer>
#include <Qt3DRender/QRenderCapture>
#include <Qt3DRender/QRenderSettings>
#include <Qt3DRender/QTexture>

#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>
#include <limits>
#include <utility>

namespace platform::view3d {

namespace {

constexpr float kCameraDistance = 20.0f;
// Whether OpenGL here draws on the processor (Mesa's llvmpipe or softpipe, as under Xvfb).
bool rendersInSoftware()
{
    static const bool software = [] {
        QOffscreenSurface surface;
        surface.create();
        QOpenGLContext context;
        if (!context.create() || !context.makeCurrent(&surface))
            return true;
        const auto *renderer = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
        const QByteArray name = renderer ? QByteArray(renderer).toLower() : QByteArray();
        context.doneCurrent();
        return name.contains("llvmpipe") || name.contains("softpipe") || name.contains("software");
    }();
    return software;
}
constexpr float kFieldOfView = 60.0f;

QColor colourOf(QRgb argb)
{
    return QColor::fromRgba(argb);
}

// With GLINT_FRAME_LOG=path, every view appends a line "<ms> <view name>" to that file for each
// frame the renderer draws because the model changed; <ms> is the monotonic clock
// (CLOCK_MONOTONIC) in milliseconds. For measuring frame rates; the file is replaced at start.
void logFrame(const QString &view)
{
    static FILE *const log = [] {
        const QByteArray path = qgetenv("GLINT_FRAME_LOG");
        return path.isEmpty() ? nullptr : std::fopen(path.constData(), "w");
    }();
    if (!log)
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const double ms = double(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) / 1000.0;
    std::fprintf(log, "%.3f %s\n", ms, view.isEmpty() ? "-" : qPrintable(view));
    std::fflush(log);
}

} // namespace

SceneView::SceneView(scene::Scene *scene, QWidget *parent)
    : QWidget(parent), m_scene(scene), m_root(new Qt3DCore::QEntity)
{
    // Native down to the container, so that the 3D surface is a child of this widget's own
    // window: raising the top-level window raises a contained surface among its siblings, and a
    // surface parented to the top-level would then cover a native sibling (an edit box over the
    // scene) until something raised that again.
    setAttribute(Qt::WA_NativeWindow);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *frames = new Qt3DLogic::QFrameAction(m_root);
    m_root->addComponent(frames);
    connect(frames, &Qt3DLogic::QFrameAction::triggered, this, &SceneView::onFrame);

    for (scene::SceneNode *child : m_scene->children())
        syncTree(child);
    connect(m_scene, &scene::Scene::nodeChanged, this, &SceneView::onNodeChanged);
}

SceneView::~SceneView()
{
    disconnect(m_scene, nullptr, this, nullptr);
    if (!m_window)
        delete m_root;
}

void SceneView::ensureWindow()
{
    if (m_window)
        return;
    // The Qt3D engine (its window, aspects and renderer) starts with the first show, so a view
    // in a window that stays hidden costs nothing at start-up.
    m_window = new Qt3DExtras::Qt3DWindow;
    if (rendersInSoftware()) {
        // Qt3DWindow asks for 4 samples a pixel, here and as the default for later surfaces;
        // on the processor that doubles the time of a frame.
        QSurfaceFormat format = m_window->format();
        format.setSamples(0);
        m_window->setFormat(format);
        QSurfaceFormat defaults = QSurfaceFormat::defaultFormat();
        defaults.setSamples(0);
        QSurfaceFormat::setDefaultFormat(defaults);
    }
    m_container = QWidget::createWindowContainer(m_window, this);
    m_container->setAttribute(Qt::WA_NativeWindow);
    m_container->setFocusPolicy(Qt::StrongFocus);
    layout()->addWidget(m_container);

    // The scene is drawn again only when it changes: a software renderer cannot afford a
    // steady 60 frames of an unchanged picture.
    m_window->renderSettings()->setRenderPolicy(Qt3DRender::QRenderSettings::OnDemand);
    // Pictures are shown with their own colours: no gamma step on top of the lighting.
    static_cast<Qt3DExtras::QForwardRenderer *>(m_window->defaultFrameGraph())->setGamma(1.0f);
    m_capture = new Qt3DRender::QRenderCapture;
    m_window->activeFrameGraph()->setParent(m_capture);
    m_window->setActiveFrameGraph(m_capture);

    m_window->installEventFilter(this);
    m_window->setRootEntity(m_root);
    updateCamera();
    updateBackground();
    if (isVisible())
        m_container->show();
}

void SceneView::showEvent(QShowEvent *event)
{
    ensureWindow();
    QWidget::showEvent(event);
}

void SceneView::onNodeChanged(scene::SceneNode *node, scene::Change change)
{
    m_changed = true;
    if (node == m_scene) {
        if (change == scene::Change::Appearance)
            updateBackground();
        else if (change == scene::Change::Children)
            for (scene::SceneNode *child : m_scene->children())
                syncTree(child);
        return;
    }
    if (change == scene::Change::Children) {
        for (scene::SceneNode *child : node->children())
            syncTree(child);
        return;
    }
    auto *object = dynamic_cast<scene::Object3D *>(node);
    NodeEntities *entities = entitiesOf(node);
    if (!object || !entities)
        return;
    switch (change) {
    case scene::Change::Transform:
    case scene::Change::Size:
    case scene::Change::Repaint:
        updateTransform(object, *entities);
        updateLight(object, *entities);
        break;
    case scene::Change::Appearance:
        if (auto *shape = dynamic_cast<scene::Shape *>(object))
            buildShape(shape, *entities);
        updateLight(object, *entities);
        break;
    case scene::Change::Children: break;
    }
}

SceneView::NodeEntities *SceneView::entitiesOf(scene::SceneNode *node)
{
    auto it = m_entities.find(node);
    return it == m_entities.end() ? nullptr : &it.value();
}

void SceneView::syncTree(scene::SceneNode *node)
{
    auto *object = dynamic_cast<scene::Object3D *>(node);
    if (!object)
        return;
    NodeEntities &entities = ensureEntities(object);
    Qt3DCore::QEntity *parentEntity = m_root;
    if (NodeEntities *parent = entitiesOf(node->parent()))
        parentEntity = parent->frame;
    if (entities.frame->parent() != parentEntity)
        entities.frame->setParent(parentEntity);
    updateTransform(object, entities);
    if (auto *layer = dynamic_cast<scene::Layer3D *>(object); layer && !layer->hasBeenDrawn())
        m_undrawnLayers.insert(layer);
    for (scene::SceneNode *child : node->children())
        syncTree(child);
}

SceneView::NodeEntities &SceneView::ensureEntities(scene::Object3D *object)
{
    auto it = m_entities.find(object);
    if (it != m_entities.end())
        return it.value();
    NodeEntities entities;
    entities.frame = new Qt3DCore::QEntity(m_root);
    entities.frameTransform = new Qt3DCore::QTransform;
    entities.frame->addComponent(entities.frameTransform);
    entities.box = new Qt3DCore::QEntity(entities.frame);
    entities.boxTransform = new Qt3DCore::QTransform;
    entities.box->addComponent(entities.boxTransform);
    NodeEntities &stored = m_entities.insert(object, entities).value();
    if (auto *shape = dynamic_cast<scene::Shape *>(object))
        buildShape(shape, stored);
    if (dynamic_cast<scene::Light *>(object)) {
        stored.light = new Qt3DRender::QDirectionalLight;
        stored.frame->addComponent(stored.light);
        updateLight(object, stored);
    }
    return stored;
}

void SceneView::buildShape(scene::Shape *shape, NodeEntities &entities)
{
    if (shape->kind() == scene::ShapeKind::Text) {
        rebuildText(shape, entities);
        return;
    }
    if (entities.meshes.empty()) {
        MeshData mesh;
        switch (shape->kind()) {
        case scene::ShapeKind::Cube: mesh = cubeMesh(); break;
        case scene::ShapeKind::Sphere: mesh = sphereMesh(); break;
        case scene::ShapeKind::Cone: mesh = coneMesh(); break;
        case scene::ShapeKind::RoundCube: mesh = roundCubeMesh(); break;
        case scene::ShapeKind::Plane:
            // The one open surface. Back faces are culled, so a two-sided plane needs triangles
            // of its own for its back.
            mesh = planeMesh();
            if (shape->twoSided())
                mesh.append(backFacesOf(mesh));
            break;
        case scene::ShapeKind::Disk: mesh = diskMesh(); break;
        case scene::ShapeKind::Text: break;
        }
        auto *part = new Qt3DCore::QEntity(entities.box);
        auto *renderer = makeMeshRenderer(mesh, part);
        part->addComponent(renderer);
        entities.meshes.push_back(renderer);
        entities.meshData.push_back(std::move(mesh));
    }
    auto *part = static_cast<Qt3DCore::QEntity *>(entities.meshes.front()->parent());
    for (auto *old : part->componentsOfType<Qt3DRender::QMaterial>())
        part->removeComponent(old);
    if (auto *material = materialFor(shape->material()))
        part->addComponent(material);
}

void SceneView::rebuildText(scene::Shape *shape, NodeEntities &entities)
{
    auto *text = static_cast<scene::Text3D *>(shape);
    if (entities.meshes.empty() || entities.meshedText != text->text()) {
        const TextMeshes meshes = textMeshes(text->text(), QFont(QStringLiteral("DejaVu Sans")));
        const MeshData *parts[] = {&meshes.front, &meshes.back, &meshes.shaft};
        if (entities.meshes.empty()) {
            for (const MeshData *mesh : parts) {
                auto *part = new Qt3DCore::QEntity(entities.box);
                auto *renderer = makeMeshRenderer(*mesh, part);
                part->addComponent(renderer);
                entities.meshes.push_back(renderer);
            }
        } else {
            for (size_t i = 0; i < 3; ++i)
                updateMeshRenderer(entities.meshes[i], *parts[i]);
        }
        entities.meshData.assign({meshes.front, meshes.back, meshes.shaft});
        entities.meshedText = text->text();
    }
    scene::Material *materials[] = {text->frontMaterial(), text->backMaterial(), text->shaftMaterial()};
    for (size_t i = 0; i < 3; ++i) {
        auto *part = static_cast<Qt3DCore::QEntity *>(entities.meshes[i]->parent());
        for (auto *old : part->componentsOfType<Qt3DRender::QMaterial>())
            part->removeComponent(old);
        if (auto *material = materialFor(materials[i]))
            part->addComponent(material);
    }
}

Qt3DRender::QMaterial *SceneView::materialFor(scene::Material *material)
{
    if (!material)
        return nullptr;
    auto it = m_materials.find(material);
    if (it != m_materials.end())
        return it->material;
    auto *texture = new Qt3DRender::QTexture2D(m_root);
    // Mipmaps keep a photo shown small from shimmering, but in software GL they cost a third more
    // texture memory and about 20 ms of the UI thread at every picture change.
    const bool mipmaps = !rendersInSoftware();
    texture->setMinificationFilter(mipmaps ? Qt3DRender::QAbstractTexture::LinearMipMapLinear
                                           : Qt3DRender::QAbstractTexture::Linear);
    texture->setMagnificationFilter(Qt3DRender::QAbstractTexture::Linear);
    texture->setGenerateMipMaps(mipmaps);
    auto *image = new ImageTexture(texture);
    texture->addTextureImage(image);
    auto *qtMaterial = new Qt3DExtras::QDiffuseSpecularMaterial(m_root);
    qtMaterial->setDiffuse(QVariant::fromValue<Qt3DRender::QAbstractTexture *>(texture));
    m_materials.insert(material, MaterialEntry{qtMaterial, image});
    connect(material, &scene::Material::changed, this, [this, material] { updateMaterial(material); });
    connect(material, &QObject::destroyed, this, [this, material] { m_materials.remove(material); });
    updateMaterial(material);
    return qtMaterial;
}

void SceneView::updateMaterial(scene::Material *material)
{
    auto it = m_materials.find(material);
    if (it == m_materials.end())
        return;
    // Only what changed: Qt3D leaves a shape out of the next frame whenever one of its
    // material's parameters is set, even to the value it has.
    Qt3DExtras::QDiffuseSpecularMaterial *qtMaterial = it->material;
    const QColor ambient = colourOf(material->ambient());
    if (qtMaterial->ambient() != ambient)
        qtMaterial->setAmbient(ambient);
    // Qt3D scales the Phong highlight by (shininess + 2) / 2 to conserve energy; take that out
    // again so a specular colour means what it does in the classic model.
    const float normalisation = (material->shininess() + 2.0f) / 2.0f;
    const QColor specular = colourOf(material->specular());
    const QColor scaledSpecular = QColor::fromRgbF(specular.redF() / normalisation, specular.greenF() / normalisation,
                                                   specular.blueF() / normalisation);
    if (qtMaterial->specular().value<QColor>() != scaledSpecular)
        qtMaterial->setSpecular(scaledSpecular);
    if (qtMaterial->shininess() != material->shininess())
        qtMaterial->setShininess(material->shininess());
    it->texture->setImage(material->texture());
    m_changed = true;
}

void SceneView::updateTransform(scene::Object3D *object, NodeEntities &entities)
{
    entities.frameTransform->setMatrix(frameMatrix(*object));
    entities.boxTransform->setScale3D(QVector3D(object->width(), object->height(), object->depth()));
}

void SceneView::updateLight(scene::Object3D *object, NodeEntities &entities)
{
    auto *light = dynamic_cast<scene::Light *>(object);
    if (!light || !entities.light)
        return;
    // A light shines along its own -Z axis, turned with the light: unturned, it lights the
    // faces that look at the viewer.
    const QMatrix4x4 world = worldFrameMatrix(*light);
    entities.light->setWorldDirection(world.mapVector(QVector3D(0, 0, 1)).normalized());
    entities.light->setColor(colourOf(light->color()));
    entities.light->setIntensity(0.5f);
}

void SceneView::updateBackground()
{
    if (!m_window)
        return;
    auto *renderer = static_cast<Qt3DExtras::QForwardRenderer *>(m_window->defaultFrameGraph());
    renderer->setClearColor(colourOf(m_scene->backgroundColor()));
}

void SceneView::updateCamera()
{
    if (!m_window)
        return;
    Qt3DRender::QCamera *camera = m_window->camera();
    const float aspect = height() > 0 ? float(width()) / float(height()) : 1.0f;
    camera->lens()->setPerspectiveProjection(kFieldOfView, aspect, 0.1f, 1000.0f);
    camera->setPosition(QVector3D(0, 0, kCameraDistance));
    camera->setViewCenter(QVector3D(0, 0, 0));
    camera->setUpVector(QVector3D(0, 1, 0));
}

void SceneView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateCamera();
}

QWindow *SceneView::renderWindow()
{
    ensureWindow();
    return m_window;
}

QMatrix4x4 SceneView::viewMatrix() const
{
    if (m_window)
        return m_window->camera()->viewMatrix();
    // Where updateCamera() will put the camera.
    QMatrix4x4 view;
    view.lookAt(QVector3D(0, 0, kCameraDistance), QVector3D(0, 0, 0), QVector3D(0, 1, 0));
    return view;
}

QMatrix4x4 SceneView::projectionMatrix() const
{
    QMatrix4x4 projection;
    const float aspect = height() > 0 ? float(width()) / float(height()) : 1.0f;
    projection.perspective(kFieldOfView, aspect, 0.1f, 1000.0f);
    return projection;
}

QPointF SceneView::project(const QVector3D &modelPoint) const
{
    const QVector3D clip = (projectionMatrix() * viewMatrix()).map(toViewSpace(modelPoint));
    return {(clip.x() + 1.0) * 0.5 * width(), (1.0 - clip.y()) * 0.5 * height()};
}

QPointF SceneView::projectBoxPoint(const scene::Object3D &object, const QVector3D &unitPoint) const
{
    const QVector3D world = worldBoxMatrix(object).map(unitPoint);
    const QVector3D clip = (projectionMatrix() * viewMatrix()).map(world);
    return {(clip.x() + 1.0) * 0.5 * width(), (1.0 - clip.y()) * 0.5 * height()};
}

scene::Shape *SceneView::shapeAt(const QPoint &pixel) const
{
    const QMatrix4x4 inverseViewProjection = (projectionMatrix() * viewMatrix()).inverted();
    const float x = 2.0f * float(pixel.x()) / float(width()) - 1.0f;
    const float y = 1.0f - 2.0f * float(pixel.y()) / float(height());
    const QVector3D nearPoint = inverseViewProjection.map(QVector3D(x, y, -1));
    const QVector3D farPoint = inverseViewProjection.map(QVector3D(x, y, 1));

    scene::Shape *nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::infinity();
    for (auto it = m_entities.cbegin(); it != m_entities.cend(); ++it) {
        auto *shape = dynamic_cast<scene::Shape *>(it.key());
        if (!shape || shape->scene() != m_scene)
            continue;
        const QMatrix4x4 toLocal = worldBoxMatrix(*shape).inverted();
        const QVector3D origin = toLocal.map(nearPoint);
        const QVector3D direction = toLocal.map(farPoint) - origin;
        // The box holds every triangle: a ray that misses it, or meets it behind a nearer hit,
        // cannot pick this shape. The box's empty corners are no part of the shape.
        const float boxDistance = hitUnitBox(origin, direction);
        if (boxDistance < 0 || boxDistance >= nearestDistance)
            continue;
        for (const MeshData &mesh : it.value().meshData) {
            const double t = hitMesh(mesh, origin, direction);
            if (t >= 0 && t < nearestDistance) {
                nearestDistance = float(t);
                nearest = shape;
            }
        }
    }
    return nearest;
}

bool SceneView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (scene::Shape *shape = shapeAt(mouse->position().toPoint()); shape && shape->onDblClick())
                core::dispatchEvent(shape->onDblClick());
            return true;
        }
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            // Keys typed into the 3D view belong to the window that holds it.
            QCoreApplication::sendEvent(window(), event);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SceneView::onFrame()
{
    if (std::exchange(m_changed, false) && m_window->isExposed())
        logFrame(objectName());
    if (m_undrawnLayers.isEmpty() || !m_window->isExposed())
        return;
    for (scene::Layer3D *layer : std::as_const(m_undrawnLayers)) {
        if (layer->scene() == m_scene)
            layer->drawn();
    }
    m_undrawnLayers.clear();
}

QImage SceneView::captureFrame(int timeoutMs)
{
    ensureWindow();
    Qt3DRender::QRenderCaptureReply *reply = m_capture->requestCapture();
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    connect(reply, &Qt3DRender::QRenderCaptureReply::completed, &loop, &QEventLoop::quit);
    if (!reply->isComplete())
        loop.exec();
    QImage image = reply->isComplete() ? reply->image() : QImage();
    delete reply;
    return image;
}

} // namespace platform::view3d
