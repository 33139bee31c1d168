// The icon models' renderer: an orthographic eye looking down at the model from the front,
// the model turned to its facing, polygons filled by scanline with a depth plane each.
#include "Model3d.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Collects model parts as polygons and balls and turns them into a small shaded picture. The part
// methods pass their points through the top of the transform stack as they are added, so a later
// change of transform does not move parts already placed. RenderModel only reads the finished
// lists: it turns them to the facing, fills a grid of samples with depth, colour and shadow, and
// reduces each 4 x 4 block to one pixel. Flat parts all end up in Face, while balls are kept whole
// and worked out sample by sample when rendering.
constexpr float kPi = 3.14159265f;
constexpr int kSS = 4;  // samples per pixel along each axis

V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A vector of no length comes back as straight up, so a degenerate polygon or a cylinder whose
// ends meet still gets a usable direction instead of a division by zero.
V3 Norm(V3 a) {
    const float l = std::sqrt(Dot(a, a));
    return l > 0 ? V3{a.x / l, a.y / l, a.z / l} : V3{0, 1, 0};
}

// Newell's normal of a polygon (any winding, robust for slightly bent ones).
V3 Newell(const std::vector<V3>& p) {
    // The sum's length is twice the polygon's area, so it must be normalised before use as a
    // direction.
    V3 n;
    for (size_t i = 0; i < p.size(); ++i) {
        const V3& a = p[i];
        const V3& b = p[(i + 1) % p.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

}  // namespace

// The bottom matrix is the identity, so stack_.back() is valid from the start and parts placed
// without any transform keep their coordinates.
Model::Model() {
    M34 id{};
    id.m[0][0] = id.m[1][1] = id.m[2][2] = 1;
    stack_.push_back(id);
}

void Model::Push() { stack_.push_back(stack_.back()); }
// The last matrix stays, so a Pop too many is ignored.
void Model::Pop() {
    if (stack_.size() > 1) stack_.pop_back();
}

// Multiplies on the right, so the newest transform acts on a point first. After Translate(10, 0,
// 0) and RotateY(90), the point (1, 0, 0) turns to (0, 0, -1) and then moves to (10, 0, -1).
void Model::Mul(const M34& r) {
    M34& t = stack_.back();
    M34 out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            // The missing fourth row counts as 0 0 0 1, so only the last column picks up the old
            // translation.
            float v = j == 3 ? t.m[i][3] : 0.0f;
            for (int k = 0; k < 3; ++k) v += t.m[i][k] * r.m[k][j];
            out.m[i][j] = v;
        }
    t = out;
}

void Model::Translate(float x, float y, float z) {
    M34 r{};
    r.m[0][0] = r.m[1][1] = r.m[2][2] = 1;
    r.m[0][3] = x, r.m[1][3] = y, r.m[2][3] = z;
    Mul(r);
}

void Model::RotateY(float deg) {
    const float a = deg * kPi / 180, c = std::cos(a), s = std::sin(a);
    M34 r{};
    // Positive turns the nose (+x) towards -z, to the model's left.
    r.m[0][0] = c, r.m[0][2] = s, r.m[1][1] = 1, r.m[2][0] = -s, r.m[2][2] = c;
    Mul(r);
}

void Model::RotateZ(float deg) {
    const float a = deg * kPi / 180, c = std::cos(a), s = std::sin(a);
    M34 r{};
    r.m[0][0] = c, r.m[0][1] = -s, r.m[1][0] = s, r.m[1][1] = c, r.m[2][2] = 1;
    Mul(r);
}

// Positive tips the top (+y) towards +z, the model's right.
void Model::RotateX(float deg) {
    const float a = deg * kPi / 180, c = std::cos(a), s = std::sin(a);
    M34 r{};
    r.m[0][0] = 1, r.m[1][1] = c, r.m[1][2] = -s, r.m[2][1] = s, r.m[2][2] = c;
    Mul(r);
}

void Model::ScaleBy(float sx, float sy, float sz) {
    M34 r{};
    r.m[0][0] = sx, r.m[1][1] = sy, r.m[2][2] = sz;
    Mul(r);
}

V3 Model::Apply(V3 p) const {
    const M34& t = stack_.back();
    return {t.m[0][0] * p.x + t.m[0][1] * p.y + t.m[0][2] * p.z + t.m[0][3],
            t.m[1][0] * p.x + t.m[1][1] * p.y + t.m[1][2] * p.z + t.m[1][3],
            t.m[2][0] * p.x + t.m[2][1] * p.y + t.m[2][2] * p.z + t.m[2][3]};
}

// At least one point is needed, as the renderer takes the first as the origin of the depth plane.
// bias is in model units and pulls the face towards the eye in the depth test alone; its place on
// the picture does not change.
void Model::Face(const std::vector<V3>& pts, const Colour& col, float bias) {
    Poly p;
    for (const V3& v : pts) p.pts.push_back(Apply(v));
    p.col = col, p.bias = bias;
    polys.push_back(std::move(p));
}

void Model::Box(V3 c, V3 h, const Colour& col) { Wedge(c, h, h.x, h.z, col); }

void Model::Wedge(V3 c, V3 h, float tx, float tz, const Colour& col) {
    // Both rings go round the corners in the same order, so corner i of the bottom belongs to
    // corner i of the top and the sides can be joined by index.
    const V3 b[4] = {{c.x - h.x, c.y - h.y, c.z - h.z}, {c.x + h.x, c.y - h.y, c.z - h.z},
                     {c.x + h.x, c.y - h.y, c.z + h.z}, {c.x - h.x, c.y - h.y, c.z + h.z}};
    const V3 t[4] = {{c.x - tx, c.y + h.y, c.z - tz}, {c.x + tx, c.y + h.y, c.z - tz},
                     {c.x + tx, c.y + h.y, c.z + tz}, {c.x - tx, c.y + h.y, c.z + tz}};
    Face({b[0], b[1], b[2], b[3]}, col);
    Face({t[0], t[1], t[2], t[3]}, col);
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        Face({b[i], b[j], t[j], t[i]}, col);
    }
}

void Model::Prism(const std::vector<std::pair<float, float>>& xz, float y0, float y1, const Colour& col,
                  float taper, const Colour* topCol) {
    // The centre is the mean of the corners. taper 0 keeps the top's size and 1 shrinks it to a
    // point: with the centre at 0 and taper 0.2, a corner at x = 10 goes to 8. The outline must
    // not be empty.
    float mx = 0, mz = 0;
    for (const auto& p : xz) mx += p.first, mz += p.second;
    mx /= float(xz.size()), mz /= float(xz.size());
    std::vector<V3> bottom, top;
    for (const auto& p : xz) {
        bottom.push_back({p.first, y0, p.second});
        top.push_back({p.first + (mx - p.first) * taper, y1, p.second + (mz - p.second) * taper});
    }
    Face(bottom, col);
    Face(top, topCol ? *topCol : col);
    for (size_t i = 0; i < xz.size(); ++i) {
        const size_t j = (i + 1) % xz.size();
        Face({bottom[i], bottom[j], top[j], top[i]}, col);
    }
}

void Model::Cylinder(V3 a, V3 b, float r, const Colour& col, int n, float r2) {
    // A negative r2 means the same radius at both ends, while 0 closes the far end to a point.
    if (r2 < 0) r2 = r;
    const V3 axis = Norm(Sub(b, a));
    // The cross product needs a direction not parallel to the axis; near vertical axes take x,
    // since crossing them with y would leave almost nothing to normalise.
    const V3 helper = std::fabs(axis.y) < 0.9f ? V3{0, 1, 0} : V3{1, 0, 0};
    const V3 u = Norm(Cross(axis, helper)), w = Cross(axis, u);
    std::vector<V3> ra, rb;
    for (int i = 0; i < n; ++i) {
        // The half step puts the middle of a side, not a corner, on u: 8 sides have corners at
        // 22.5, 67.5 degrees and so on.
        const float t = 2 * kPi * (i + 0.5f) / n, cs = std::cos(t), sn = std::sin(t);
        ra.push_back({a.x + r * (u.x * cs + w.x * sn), a.y + r * (u.y * cs + w.y * sn), a.z + r * (u.z * cs + w.z * sn)});
        rb.push_back({b.x + r2 * (u.x * cs + w.x * sn), b.y + r2 * (u.y * cs + w.y * sn), b.z + r2 * (u.z * cs + w.z * sn)});
    }
    Face(ra, col);
    Face(rb, col);
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        Face({ra[i], ra[j], rb[j], rb[i]}, col);
    }
}

void Model::Ball(V3 c, float r, const Colour& col) {
    const V3 w = Apply(c);
    // The transform's scale, taken from its x axis, sizes the ball.
    const V3 o = Apply({0, 0, 0}), e = Apply({1, 0, 0});
    // A ball stays round under uneven scaling: ScaleBy(2, 1, 1) doubles its radius, ScaleBy(1, 2,
    // 1) leaves it as it was.
    const float k = std::sqrt(Dot(Sub(e, o), Sub(e, o)));
    balls.push_back({w, r * k, col});
}

void Model::Disc(V3 c, float r, const Colour& col, int n) {
    std::vector<V3> pts;
    for (int i = 0; i < n; ++i) {
        const float t = 2 * kPi * i / n;
        pts.push_back({c.x + r * std::cos(t), c.y, c.z + r * std::sin(t)});
    }
    // The bias lets the marking win the depth test against the surface it lies on, where the two
    // depths would otherwise tie.
    Face(pts, col, 0.6f);
}

Canvas RenderModel(const Model& m, const View& v, int w, int h) {
    const int W = w * kSS, H = h * kSS;
    // At facing 0 the nose (+x) maps to +z, towards the viewer; at 4 the sine is 1 and it stays on
    // +x, to the right.
    const float th = v.facing * 22.5f * kPi / 180, s = std::sin(th), c = std::cos(th);
    const float e = v.elevation * kPi / 180, se = std::sin(e), ce = std::cos(e);
    auto world = [&](V3 p) { return V3{p.x * s - p.z * c, p.y, p.x * c + p.z * s}; };
    struct P2 {
        float x, y, d;
    };
    // Screen y grows downwards: at 35 degrees a point 10 units up lands 8.2 units higher and one
    // 10 units nearer lands 5.7 lower, before scaling. d runs along the line of sight in unscaled
    // model units, and smaller is nearer.
    auto project = [&](V3 q) {
        return P2{(v.cx + q.x * v.scale) * kSS, (v.cy + (q.z * se - q.y * ce) * v.scale) * kSS,
                  -q.y * se - q.z * ce};
    };
    const V3 light = Norm({-0.5f, 1.25f, 0.3f});
    const V3 toEye{0, se, ce};
    // Brightness runs from 0.5 for a face turned away from the light to 1.16 for one straight
    // towards it, hence the cap at 255.
    auto lit = [&](const Colour& col, V3 n) {
        const float k = 0.5f + 0.66f * std::max(0.0f, Dot(n, light));
        return Colour{std::min(255.0f, col.r * k), std::min(255.0f, col.g * k), std::min(255.0f, col.b * k), 1};
    };

    // Infinity marks a sample nothing has covered; the reduction to pixels tests for it.
    std::vector<float> depth(size_t(W) * H, std::numeric_limits<float>::infinity());
    std::vector<Colour> colour(size_t(W) * H);
    std::vector<uint8_t> shadow(size_t(W) * H, 0);

    // Fills the polygon's samples; plot(x, y, depth) for each, depth from the plane.
    auto fill = [&](const std::vector<P2>& pp, auto plot) {
        float minY = 1e9f, maxY = -1e9f;
        for (const P2& p : pp) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        // The depth plane through the projected points.
        V3 n;
        for (size_t i = 0; i < pp.size(); ++i) {
            const P2& a = pp[i];
            const P2& b = pp[(i + 1) % pp.size()];
            n.x += (a.y - b.y) * (a.d + b.d);
            n.y += (a.d - b.d) * (a.x + b.x);
            n.z += (a.x - b.x) * (a.y + b.y);
        }
        // A polygon seen edge-on has no area on the screen, so its plane cannot be solved for
        // depth and the first point's depth serves for all of it.
        const bool flat = std::fabs(n.z) < 1e-4f;
        const P2& o = pp[0];
        std::vector<float> xs;
        for (int y = std::max(0, int(std::floor(minY))); y < std::min(H, int(std::ceil(maxY)) + 1); ++y) {
            const float sy = y + 0.5f;
            xs.clear();
            for (size_t i = 0; i < pp.size(); ++i) {
                const P2& a = pp[i];
                const P2& b = pp[(i + 1) % pp.size()];
                // Strict on one side, so a corner on the scanline is not counted by both edges
                // passing through it. A horizontal edge never qualifies, which keeps b.y - a.y
                // from being zero.
                if ((a.y > sy) != (b.y > sy)) xs.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
            }
            std::sort(xs.begin(), xs.end());
            // The inside lies between the first and second crossing, the third and fourth and so
            // on, which lets concave outlines work. A span of 2.5 to 5.5 fills x = 2, 3 and 4; a
            // neighbour starting at 5.5 takes 5.
            for (size_t k = 0; k + 1 < xs.size(); k += 2)
                for (int x = std::max(0, int(std::ceil(xs[k] - 0.5f))); x < std::min(W, int(std::ceil(xs[k + 1] - 0.5f))); ++x) {
                    const float sx = x + 0.5f;
                    const float d = flat ? o.d : o.d - (n.x * (sx - o.x) + n.y * (sy - o.y)) / n.z;
                    plot(x, y, d);
                }
        }
    };

    const V3 sdir = Norm({-0.7f, 1.0f, -0.55f});  // shadows fall to the lower right
    for (const Model::Poly& poly : m.polys) {
        std::vector<V3> wp;
        for (const V3& p : poly.pts) wp.push_back(world(p));
        V3 n = Norm(Newell(wp));
        // Turned towards the eye, so the order of the corners does not matter for the lighting.
        if (Dot(n, toEye) < 0) n = {-n.x, -n.y, -n.z};
        const Colour col = lit(poly.col, n);
        std::vector<P2> pp;
        for (const V3& q : wp) pp.push_back(project(q));
        fill(pp, [&](int x, int y, float d) {
            d -= poly.bias;
            float& z = depth[size_t(y) * W + x];
            // On equal depth the part drawn first stays.
            if (d < z) z = d, colour[size_t(y) * W + x] = col;
        });
        if (v.groundShadow) {
            std::vector<P2> sp;
            for (const V3& q : wp) {
                // Slides the point along sdir to the ground at -shadowDrop: one 10 units above it
                // falls 7 to the right and 5.5 towards the viewer.
                const float up = q.y + v.shadowDrop;
                sp.push_back(project({q.x - sdir.x * up / sdir.y, -v.shadowDrop, q.z - sdir.z * up / sdir.y}));
            }
            fill(sp, [&](int x, int y, float) { shadow[size_t(y) * W + x] = 1; });
        }
    }
    for (const Model::Sphere& b : m.balls) {
        const V3 q = world(b.c);
        const P2 p = project(q);
        const float rs = b.r * v.scale * kSS;
        for (int y = std::max(0, int(p.y - rs) - 1); y < std::min(H, int(p.y + rs) + 2); ++y)
            for (int x = std::max(0, int(p.x - rs) - 1); x < std::min(W, int(p.x + rs) + 2); ++x) {
                const float dx = (x + 0.5f - p.x) / rs, dy = (y + 0.5f - p.y) / rs;
                const float d2 = dx * dx + dy * dy;
                if (d2 > 1) continue;
                const float dz = std::sqrt(1 - d2);
                // dx, dy and dz are measured along the screen and the line of sight; this turns
                // them back to world axes, where light is given.
                const V3 n{dx, -dy * ce + dz * se, dy * se + dz * ce};
                // Depth is in model units, so the bulge is scaled by b.r and not by rs, which is
                // in samples.
                const float d = p.d - dz * b.r;
                float& z = depth[size_t(y) * W + x];
                if (d < z) z = d, colour[size_t(y) * W + x] = lit(b.col, n);
            }
        if (v.groundShadow) {
            const float up = q.y + v.shadowDrop;
            const P2 sp = project({q.x - sdir.x * up / sdir.y, -v.shadowDrop, q.z - sdir.z * up / sdir.y});
            for (int y = std::max(0, int(sp.y - rs)); y < std::min(H, int(sp.y + rs) + 1); ++y)
                for (int x = std::max(0, int(sp.x - rs)); x < std::min(W, int(sp.x + rs) + 1); ++x) {
                    // The shadow is a circle on the ground, flattened by the eye's tilt.
                    const float dx = (x + 0.5f - sp.x) / rs, dy = (y + 0.5f - sp.y) / (rs * se);
                    if (dx * dx + dy * dy <= 1) shadow[size_t(y) * W + x] = 1;
                }
        }
    }

    Canvas out(w, h);
    // Held back until the outline is drawn, so that the shadow only takes pixels still
    // transparent.
    std::vector<bool> shade(size_t(w) * h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int n = 0, ns = 0;
            Colour sum{0, 0, 0, 0};
            for (int sy = 0; sy < kSS; ++sy)
                for (int sx = 0; sx < kSS; ++sx) {
                    const size_t i = size_t(y * kSS + sy) * W + x * kSS + sx;
                    if (std::isfinite(depth[i])) {
                        ++n;
                        sum.r += colour[i].r, sum.g += colour[i].g, sum.b += colour[i].b;
                    }
                    ns += shadow[i];
                }
            // With 5 of its 16 samples covered a pixel becomes fully opaque. The average leaves
            // out the empty samples, which would darken the edges.
            if (n >= 5) out.At(x, y) = {sum.r / n, sum.g / n, sum.b / n, 1};
            shade[size_t(y) * w + x] = ns >= 8;
        }
    // Eight-way, so that the silhouette holds on dark and bright ground alike.
    Outline(out, v.outline, true);
    // The shadow, stippled so that the ground shows through it.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (shade[size_t(y) * w + x] && out.At(x, y).a < 0.5f && ((x + y) & 1) == 0)
                out.At(x, y) = kIconShadow;
    return out;
}
