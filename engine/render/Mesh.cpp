// Grid meshes and the canvas hand-over.
#include "render/Mesh.h"

#include "core/World.h"

namespace eng {

// Builds flat grids and gives each renderer two things made on demand: its mesh on first use, and
// a writable pixel copy of the texture once the game asks for one. World vertices are worked out
// from that mesh at every request. After writing pixels the game calls uploadCanvas, which raises
// their version number at most once a frame.
Mesh Mesh::grid(Vec2 size, Vec2 pivot, int columns, int rows) {
    Mesh m;
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            float u = float(c) / float(columns), v = float(r) / float(rows);
            // v runs down the picture while y runs up, hence 1 - v: with size 2 x 2 and pivot 0.5,
            // the first vertex is (-1, 1) with uv (0, 0).
            m.vertices.push_back({(u - pivot.x) * size.x, (1 - v - pivot.y) * size.y, 0});
            m.uv.push_back({u, v});
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            int i = r * (columns + 1) + c;
            // A row holds columns + 1 vertices, so with 2 columns the first cell gives triangles
            // 0, 1, 3 and 1, 4, 3.
            m.triangles.insert(m.triangles.end(), {i, i + 1, i + columns + 1, i + 1, i + columns + 2, i + columns + 1});
        }
    return m;
}

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
    t.field("texture", &MeshRenderer::texture)
        .field("size", &MeshRenderer::size)
        .field("columns", &MeshRenderer::columns)
        .field("rows", &MeshRenderer::rows)
        .field("color", &MeshRenderer::color)
        .field("sortingLayer", &MeshRenderer::sortingLayer)
        .field("sortingOrder", &MeshRenderer::sortingOrder)
        .unique();
}

const Mesh& MeshRenderer::mesh() {
    // Later changes to size, columns, rows or texture leave a made mesh as it is.
    if (!meshMade_) {
        Vec2 s = size;
        Vec2 pivot{0.5f, 0.5f};
        if (texture) {
            if (s.x <= 0 || s.y <= 0) s = {texture->worldWidth(), texture->worldHeight()};
            pivot = texture->pivot;
        }
        mesh_ = Mesh::grid(s, pivot, columns, rows);
        meshMade_ = true;
    }
    return mesh_;
}

void MeshRenderer::setMesh(Mesh m) {
    mesh_ = std::move(m);
    meshMade_ = true;
}

void MeshRenderer::worldVertices(std::vector<Vec3>& out) {
    const Mesh& m = mesh();
    const Transform& t = transform();
    out.resize(m.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i) out[i] = t.transformPoint(m.vertices[i]);
}

PixelImage& MeshRenderer::canvas() {
    if (!canvas_) {
        canvas_ = std::make_shared<Sprite>();
        canvas_->pixels = std::make_shared<PixelImage>();
        if (texture) {
            canvas_->name = texture->name + " (canvas)";
            canvas_->widthPx = texture->widthPx;
            canvas_->heightPx = texture->heightPx;
            canvas_->pivot = texture->pivot;
            canvas_->pixelsPerUnit = texture->pixelsPerUnit;
            canvas_->uid = texture->uid;
            if (texture->pixels) *canvas_->pixels = *texture->pixels;
        }
        // The copy brought the texture's version along; the canvas counts its own from 0.
        canvas_->pixels->version = 0;
    }
    return *canvas_->pixels;
}

void MeshRenderer::uploadCanvas() {
    PixelImage& c = canvas();
    uint64_t frame = world().services().frame;
    // uploadFrame_ starts at the largest value, so a first call in frame 0 still counts.
    if (uploadFrame_ == frame) return;
    uploadFrame_ = frame;
    ++c.version;
    ++uploads_;
}

}  // namespace eng
