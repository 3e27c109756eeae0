/*
 * Builds an interleaved mesh of eight floats a vertex, whose index list names vertices by number,
 * and reads single attributes back out of it.
 */
#include "platform/view3d/meshdata.h"

namespace platform::view3d {

void MeshData::append(const MeshData &other)
{
    // The other mesh's indices shift by this mesh's vertex count: with 4 vertices here, the
    // other's vertex 0 becomes 4.
    const auto offset = quint32(vertexCount());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    indices.reserve(indices.size() + other.indices.size());
    for (quint32 index : other.indices)
        indices.push_back(index + offset);
}

quint32 MeshData::addVertex(const QVector3D &position, const QVector3D &normal, const QVector2D &texCoord)
{
    const auto index = quint32(vertexCount());
    vertices.insert(vertices.end(), {position.x(), position.y(), position.z(), normal.x(), normal.y(), normal.z(),
                                     texCoord.x(), texCoord.y()});
    return index;
}

void MeshData::addTriangle(quint32 a, quint32 b, quint32 c)
{
    indices.insert(indices.end(), {a, b, c});
}

void MeshData::addQuad(quint32 a, quint32 b, quint32 c, quint32 d)
{
    // Splits the quad along the diagonal from a to c into a b c and a c d, keeping the quad's
    // winding.
    indices.insert(indices.end(), {a, b, c, a, c, d});
}

QVector3D MeshData::position(int vertex) const
{
    // vertex must be below vertexCount().
    const float *v = vertices.data() + vertex * floatsPerVertex;
    return {v[0], v[1], v[2]};
}

QVector3D MeshData::normal(int vertex) const
{
    const float *v = vertices.data() + vertex * floatsPerVertex;
    return {v[3], v[4], v[5]};
}

QVector2D MeshData::texCoord(int vertex) const
{
    const float *v = vertices.data() + vertex * floatsPerVertex;
    return {v[6], v[7]};
}

} // namespace platform::view3d
