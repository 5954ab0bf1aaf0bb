#pragma once
// A flat bounding-volume tree over the bodies of one kind (static, or moving) that rays walk instead of
// Bullet's broadphase. It is built when first needed from the bodies' current poses; after a step its boxes
// are refitted to the new poses, and it is built again when refits have loosened it or many bodies changed.
// A body created, teleported or reshaped while the tree stands loses its leaf and is listed beside the tree
// (up to a few). Not part of the module's interface.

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
    /// The bodies moved, but not far: the next query refits the boxes (or builds again when due).
    void Loosen();
    /// A body was created, teleported, reshaped or changed kind.
    void MarkMoved(Body& body);
    /// Drops a body that is about to be freed.
    void Forget(const Body& body);

    /// Makes the tree bound its bodies; `each` is called with a callback to call per live body.
    template <typename ForEachBody> void EnsureBuilt(ForEachBody&& each)
    {
        if (m_state == State::Fresh)
        {
            return;
        }
        if (m_state == State::Loose && m_refits < kMaxRefits)
        {
            Refit();
            return;
        }
        m_leaves.clear();
        each([this](Body& body) { Add(body); });
        Build();
    }

    /// Calls visit(Body&) for every body of the tree whose box the segment from + t·delta, t in [0, limit()],
    /// crosses (nearer boxes first), then for the listed ones; limit is read again after every visit, so a hit
    /// found shortens the walk.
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
        // Where the segment enters the box, or kMiss.
        const auto entry = [&](const Box& box, float end)
        {
            float near = 0;
            float far = end;
            for (int i = 0; i < 3; ++i)
            {
                const float a = (box.lo[i] - origin[i]) * inverse[i];
                const float b = (box.hi[i] - origin[i]) * inverse[i];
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
        if (!m_nodes.empty() && entry(m_nodes[0].box, limit()) != kMiss)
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
                    if (leaf.body != nullptr && entry(leaf.box, limit()) != kMiss)
                    {
                        visit(*leaf.body);
                    }
                }
                continue;
            }
            const float end = limit();
            const float left = entry(m_nodes[node.first].box, end);
            const float right = entry(m_nodes[node.first + 1].box, end);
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
    // Refits before the tree is built again: moving bodies spread its boxes over the steps.
    static constexpr int kMaxRefits = 8;

    enum class State
    {
        Stale,
        Loose,
        Fresh
    };
    struct Box
    {
        float lo[3];
        float hi[3];
    };
    struct Leaf
    {
        Box box;
        Body* body; // nullptr once the body left the tree
    };
    struct Node
    {
        Box box;
        uint32_t first; // first leaf (leaf node) or left child (the right child is first + 1)
        uint32_t count; // leaves of a leaf node, 0 for an inner node
    };

    static Box BoxOf(const Body& body);
    void Invalidate();
    void Add(Body& body);
    void Build();
    void Fill(uint32_t index, uint32_t begin, uint32_t end);
    void Refit();
    void DropLeafOf(const Body& body);

    bool m_static;
    State m_state = State::Stale;
    int m_refits = 0;
    std::vector<Leaf> m_leaves;
    std::vector<float> m_centres;  // scratch of Build, by leaf
    std::vector<uint32_t> m_order; // scratch of Build
    std::vector<Node> m_nodes;     // parents before their children
    std::vector<Body*> m_moved;
};

} // namespace sf::physics::detail
