#include "engine/physics/internal/query_tree.h"

#include "engine/physics/internal/world_state.h"

#include <limits>

namespace sf::physics::detail
{

namespace
{

// Leaves are bounded a little wider than their shapes, so rounding never loses a grazing ray.
constexpr btScalar kLeafPadding = 0.01f;
// Bodies listed beside a standing tree before it is built again instead.
constexpr size_t kMaxMoved = 32;
constexpr uint32_t kLeafSize = 2;
constexpr float kHuge = std::numeric_limits<float>::max();

} // namespace

bool QueryTree::Holds(const Body& body) const
{
    return (body.type == BodyType::Static) == m_static;
}

void QueryTree::Invalidate()
{
    m_state = State::Stale;
    m_moved.clear();
}

void QueryTree::Loosen()
{
    if (m_state == State::Fresh)
    {
        m_state = State::Loose;
    }
}

void QueryTree::MarkMoved(Body& body)
{
    if (m_state == State::Stale)
    {
        return;
    }
    DropLeafOf(body);
    if (!Holds(body) || std::find(m_moved.begin(), m_moved.end(), &body) != m_moved.end())
    {
        return;
    }
    if (m_moved.size() >= kMaxMoved)
    {
        Invalidate();
        return;
    }
    m_moved.push_back(&body);
}

void QueryTree::Forget(const Body& body)
{
    DropLeafOf(body);
    std::erase(m_moved, &body);
}

void QueryTree::DropLeafOf(const Body& body)
{
    for (Leaf& leaf : m_leaves)
    {
        if (leaf.body == &body)
        {
            leaf.body = nullptr;
            return;
        }
    }
}

QueryTree::Box QueryTree::BoxOf(const Body& body)
{
    btVector3 lo;
    btVector3 hi;
    body.rigid->getCollisionShape()->getAabb(body.rigid->getWorldTransform(), lo, hi);
    Box box{};
    for (int i = 0; i < 3; ++i)
    {
        box.lo[i] = lo[i] - kLeafPadding;
        box.hi[i] = hi[i] + kLeafPadding;
    }
    return box;
}

void QueryTree::Add(Body& body)
{
    if (Holds(body))
    {
        m_leaves.push_back({BoxOf(body), &body});
    }
}

void QueryTree::Build()
{
    m_nodes.clear();
    m_moved.clear();
    m_state = State::Fresh;
    m_refits = 0;
    if (m_leaves.empty())
    {
        return;
    }
    const size_t count = m_leaves.size();
    m_centres.resize(3 * count);
    m_order.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        for (int a = 0; a < 3; ++a)
        {
            m_centres[3 * i + static_cast<size_t>(a)] = 0.5f * (m_leaves[i].box.lo[a] + m_leaves[i].box.hi[a]);
        }
        m_order[i] = static_cast<uint32_t>(i);
    }
    m_nodes.emplace_back();
    Fill(0, 0, static_cast<uint32_t>(count));
    // Leaves in the order the nodes address them.
    std::vector<Leaf> ordered;
    ordered.reserve(count);
    for (const uint32_t i : m_order)
    {
        ordered.push_back(m_leaves[i]);
    }
    m_leaves.swap(ordered);
    Refit();
    m_refits = 0;
}

// Splits the leaves [begin, end) of node `index` at the median of their centres along the longest axis of the
// centres' spread into two new children, until a few are left. Boxes are set afterwards, by Refit.
void QueryTree::Fill(uint32_t index, uint32_t begin, uint32_t end)
{
    if (end - begin <= kLeafSize)
    {
        m_nodes[index].first = begin;
        m_nodes[index].count = end - begin;
        return;
    }
    float lo[3] = {kHuge, kHuge, kHuge};
    float hi[3] = {-kHuge, -kHuge, -kHuge};
    for (uint32_t i = begin; i < end; ++i)
    {
        const float* centre = &m_centres[3 * m_order[i]];
        for (int a = 0; a < 3; ++a)
        {
            lo[a] = std::min(lo[a], centre[a]);
            hi[a] = std::max(hi[a], centre[a]);
        }
    }
    int axis = 0;
    for (int a = 1; a < 3; ++a)
    {
        if (hi[a] - lo[a] > hi[axis] - lo[axis])
        {
            axis = a;
        }
    }
    const uint32_t middle = begin + (end - begin) / 2;
    // Ties by leaf index, so the tree is the same every run.
    std::nth_element(m_order.begin() + begin, m_order.begin() + middle, m_order.begin() + end,
                     [this, axis](uint32_t x, uint32_t y)
                     {
                         const float cx = m_centres[3 * x + static_cast<uint32_t>(axis)];
                         const float cy = m_centres[3 * y + static_cast<uint32_t>(axis)];
                         return cx != cy ? cx < cy : x < y;
                     });
    const auto left = static_cast<uint32_t>(m_nodes.size());
    m_nodes[index].first = left;
    m_nodes[index].count = 0;
    m_nodes.emplace_back();
    m_nodes.emplace_back();
    Fill(left, begin, middle);
    Fill(left + 1, middle, end);
}

// Boxes from the bodies' current poses, children first (they come after their parents).
void QueryTree::Refit()
{
    for (Leaf& leaf : m_leaves)
    {
        if (leaf.body != nullptr)
        {
            leaf.box = BoxOf(*leaf.body);
        }
    }
    const auto merge = [](Box& into, const Box& box)
    {
        for (int a = 0; a < 3; ++a)
        {
            into.lo[a] = std::min(into.lo[a], box.lo[a]);
            into.hi[a] = std::max(into.hi[a], box.hi[a]);
        }
    };
    for (size_t n = m_nodes.size(); n-- > 0;)
    {
        Node& node = m_nodes[n];
        node.box = Box{{kHuge, kHuge, kHuge}, {-kHuge, -kHuge, -kHuge}};
        if (node.count == 0)
        {
            merge(node.box, m_nodes[node.first].box);
            merge(node.box, m_nodes[node.first + 1].box);
            continue;
        }
        for (uint32_t i = node.first; i < node.first + node.count; ++i)
        {
            if (m_leaves[i].body != nullptr)
            {
                merge(node.box, m_leaves[i].box);
            }
        }
    }
    m_state = State::Fresh;
    ++m_refits;
}

} // namespace sf::physics::detail
