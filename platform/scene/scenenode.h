// A node of the 3D object model: name, tag, parent and an ordered list of children.
#pragma once

#include <QString>
#include <vector>

namespace platform::scene {

class Scene;

enum class Change { Transform, Size, Children, Appearance, Repaint };

class SceneNode
{
public:
    explicit SceneNode(const QString &name = {});
    virtual ~SceneNode();
    SceneNode(const SceneNode &) = delete;
    SceneNode &operator=(const SceneNode &) = delete;

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    SceneNode *parent() const { return m_parent; }
    // The same parent again changes nothing; another parent takes the node out of the old
    // parent's children and appends it at the end of the new parent's.
    void setParent(SceneNode *parent);

    const std::vector<SceneNode *> &children() const { return m_children; }
    int childrenCount() const { return int(m_children.size()); }
    SceneNode *child(int index) const;
    int indexOf(const SceneNode *node) const;

    // The scene this node belongs to, or nullptr while it hangs in no scene.
    Scene *scene() const;

protected:
    // Puts `node` at `index` of the children; used where the platform places a child itself.
    void insertChild(int index, SceneNode *node);
    void notify(Change change);
    // Called after the node got another parent or lost its parent, also when that was destroyed.
    virtual void parentChanged() {}

private:
    void detachFromParent();

    QString m_name;
    int m_tag = 0;
    SceneNode *m_parent = nullptr;
    std::vector<SceneNode *> m_children;
};

} // namespace platform::scene
