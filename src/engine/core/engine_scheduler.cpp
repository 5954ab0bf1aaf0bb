// Sequences (coroutines) and delayed calls by operation name.

#include "engine/core/assert.h"
#include "engine/core/engine.h"
#include "engine/core/internal/engine_entries.h"
#include "engine/core/log.h"

#include <algorithm>

namespace sf::core
{

// [SECTION] Sequences

int Engine::GetSequenceCount() const
{
    return static_cast<int>(
        std::count_if(m_sequences.begin(), m_sequences.end(), [](const SequenceEntry& e) { return !e.finished; }));
}

// Takes the coroutine frame out of `sequence`, so from here on this function or the new entry must
// destroy it. The returned handle is empty when nothing is left to stop: no coroutine, an inactive
// owner, or a body that was over before its first wait.
SequenceHandle Engine::StartSequence(Script& owner, Sequence sequence)
{
    Sequence::Handle handle = sequence.Release();
    if (!handle)
    {
        return {};
    }
    if (!owner.GetGameObject().IsActiveInHierarchy())
    {
        // Release() gave up ownership and no entry holds the frame yet, so it would leak without
        // this.
        handle.destroy();
        Log(LogLevel::Warning, "sequence.inactive",
            "a sequence of {} on \"{}\" was not started: the object is inactive", owner.GetClass().GetName(),
            owner.GetGameObject().GetName());
        return {};
    }
    SequenceEntry entry;
    entry.id = m_nextSequenceId++;
    entry.owner = Ref<Script>(&owner);
    // Kept beside the Ref for the address comparison in StopAllSequences and the counter in
    // FinishSequence; it is dereferenced only while `owner` still resolves.
    entry.ownerRaw = &owner;
    entry.handle = handle;
    m_sequences.push_back(std::move(entry));
    // Raised before the body runs, because the body may call StopAllSequences, which returns early
    // when the count is 0.
    ++owner.m_sequenceCount;
    const uint64_t id = m_sequences.back().id;
    // It runs at once up to its first wait.
    const bool alive = ResumeSequence(m_sequences.back());
    return alive ? SequenceHandle{id} : SequenceHandle{};
}

bool Engine::ResumeSequence(SequenceEntry& entryAtStart)
{
    // The entry may move while the coroutine runs (a new sequence can grow the list), so find it again after.
    const uint64_t id = entryAtStart.id;
    const size_t index = static_cast<size_t>(&entryAtStart - m_sequences.data());
    Sequence::Handle handle = entryAtStart.handle;
    // Makes FinishSequence put off the destruction: a body that stops itself must not lose its
    // frame while it is executing.
    entryAtStart.running = true;
    handle.resume();
    SequenceEntry& entry = m_sequences[index];
    SF_ASSERT(entry.id == id, "sequence list reordered while a sequence ran");
    entry.running = false;
    if (entry.finished || handle.done())
    {
        FinishSequence(entry);
        return false;
    }
    WaitRequest& request = handle.promise().request;
    entry.kind = request.kind;
    // RunSequences compares this with the current frame, so even a wait of 0 seconds lasts until
    // the next frame.
    entry.suspendedFrame = m_clock.frameCount;
    entry.predicate = std::move(request.predicate);
    switch (request.kind)
    {
    case WaitRequest::Kind::GameTime:
        // Stored as an absolute time: at game time 10.0 a wait of 0.5 seconds gives 10.5.
        entry.wakeAt = m_gameTime + request.seconds;
        break;
    case WaitRequest::Kind::RealTime:
        entry.wakeAt = m_realTime + request.seconds;
        break;
    default:
        entry.wakeAt = 0.0;
        break;
    }
    return true;
}

// Frees the coroutine and lowers the owner's count; for a running entry it just sets a mark, and
// ResumeSequence calls it again after the body suspends. The entry stays in the list, so callers
// may use this while looping over it.
void Engine::FinishSequence(SequenceEntry& entry)
{
    if (entry.running)
    {
        entry.finished = true; // destroyed once it suspends
        return;
    }
    if (entry.handle)
    {
        entry.handle.destroy();
        entry.handle = nullptr;
    }
    entry.predicate = nullptr;
    if (entry.owner)
    {
        --entry.ownerRaw->m_sequenceCount;
    }
    entry.owner = nullptr;
    entry.finished = true;
}

void Engine::StopSequence(SequenceHandle handle)
{
    for (SequenceEntry& entry : m_sequences)
    {
        if (entry.id == handle.id && !entry.finished)
        {
            FinishSequence(entry);
            return;
        }
    }
}

void Engine::StopAllSequences(const Script& owner)
{
    if (owner.m_sequenceCount == 0)
    {
        return;
    }
    for (SequenceEntry& entry : m_sequences)
    {
        // The address alone is not enough: a new script may sit where a destroyed one was, so the
        // entry's Ref must still resolve too.
        if (!entry.finished && entry.ownerRaw == &owner && entry.owner)
        {
            FinishSequence(entry);
        }
    }
}

void Engine::RunSequences()
{
    const size_t count = m_sequences.size();
    for (size_t i = 0; i < count; ++i)
    {
        SequenceEntry& entry = m_sequences[i];
        if (entry.finished)
        {
            continue;
        }
        Script* owner = entry.owner.Get();
        if (owner == nullptr || !owner->GetGameObject().IsActiveInHierarchy())
        {
            // An owner found inactive here loses the sequence for good; activating the object
            // later does not resume it.
            FinishSequence(entry);
            continue;
        }
        if (entry.suspendedFrame >= m_clock.frameCount)
        {
            continue; // suspended this frame: the earliest resume is the next one
        }
        bool ready = false;
        switch (entry.kind)
        {
        case WaitRequest::Kind::NextFrame:
            ready = true;
            break;
        case WaitRequest::Kind::GameTime:
            ready = m_gameTime >= entry.wakeAt;
            break;
        case WaitRequest::Kind::RealTime:
            ready = m_realTime >= entry.wakeAt;
            break;
        case WaitRequest::Kind::Until:
            ready = !entry.predicate || entry.predicate();
            break;
        }
        if (ready)
        {
            ResumeSequence(m_sequences[i]);
        }
    }
    // Erasing waits until the loop is over, because it shifts the indices used above and in
    // ResumeSequence.
    std::erase_if(m_sequences, [](const SequenceEntry& e) { return e.finished && !e.running; });
}

// [SECTION] Delayed calls

void Engine::Invoke(Script& owner, std::string_view operation, float delay, float repeatRate)
{
    InvokeEntry entry;
    entry.owner = Ref<Script>(&owner);
    entry.operation = operation;
    // A negative delay counts as 0, and the call still waits for RunInvokes. For the period below,
    // a negative value is stored as -1 and means a single call; with a fixed step of 0.02, a
    // period of 0 becomes 0.02 and 0.5 stays 0.5.
    entry.fireAt = m_gameTime + std::max(0.0f, delay);
    // A repeat of 0 would fire every frame forever; the smallest useful period is one fixed step.
    entry.repeatRate = repeatRate < 0.0f ? -1.0f : std::max(repeatRate, m_clock.fixedDeltaTime);
    entry.order = m_nextInvokeOrder++;
    m_invokes.push_back(std::move(entry));
}

void Engine::CancelInvoke(const Script& owner, std::string_view operation)
{
    for (InvokeEntry& entry : m_invokes)
    {
        if (entry.owner.Get() == &owner && (operation.empty() || entry.operation == operation))
        {
            // Marked rather than erased: RunInvokes may be holding indices into this list while an
            // operation it called cancels something.
            entry.finished = true;
        }
    }
}

bool Engine::IsInvoking(const Script& owner, std::string_view operation) const
{
    return std::any_of(m_invokes.begin(), m_invokes.end(),
                       [&](const InvokeEntry& entry) {
                           return !entry.finished && entry.owner.Get() == &owner &&
                                  (operation.empty() || entry.operation == operation);
                       });
}

void Engine::RunInvokes()
{
    if (m_invokes.empty())
    {
        return;
    }
    // Due calls fire in order of their time, then of their asking; calls asked for now wait a frame.
    std::vector<size_t> due;
    const uint64_t lastOrder = m_nextInvokeOrder;
    for (size_t i = 0; i < m_invokes.size(); ++i)
    {
        const InvokeEntry& entry = m_invokes[i];
        if (!entry.finished && entry.order < lastOrder && entry.fireAt <= m_gameTime + 1e-9)
        {
            due.push_back(i);
        }
    }
    std::sort(due.begin(), due.end(),
              [&](size_t a, size_t b)
              {
                  // Equal times are settled by `order`, which differs between entries, so the
                  // result is repeatable although std::sort is not stable. Times 2.0, 1.5, 2.0
                  // with orders 4, 5, 6 run as 5, 4, 6.
                  const InvokeEntry& x = m_invokes[a];
                  const InvokeEntry& y = m_invokes[b];
                  return x.fireAt != y.fireAt ? x.fireAt < y.fireAt : x.order < y.order;
              });
    for (size_t index : due)
    {
        InvokeEntry& entry = m_invokes[index];
        Script* owner = entry.owner.Get();
        // An earlier call of this same pass may have cancelled this one or removed its owner.
        if (entry.finished || owner == nullptr)
        {
            entry.finished = true;
            continue;
        }
        if (entry.repeatRate < 0.0f)
        {
            entry.finished = true;
        }
        else
        {
            // Counted from the planned time, not from now, so lateness does not add up. A call
            // planned for 1.0 with period 0.1 that runs at 1.35 moves to 1.1 and catches up by one
            // call per pass.
            entry.fireAt += entry.repeatRate;
        }
        const std::string operation = entry.operation; // the call may grow the list
        CallOperation(*owner, operation, {});
    }
    std::erase_if(m_invokes, [](const InvokeEntry& e) { return e.finished || !e.owner; });
}

} // namespace sf::core
