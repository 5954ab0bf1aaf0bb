/*
 * Couples a Detour crowd to a table of agent states, one slot per possible member, null when free.
 * Create checks the sizes, sets up the Detour crowd and fills the table with nulls. Step takes the
 * members through BeforeStep, one update of the whole crowd, then AfterStep. The table and the
 * agents refer to each other by raw pointer, so the destructor has to cut the agents' side.
 */
#include "engine/nav/nav_crowd.h"

#include "engine/nav/internal/crowd_impl.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace sf::nav
{
namespace
{

constexpr int kMaxCrowdAgents = 4096;

} // namespace

NavCrowd::Impl::~Impl()
{
    for (NavAgent::State* member : members)
    {
        if (member != nullptr)
        {
            // The agent states outlive this object, so each is unlinked here; otherwise it would
            // keep a pointer to a destroyed crowd.
            member->crowd = nullptr;
            member->index = -1;
        }
    }
    dtFreeCrowd(crowd);
}

Result<NavCrowd> NavCrowd::Create(const NavMesh& mesh, const NavCrowdDesc& desc)
{
    // Written as a negated comparison so that a NaN radius is refused too.
    if (desc.maxAgents < 1 || desc.maxAgents > kMaxCrowdAgents || !(desc.maxAgentRadius > 0.0f))
    {
        return Error{ErrorCode::InvalidInput,
                     fmt::format("navigation crowd of {} agents up to {} m: maxAgents must lie in [1, {}] and "
                                 "maxAgentRadius be above 0",
                                 desc.maxAgents, desc.maxAgentRadius, kMaxCrowdAgents)};
    }
    auto impl = std::make_unique<Impl>();
    // Keeps the address of the NavMesh object itself, so that object must stay in place as long as
    // the crowd uses it.
    impl->mesh = &mesh;
    impl->crowd = dtAllocCrowd();
    if (impl->crowd == nullptr || !impl->crowd->init(desc.maxAgents, desc.maxAgentRadius, mesh.m_impl->mesh))
    {
        return Error{ErrorCode::IoError, "navigation crowd could not be made: out of memory"};
    }
    impl->members.assign(static_cast<std::size_t>(desc.maxAgents), nullptr);
    return NavCrowd(std::move(impl));
}

NavCrowd::NavCrowd(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
NavCrowd::NavCrowd(NavCrowd&& other) noexcept = default;
// Assigning over a live crowd destroys its old Impl, which unlinks the members it had.
NavCrowd& NavCrowd::operator=(NavCrowd&& other) noexcept = default;
NavCrowd::~NavCrowd() = default;

void NavCrowd::Step(float dt)
{
    if (dt <= 0.0f)
    {
        return;
    }
    // Members in slot order, so a run repeats exactly.
    for (NavAgent::State* member : m_impl->members)
    {
        if (member != nullptr)
        {
            member->BeforeStep();
        }
    }
    // Runs between two full passes, so every member has prepared its state before any of them is
    // moved.
    m_impl->crowd->update(dt, nullptr);
    for (NavAgent::State* member : m_impl->members)
    {
        if (member != nullptr)
        {
            member->AfterStep(dt);
        }
    }
}

int NavCrowd::GetAgentCount() const
{
    return static_cast<int>(std::count_if(m_impl->members.begin(), m_impl->members.end(),
                                          [](const NavAgent::State* member) { return member != nullptr; }));
}

const NavMesh& NavCrowd::GetMesh() const
{
    return *m_impl->mesh;
}

} // namespace sf::nav
