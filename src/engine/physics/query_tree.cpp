#include "engine/physics/internal/query_tree.h"

#include "engine/physics/internal/world_state.h"

namespace sf::physics::detail
{

namespace
{

// Leaves are bounded a little wider than their shapes, so rounding never loses a grazing ray.
constexpr btScalar kLeafPadding = 0.01f;
// Bodies listed beside a standing tree before it is rebuilt instead.
constexpr size_t kMaxMoved = 32;
constexpr uint32_t kLeafSize = 2;

} // namespace

bool QueryTree::Holds(const Body& body) const
{
    return (body.type == BodyType::Static) == m_static;
}

bool QueryTree::LeafCounts(const Body& body) const
{
    return !body.queryMoved && Holds(body);
}

void QueryTree::Invalidate()
{
    m_fresh = false;
    m_moved.clear();
}

void QueryTree::MarkMoved(Body& body)
{
    if (!m_fresh || !Holds(body))
    {
        return;
    }
    if (body.queryMoved && std::find(m_moved.begin(), m_moved.end(), &body) != m_moved.end())
    {
        return;
    }
    if (m_moved.size() >= kMaxMoved)
    {
        Invalidate();
        return;
    }
    body.queryMoved = true;
    m_moved.push_back(&body);
}

void QueryTree::Forget(const Body& body)
{
    std::erase(m_moved, &body);
    if (Holds(body))
    {
        Invalidate();
    }
}

void QueryTree::Add(Body& body)
{
    if (!Holds(body))
    {
        return;
    }
    body.queryMoved = false;
    btVector3 lo;
    btVector3 hi;
    body.rigid->getCollisionShape()->getAabb(body.rigid->getWorldTransform(), lo, hi);
    Leaf leaf{};
    for (int i = 0; i < 3; ++i)
    {
        leaf.lo[i] = lo[i] - kLeafPadding;
        leaf.hi[i] = hi[i] + kLeafPadding;
        leaf.centre[i] = 0.5f * (leaf.lo[i] + leaf.hi[i]);
    }
    leaf.body = &body;
    m_leaves.push_back(leaf);
}

void QueryTree::Build()
{
    m_nodes.clear();
    m_moved.clear();
    m_fresh = true;
    if (m_leaves.empty())
    {
        return;
    }
    m_nodes.emplace_back();
    Fill(0, 0, static_cast<uint32_t>(m_leaves.size()));
}

// Bounds the leaves [begin, end) in node `index`, then, past a few, splits them at the median of their centres
// along the longest axis of the centres' spread into two new children.
void QueryTree::Fill(uint32_t index, uint32_t begin, uint32_t end)
{
    float lo[3] = {m_leaves[begin].lo[0], m_leaves[begin].lo[1], m_leaves[begin].lo[2]};
    float hi[3] = {m_leaves[begin].hi[0], m_leaves[begin].hi[1], m_leaves[begin].hi[2]};
    float centreLo[3] = {m_leaves[begin].centre[0], m_leaves[begin].centre[1], m_leaves[begin].centre[2]};
    float centreHi[3] = {centreLo[0], centreLo[1], centreLo[2]};
    for (uint32_t i = begin + 1; i < end; ++i)
    {
        const Leaf& leaf = m_leaves[i];
        for (int a = 0; a < 3; ++a)
        {
            lo[a] = std::min(lo[a], leaf.lo[a]);
            hi[a] = std::max(hi[a], leaf.hi[a]);
            centreLo[a] = std::min(centreLo[a], leaf.centre[a]);
            centreHi[a] = std::max(centreHi[a], leaf.centre[a]);
        }
    }
    Node& node = m_nodes[index];
    std::copy(lo, lo + 3, node.lo);
    std::copy(hi, hi + 3, node.hi);
    if (end - begin <= kLeafSize)
    {
        node.first = begin;
        node.count = end - begin;
        return;
    }
    int axis = 0;
    for (int a = 1; a < 3; ++a)
    {
        if (centreHi[a] - centreLo[a] > centreHi[axis] - centreLo[axis])
        {
            axis = a;
        }
    }
    const uint32_t middle = begin + (end - begin) / 2;
    std::nth_element(m_leaves.begin() + begin, m_leaves.begin() + middle, m_leaves.begin() + end,
                     [axis](const Leaf& x, const Leaf& y) { return x.centre[axis] < y.centre[axis]; });
    const auto left = static_cast<uint32_t>(m_nodes.size());
    m_nodes[index].first = left;
    m_nodes[index].count = 0;
    m_nodes.emplace_back();
    m_nodes.emplace_back();
    Fill(left, begin, middle);
    Fill(left + 1, middle, end);
}

} // namespace sf::physics::detail
