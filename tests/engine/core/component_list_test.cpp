/*
 * Checks a list of components that may change while it is being walked. A test helper owns the
 * probes and runs a reaction at each one visited, which can remove, destroy or add others. Removed
 * and destroyed entries must drop out of the running walk at once, while added ones wait for the
 * next. Compact then closes the gaps, after which lookups, order and count must still be right.
 */
#include "engine/core/component.h"
#include "engine/core/component_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace sf::core
{
namespace
{

struct Probe : Component
{
};

// Five probes "a".."e" in a list, and a walk that runs a reaction when it reaches a probe: the way a
// module's step meets a component that switches others off, destroys them or brings new ones in.
class WalkedList
{
  public:
    WalkedList()
    {
        // Six probes are made but five are listed; "f" stays outside for the tests that add one or
        // remove an absent one.
        for (char name : std::string("abcdef"))
        {
            m_probes[name] = std::make_unique<Probe>();
        }
        for (char name : std::string("abcde"))
        {
            list.Add(Get(name));
        }
    }

    Probe& Get(char name) { return *m_probes.at(name); }
    // Destroys the probe without telling the list, which has to notice by itself. The name stays
    // in the map with a null pointer, so Get must not be called for it afterwards.
    void DestroyProbe(char name) { m_probes.at(name).reset(); }

    /// The names visited, running `react` at each one.
    std::string Walk(const std::function<void(char)>& react = {})
    {
        std::string seen;
        for (Probe& probe : list)
        {
            // The name is taken before the reaction runs, because the reaction may destroy this
            // very probe.
            const char name = NameOf(probe);
            seen += name;
            if (react)
            {
                react(name);
            }
        }
        return seen;
    }

    ComponentList<Probe> list;

  private:
    char NameOf(const Probe& probe) const
    {
        // Compares addresses only. A destroyed probe has a null entry here, so a walk that still
        // reached it would match nothing and fail the test.
        for (const auto& [name, owned] : m_probes)
        {
            if (owned.get() == &probe)
            {
                return name;
            }
        }
        ADD_FAILURE() << "the walk reached a probe that is not alive";
        return '?';
    }

    std::map<char, std::unique_ptr<Probe>> m_probes;
};

TEST(ComponentList, ChangesDuringAWalkAreSafeAndTheNextWalkSeesThem)
{
    struct Case
    {
        const char* name;
        std::function<void(WalkedList&, char)> react;
        std::string thisWalk;
        std::string nextWalk;
    };
    // Each row gives the order expected in the walk that is changed and in the one after it.
    // Removing and adding "b" again while at "a" gives "acde" now and "acdeb" next: it loses its
    // old place and waits at the end.
    const Case cases[] = {
        {"switching a later one off skips it",
         [](WalkedList& t, char at)
         {
             if (at == 'b')
             {
                 t.list.Remove(t.Get('d'));
             }
         },
         "abce", "abce"},
        {"switching itself off keeps the walk going",
         [](WalkedList& t, char at)
         {
             if (at == 'c')
             {
                 t.list.Remove(t.Get('c'));
             }
         },
         "abcde", "abde"},
        {"a later one destroyed without leaving is skipped",
         [](WalkedList& t, char at)
         {
             if (at == 'a')
             {
                 t.DestroyProbe('e');
             }
         },
         "abcd", "abcd"},
        {"one added joins the next walk, at the end",
         [](WalkedList& t, char at)
         {
             if (at == 'b')
             {
                 t.list.Add(t.Get('f'));
             }
         },
         "abcde", "abcdef"},
        {"one switched off and on again is visited once, at the end",
         [](WalkedList& t, char at)
         {
             if (at == 'a')
             {
                 t.list.Remove(t.Get('b'));
                 t.list.Add(t.Get('b'));
             }
         },
         "acde", "acdeb"},
        {"an earlier one switched off does not disturb the rest",
         [](WalkedList& t, char at)
         {
             if (at == 'd')
             {
                 t.list.Remove(t.Get('a'));
             }
         },
         "abcde", "bcde"},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        WalkedList t;
        EXPECT_EQ(t.Walk([&](char at) { row.react(t, at); }), row.thisWalk);
        // Compact runs between the walks, never inside one. The count below must then match the
        // live entries, with no gaps included.
        t.list.Compact();
        EXPECT_EQ(t.Walk(), row.nextWalk);
        EXPECT_EQ(t.list.Count(), row.nextWalk.size());
    }
}

TEST(ComponentList, AddIsOnceAndRemoveOfAnAbsentOneDoesNothing)
{
    WalkedList t;
    // False means that nothing changed: the probe was already listed, or for Remove was not there.
    EXPECT_FALSE(t.list.Add(t.Get('a')));
    EXPECT_TRUE(t.list.Remove(t.Get('a')));
    EXPECT_FALSE(t.list.Remove(t.Get('a')));
    EXPECT_FALSE(t.list.Remove(t.Get('f')));
    EXPECT_FALSE(t.list.Contains(t.Get('a')));
    EXPECT_EQ(t.Walk(), "bcde");
}

TEST(ComponentList, AfterACompactTheEntriesLeftAreStillFoundWhereTheyMoved)
{
    WalkedList t;
    // One entry leaves by Remove and one by destruction, so Compact has to close both kinds of
    // gap, and "b", "d", "e" and "f" all move forward.
    t.list.Remove(t.Get('a'));
    t.DestroyProbe('c');
    EXPECT_TRUE(t.list.Add(t.Get('f')));
    t.list.Compact();
    EXPECT_EQ(t.Walk(), "bdef");
    // An entry that moved must be found at its new place. If its old position were still used,
    // this Add would list it twice or the Remove below would take out another one.
    EXPECT_FALSE(t.list.Add(t.Get('e'))) << "still in the list";
    EXPECT_TRUE(t.list.Remove(t.Get('e')));
    EXPECT_TRUE(t.list.Remove(t.Get('b')));
    EXPECT_TRUE(t.list.Add(t.Get('a')));
    // "a" was the first entry once, but it returns at the end, after "d" and "f".
    EXPECT_EQ(t.Walk(), "dfa");
    t.list.Compact();
    EXPECT_TRUE(t.list.Contains(t.Get('f')));
    EXPECT_FALSE(t.list.Contains(t.Get('b')));
    EXPECT_EQ(t.list.Count(), 3u);
}

// A component destroyed without a Remove leaves its place to the next Compact; a new one made at the same address
// and added meanwhile must keep its own place through that Compact.
TEST(ComponentList, AnItemMadeWhereADestroyedOneStoodKeepsItsPlace)
{
    ComponentList<Probe> list;
    Probe first;
    Probe last;
    // An optional holds its value inside itself, so emplacing after a reset builds the new probe
    // at the same address. The assertion below confirms it.
    std::optional<Probe> reused(std::in_place);
    list.Add(first);
    list.Add(*reused);
    list.Add(last);
    const Probe* address = &*reused;
    reused.reset();
    reused.emplace();
    ASSERT_EQ(&*reused, address);
    // Add must return true: the dead entry with the same address does not count as this probe
    // being listed.
    EXPECT_TRUE(list.Add(*reused));
    list.Compact();
    EXPECT_TRUE(list.Contains(*reused));
    // Three live probes are left, so Compact dropped the dead entry and not the new one that
    // shares its address.
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_TRUE(list.Remove(*reused));
    list.Compact();
    EXPECT_FALSE(list.Contains(*reused));
    EXPECT_TRUE(list.Contains(first));
    EXPECT_TRUE(list.Contains(last));
    EXPECT_EQ(list.Count(), 2u);
}

TEST(ComponentList, NestedWalksEachSeeTheLiveEntries)
{
    WalkedList t;
    std::string inner;
    t.Walk(
        [&](char at)
        {
            if (at == 'b')
            {
                // The outer walk is at "b" when "c" is removed. The inner walk starts again from
                // "a" and must skip "c", although no Compact has run.
                t.list.Remove(t.Get('c'));
                inner = t.Walk();
            }
        });
    EXPECT_EQ(inner, "abde");
}

} // namespace
} // namespace sf::core
