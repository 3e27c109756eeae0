// A triangle mesh in the interleaved layout the 3D view uploads: position, normal and texture coordinate.
#pragma once

#include <QVector2D>
#include <QVector3D>
#include <QtGlobal>
#include <vector>

namespace platform::view3d {

struct MeshData
{
    static constexpr int floatsPerVertex = 8;

    // Per vertex: x y z, nx ny nz, u v.
    std::vector<float> vertices;
    // Triangles, counter-clockwise seen from the side the normal points to.
    std::vector<quint32> indices;

    int vertexCount() const { return int(vertices.size()) / floatsPerVertex; }
    int triangleCount() const { return int(indices.size()) / 3; }
    bool isEmpty() const { return indices.empty(); }

    // Adds `other` after this mesh's vertices, so both keep their own triangles.
    void append(const MeshData &other);

    // Returns the index of the new vertex.
    quint32 addVertex(const QVector3D &position, const QVector3D &normal, const QVector2D &texCoord);
    void addTriangle(quint32 a, quint32 b, quint32 c);
    // Two triangles for the quad a b c d, given counter-clockwise.
    void addQuad(quint32 a, quint32 b, quint32 c, quint32 d);

    QVector3D position(int vertex) const;
    QVector3D normal(int vertex) const;
    QVector2D texCoord(int vertex) const;
};

} // namespace platform::view3d
