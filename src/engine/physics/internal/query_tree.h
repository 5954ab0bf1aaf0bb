#pragma once
// A flat bounding-volume tree over the bodies of one kind (static, or moving) that rays walk instead of
// Bullet's broadphase: built when first needed from the bodies' current poses, dropped by whatever moves them
// (a step, for moving bodies). A body created or teleported while the tree stands is listed beside it, up to
// a few, rather than rebuilding it; its old leaf is skipped. Not part of the module's interface.

#include <LinearMath/btVector3.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace sf::physics::detail
{

struct Body;

class QueryTree
{
  public:
    explicit QueryTree(bool holdsStatic) : m_static(holdsStatic) {}

    /// True when the body belongs to this tree's kind.
    [[nodiscard]] bool Holds(const Body& body) const;
    /// The tree no longer bounds its bodies; the next query builds it again.
    void Invalidate();
    /// A body of this kind was created, teleported or reshaped.
    void MarkMoved(Body& body);
    /// Drops a body that is about to be freed from the tree and its list.
    void Forget(const Body& body);

    /// Builds the tree when it is stale; `each` is called with a callback per live body.
    template <typename ForEachBody> void EnsureBuilt(ForEachBody&& each)
    {
        if (m_fresh)
        {
            return;
        }
        m_leaves.clear();
        each([this](Body& body) { Add(body); });
        Build();
    }

    /// Calls visit(Body&) for every body of the built tree whose bounds the segment from + t·delta, t in
    /// [0, limit()], may cross (nearer boxes first), then for the listed ones; limit is read again after every
    /// visit, so a hit found shortens the walk.
    template <typename Limit, typename Visit>
    void Walk(const btVector3& from, const btVector3& delta, Limit&& limit, Visit&& visit) const
    {
        float origin[3];
        float inverse[3];
        for (int i = 0; i < 3; ++i)
        {
            origin[i] = from[i];
            inverse[i] = std::abs(delta[i]) < kFlat ? kFar : 1 / delta[i];
        }
        const auto entry = [&](const float* lo, const float* hi, float end)
        {
            float near = 0;
            float far = end;
            for (int i = 0; i < 3; ++i)
            {
                const float a = (lo[i] - origin[i]) * inverse[i];
                const float b = (hi[i] - origin[i]) * inverse[i];
                near = std::max(near, std::min(a, b));
                far = std::min(far, std::max(a, b));
            }
            return near <= far ? near : kMiss;
        };
        struct Pending
        {
            uint32_t node;
            float entry;
        };
        Pending stack[kMaxDepth];
        int top = 0;
        if (!m_nodes.empty() && entry(m_nodes[0].lo, m_nodes[0].hi, limit()) != kMiss)
        {
            stack[top++] = {0, 0};
        }
        while (top > 0)
        {
            const Pending pending = stack[--top];
            if (pending.entry > limit())
            {
                continue;
            }
            const Node& node = m_nodes[pending.node];
            if (node.count > 0)
            {
                for (uint32_t i = node.first; i < node.first + node.count; ++i)
                {
                    const Leaf& leaf = m_leaves[i];
                    if (LeafCounts(*leaf.body) && entry(leaf.lo, leaf.hi, limit()) != kMiss)
                    {
                        visit(*leaf.body);
                    }
                }
                continue;
            }
            const float end = limit();
            const float left = entry(m_nodes[node.first].lo, m_nodes[node.first].hi, end);
            const float right = entry(m_nodes[node.first + 1].lo, m_nodes[node.first + 1].hi, end);
            // The nearer child goes on top.
            const bool leftFirst = left <= right;
            const float nearEntry = leftFirst ? left : right;
            const float farEntry = leftFirst ? right : left;
            if (farEntry != kMiss)
            {
                stack[top++] = {leftFirst ? node.first + 1 : node.first, farEntry};
            }
            if (nearEntry != kMiss)
            {
                stack[top++] = {leftFirst ? node.first : node.first + 1, nearEntry};
            }
        }
        for (Body* body : m_moved)
        {
            if (Holds(*body))
            {
                visit(*body);
            }
        }
    }

  private:
    static constexpr float kFlat = 1e-20f; // a segment this flat along an axis counts as parallel to it
    static constexpr float kFar = 1e30f;
    static constexpr float kMiss = 3e38f;
    // A median split halves every range, so no path is longer than the bits of a leaf count, far fewer.
    static constexpr int kMaxDepth = 64;

    struct Leaf
    {
        float lo[3];
        float hi[3];
        float centre[3];
        Body* body;
    };
    struct Node
    {
        float lo[3];
        uint32_t first; // first leaf (leaf node) or left child (right child is first + 1)
        float hi[3];
        uint32_t count; // leaves of a leaf node, 0 for an inner node
    };

    // A leaf of a body that is still where the tree saw it and still of its kind.
    [[nodiscard]] bool LeafCounts(const Body& body) const;
    void Add(Body& body);
    void Build();
    void Fill(uint32_t index, uint32_t begin, uint32_t end);

    bool m_static;
    bool m_fresh = false;
    std::vector<Leaf> m_leaves;
    std::vector<Node> m_nodes;
    std::vector<Body*> m_moved;
};

} // namespace sf::physics::detail
