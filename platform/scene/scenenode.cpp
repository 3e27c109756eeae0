/*
 * Keeps parent and child links of the node tree consistent and reports tree changes to the root
 * Scene. Links are plain pointers with no ownership; a destroyed node unhooks its children and
 * itself. Adding or removing one child reports Change::Children from the parent whose list
 * changed.
 */
#include "platform/scene/scenenode.h"

#include "platform/scene/scene.h"

#include <algorithm>

namespace platform::scene {

SceneNode::SceneNode(const QString &name) : m_name(name) {}

SceneNode::~SceneNode()
{
    // Children are owned elsewhere (by their window); they are only unhooked here.
    const std::vector<SceneNode *> children = std::move(m_children);
    m_children.clear();
    for (SceneNode *child : children) {
        child->m_parent = nullptr;
        child->parentChanged();
    }
    detachFromParent();
}

void SceneNode::setParent(SceneNode *parent)
{
    if (parent == m_parent)
        return;
    detachFromParent();
    if (parent) {
        m_parent = parent;
        parent->m_children.push_back(this);
        parent->notify(Change::Children);
    }
    parentChanged();
}

void SceneNode::insertChild(int index, SceneNode *node)
{
    // A node already here keeps its place; index does not move it.
    if (node->m_parent == this)
        return;
    node->detachFromParent();
    node->m_parent = this;
    // With three children, 10 appends at 3 and -1 inserts at 0.
    index = std::clamp(index, 0, childrenCount());
    m_children.insert(m_children.begin() + index, node);
    notify(Change::Children);
    node->parentChanged();
}

void SceneNode::detachFromParent()
{
    if (!m_parent)
        return;
    SceneNode *old = m_parent;
    auto &siblings = old->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_parent = nullptr;
    old->notify(Change::Children);
}

SceneNode *SceneNode::child(int index) const
{
    return index >= 0 && index < childrenCount() ? m_children[size_t(index)] : nullptr;
}

int SceneNode::indexOf(const SceneNode *node) const
{
    auto it = std::find(m_children.begin(), m_children.end(), node);
    return it == m_children.end() ? -1 : int(it - m_children.begin());
}

Scene *SceneNode::scene() const
{
    const SceneNode *node = this;
    while (node->m_parent)
        node = node->m_parent;
    return dynamic_cast<Scene *>(const_cast<SceneNode *>(node));
}

void SceneNode::notify(Change change)
{
    if (Scene *root = scene())
        root->nodeChanged(this, change);
}

} // namespace platform::scene
