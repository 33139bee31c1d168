// Little 3/4-view models for the unit icons: flat-shaded polygons and balls, placed through
// a transform stack, rendered with a depth buffer at 4 x 4 samples a pixel and lit from the
// upper left, so that one model gives every facing of an icon sheet.
#pragma once
#include <vector>

#include "Raster.h"

struct V3 {
    float x = 0, y = 0, z = 0;
};

// Model space: x forward, y up, z to the model's right; units are pixels at scale 1.
class Model {
public:
    Model();

    // The transform new parts are placed through (applied to each point as it is added).
    void Push();
    void Pop();
    void Translate(float x, float y, float z);
    void RotateY(float degrees);  // turns about the vertical axis (a turret's traverse)
    void RotateZ(float degrees);  // raises the +x end (a barrel's elevation)
    void RotateX(float degrees);  // rolls about the forward axis
    void ScaleBy(float sx, float sy, float sz);

    // A convex or flat polygon, points in order; both sides are lit facing the viewer.
    void Face(const std::vector<V3>& pts, const Colour& col, float bias = 0);
    // A box from its centre and half sizes.
    void Box(V3 c, V3 half, const Colour& col);
    // A box whose top face is smaller: top half sizes hx2, hz2 (the sides slope in).
    void Wedge(V3 c, V3 half, float topX, float topZ, const Colour& col);
    // A polygon outline in the x-z plane extruded from y0 to y1 (the top shrunk by `taper`
    // towards the outline's centre); concave outlines are fine.
    void Prism(const std::vector<std::pair<float, float>>& xz, float y0, float y1, const Colour& col,
               float taper = 0, const Colour* topCol = nullptr);
    // A cylinder from a to b (in current coordinates), n sides, with end caps.
    void Cylinder(V3 a, V3 b, float r, const Colour& col, int n = 8, float r2 = -1);
    // A shaded ball.
    void Ball(V3 c, float r, const Colour& col);
    // A flat disc facing up (a marking), drawn over what it lies on.
    void Disc(V3 c, float r, const Colour& col, int n = 14);

    struct Poly {
        std::vector<V3> pts;  // world of the model, after the transform
        Colour col;
        float bias;
    };
    struct Sphere {
        V3 c;
        float r;
        Colour col;
    };
    std::vector<Poly> polys;
    std::vector<Sphere> balls;

private:
    struct M34 {
        float m[3][4];
    };
    std::vector<M34> stack_;
    V3 Apply(V3 p) const;
    void Mul(const M34& r);
};

struct View {
    float facing = 0;      // 0 .. 15: 0 towards the viewer (down the screen), 4 right, 8 up
    float elevation = 35;  // degrees the eye looks down
    float scale = 1;
    float cx = 30, cy = 28;  // where the model's origin lands in the picture
    bool groundShadow = true;
    float shadowDrop = 0;  // shadow this far below the origin (aircraft)
    Colour outline = Rgba(14, 14, 12);
};

// The stippled ground shadow's colour.
constexpr Colour kIconShadow = Rgba(20, 22, 18);

// Renders the model into a w x h canvas (transparent around it), outlined.
Canvas RenderModel(const Model& m, const View& v, int w, int h);
