// Textured meshes: triangles with texture coordinates, drawn among the sprites
// by draw layer and order. The texture is a picture (SVG art or a PNG) or a
// canvas of raw RGBA bytes the game writes and hands over when it changed.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "scene/Assets.h"

namespace eng {

struct Mesh {
    std::vector<Vec3> vertices;  // local units
    std::vector<Vec2> uv;        // texture coordinates: (0, 0) the picture's top-left, (1, 1) its bottom-right
    std::vector<int> triangles;  // three vertex indices per triangle
    // A flat grid of columns x rows cells over `size`, its pivot (0..1 from the
    // left and from the bottom) at the local origin.
    static Mesh grid(Vec2 size, Vec2 pivot, int columns, int rows);
};

class MeshRenderer : public Component {
public:
    SpriteRef texture;
    Vec2 size;                   // world units; zero: the texture's own size
    int columns = 1, rows = 1;   // the grid the mesh is made of
    Color color;
    std::string sortingLayer = "Default";
    int sortingOrder = 0;

    static void reflect(TypeBuilder<MeshRenderer>& t);
    // The grid mesh, made on first use (or the mesh given by setMesh).
    const Mesh& mesh();
    void setMesh(Mesh m);
    // The mesh's vertices in world space.
    void worldVertices(std::vector<Vec3>& out);

    // The canvas: the texture's pixels copied once, to be written by the game;
    // drawn instead of the texture from then on. Empty (0 x 0) when the
    // texture has no pixels (SVG art).
    PixelImage& canvas();
    bool hasCanvas() const { return canvas_ != nullptr; }
    // Hands the canvas to the renderer. Several calls in one frame make one
    // upload: the renderer reads the bytes once, when it draws.
    void uploadCanvas();
    uint64_t uploads() const { return uploads_; }
    // What is drawn: the canvas once made, else the texture.
    const Sprite* drawnTexture() const { return canvas_ ? canvas_.get() : texture.get(); }

private:
    Mesh mesh_;
    bool meshMade_ = false;
    std::shared_ptr<Sprite> canvas_;
    uint64_t uploads_ = 0;
    uint64_t uploadFrame_ = ~uint64_t(0);
};

}  // namespace eng
