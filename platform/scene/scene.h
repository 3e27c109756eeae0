// The root of a 3D object model: the window's own node, its background colour and change signal.
#pragma once

#include "platform/scene/scenenode.h"

#include <QObject>
#include <QRgb>

namespace platform::scene {

class Scene : public QObject, public SceneNode
{
    Q_OBJECT
public:
    explicit Scene(const QString &name = {});

    // The node tree, not the QObject one.
    using SceneNode::children;
    using SceneNode::parent;
    using SceneNode::setParent;

    QRgb backgroundColor() const { return m_background; }
    void setBackgroundColor(QRgb colour);

Q_SIGNALS:
    // Any node in this scene changed; views redraw from the model.
    void nodeChanged(platform::scene::SceneNode *node, platform::scene::Change change);

private:
    QRgb m_background = 0xFFFFFFFF;
};

} // namespace platform::scene
