/*
 * Builds a Qt3D geometry renderer with one interleaved vertex buffer, read through three float
 * attributes, and a separate 32-bit index buffer. makeMeshRenderer() wires the attributes once,
 * and updateMeshRenderer() then fills buffers and counts, finding the buffers again through the
 * geometry's attributes.
 */
#include "platform/view3d/meshrenderer.h"

#include <Qt3DCore/QAttribute>
#include <Qt3DCore/QBuffer>
#include <Qt3DCore/QGeometry>

namespace platform::view3d {

using Qt3DCore::QAttribute;

namespace {

// 32 bytes a vertex, shared by all three attributes.
constexpr uint vertexStride = MeshData::floatsPerVertex * sizeof(float);

QAttribute *addVertexAttribute(Qt3DCore::QGeometry *geometry, Qt3DCore::QBuffer *buffer, const QString &name, uint size,
                               uint offsetInFloats)
{
    // The count starts at 0 and is set by updateMeshRenderer(); the byte offset is offsetInFloats
    // times four, so texture coordinates at 6 start at byte 24.
    auto *attribute = new QAttribute(buffer, name, QAttribute::Float, size, 0, offsetInFloats * sizeof(float),
                                     vertexStride, geometry);
    attribute->setAttributeType(QAttribute::VertexAttribute);
    geometry->addAttribute(attribute);
    return attribute;
}

template <typename T> QByteArray bytesOf(const std::vector<T> &values)
{
    return QByteArray(reinterpret_cast<const char *>(values.data()), qsizetype(values.size() * sizeof(T)));
}

} // namespace

Qt3DRender::QGeometryRenderer *makeMeshRenderer(const MeshData &mesh, Qt3DCore::QNode *parent)
{
    auto *renderer = new Qt3DRender::QGeometryRenderer(parent);
    auto *geometry = new Qt3DCore::QGeometry(renderer);
    auto *vertexBuffer = new Qt3DCore::QBuffer(geometry);
    auto *indexBuffer = new Qt3DCore::QBuffer(geometry);

    QAttribute *position = addVertexAttribute(geometry, vertexBuffer, QAttribute::defaultPositionAttributeName(), 3, 0);
    addVertexAttribute(geometry, vertexBuffer, QAttribute::defaultNormalAttributeName(), 3, 3);
    addVertexAttribute(geometry, vertexBuffer, QAttribute::defaultTextureCoordinateAttributeName(), 2, 6);
    auto *indices = new QAttribute(geometry);
    indices->setAttributeType(QAttribute::IndexAttribute);
    indices->setVertexBaseType(QAttribute::UnsignedInt);
    indices->setBuffer(indexBuffer);
    geometry->addAttribute(indices);
    // updateMeshRenderer() reaches the vertex buffer through this attribute.
    geometry->setBoundingVolumePositionAttribute(position);

    renderer->setPrimitiveType(Qt3DRender::QGeometryRenderer::Triangles);
    renderer->setGeometry(geometry);
    updateMeshRenderer(renderer, mesh);
    return renderer;
}

void updateMeshRenderer(Qt3DRender::QGeometryRenderer *renderer, const MeshData &mesh)
{
    Qt3DCore::QGeometry *geometry = renderer->geometry();
    QAttribute *indices = nullptr;
    // The index attribute counts indices, and every other attribute counts vertices.
    for (QAttribute *attribute : geometry->attributes()) {
        if (attribute->attributeType() == QAttribute::IndexAttribute) {
            indices = attribute;
            attribute->setCount(uint(mesh.indices.size()));
        } else {
            attribute->setCount(uint(mesh.vertexCount()));
        }
    }
    // Textures hold their picture's top row first (imagetexture.h), where a mesh has v = 1.
    std::vector<float> vertices = mesh.vertices;
    // Float 7 is the first vertex's v, and each step moves to the next vertex's v; a v of 0.25
    // becomes 0.75.
    for (std::size_t v = 7; v < vertices.size(); v += MeshData::floatsPerVertex)
        vertices[v] = 1.0f - vertices[v];
    // All vertex attributes share the position attribute's buffer.
    geometry->boundingVolumePositionAttribute()->buffer()->setData(bytesOf(vertices));
    indices->buffer()->setData(bytesOf(mesh.indices));
    // For indexed triangles, the count to draw is the number of indices.
    renderer->setVertexCount(int(mesh.indices.size()));
}

} // namespace platform::view3d
