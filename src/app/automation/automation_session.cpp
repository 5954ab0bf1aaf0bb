/*
 * Turns one line of text into one line of JSON, so that a running game can be driven and inspected
 * from outside. Execute splits the line into words and hands them to a Commands object built for
 * that line, whose table checks the argument count and picks the handler. The handler reads or
 * changes the engine and returns an Answer, which Execute writes out as "ok" with either the
 * answer's fields or an error. Game frames run only inside advance, frames and until-scene,
 * through the runFrame hook; the other commands act between frames. Whatever lasts from one line
 * to the next lives in the engine and in the session's quit flag.
 */
#include "app/automation/automation_session.h"

#include "app/automation/command_words.h"
#include "app/automation/damage_command.h"
#include "app/automation/object_json.h"
#include "engine/core/class_info.h"
#include "engine/core/engine.h"
#include "engine/core/preference_store.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_query.h"
#include "engine/ui/ui_system.h"
#include "platform/advert_service.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <span>

namespace sf::app
{
namespace
{

using nlohmann::json;
using Words = std::span<const std::string>;

// place refuses coordinates beyond this, metres: far outside any scene, and where float positions lose centimetres.
constexpr double kMaxPlaceCoordinate = 100'000.0;

// A command's outcome: the answer's fields, or what was wrong.
struct Answer
{
    // Has to stay a JSON object, because Execute copies it key by key into the reply. It is
    // dropped when error is set.
    json fields = json::object();
    std::string error;
};

// The message must not be empty: an empty error is what marks success, so Execute would report
// such an answer as ok.
Answer Fail(std::string error)
{
    Answer answer;
    answer.error = std::move(error);
    return answer;
}

// For commands with a single result; the reply to timescale at normal speed is
// {"ok":true,"value":1.0}.
Answer Value(json value)
{
    Answer answer;
    answer.fields["value"] = std::move(value);
    return answer;
}

// The handlers for one command line. It keeps references into the session that made it and so must
// not outlive the Execute call; nothing stored here carries over to the next line.
class Commands
{
  public:
    Commands(core::Engine& engine, float frameTime, const AutomationHooks& hooks, bool& quit)
        : m_engine(engine), m_frameTime(frameTime), m_hooks(hooks), m_quit(quit)
    {
    }

    // Checks the number of words before calling the handler, which is why handlers index args up
    // to their minimum without testing. Place, for instance, may read args[0] to args[3] because
    // its row asks for at least four.
    Answer Run(const std::string& name, Words args)
    {
        // One command's row. The counts leave out the command word itself, and usage is quoted in
        // the error when the count is wrong.
        struct Entry
        {
            size_t minArgs;
            size_t maxArgs;
            const char* usage;
            Answer (Commands::*handler)(Words);
        };
        // Built on the first call and then shared. That works because a row holds a pointer to a
        // member function, not a bound object; the instance is supplied at the call below.
        // Changing a row's limits changes what its handler may index.
        static const std::map<std::string, Entry, std::less<>> kTable = {
            {"advance", {1, 1, "advance SECONDS", &Commands::Advance}},
            {"frames", {1, 1, "frames N", &Commands::Frames}},
            {"scene", {0, 0, "scene", &Commands::SceneInfo}},
            {"until-scene", {2, 2, "until-scene NAME|NUMBER TIMEOUT", &Commands::UntilScene}},
            {"invoke", {1, 3, "invoke [PATH] Class.operation [ARG]", &Commands::Invoke}},
            {"get", {1, 2, "get [PATH] Class.field", &Commands::Get}},
            {"set", {2, 3, "set [PATH] Class.field VALUE", &Commands::Set}},
            {"find-class", {1, 2, "find-class Class [all]", &Commands::FindClass}},
            {"place", {4, 5, "place PATH X Y Z [YAW]", &Commands::Place}},
            {"active", {1, 1, "active PATH", &Commands::Active}},
            {"find-tag", {1, 1, "find-tag TAG", &Commands::FindTag}},
            {"pose", {1, 1, "pose PATH", &Commands::Pose}},
            {"damage", {2, 3, "damage PATH AMOUNT [TYPE]", &Commands::Damage}},
            {"pref-get", {1, 1, "pref-get KEY", &Commands::PrefGet}},
            {"pref-set", {2, 2, "pref-set KEY INT", &Commands::PrefSet}},
            {"key", {2, 2, "key NAME down|up|tap", &Commands::Key}},
            {"axis", {2, 2, "axis NAME VALUE", &Commands::Axis}},
            {"action", {1, 1, "action NAME", &Commands::Action}},
            {"timescale", {0, 0, "timescale", &Commands::TimeScale}},
            {"press", {1, 2, "press Class.operation [ARG]", &Commands::Press}},
            {"click", {1, 1, "click PATH", &Commands::Click}},
            {"buttons", {0, 0, "buttons", &Commands::Buttons}},
            {"text", {1, 1, "text PATH", &Commands::TextAt}},
            {"texts", {0, 0, "texts", &Commands::Texts}},
            {"ads", {0, 0, "ads", &Commands::Ads}},
            {"screenshot", {1, 1, "screenshot FILE", &Commands::Screenshot}},
            {"frame-stats", {0, 0, "frame-stats", &Commands::FrameStats}},
            {"quit", {0, 0, "quit", &Commands::Quit}},
        };
        const auto found = kTable.find(name);
        if (found == kTable.end())
        {
            return Fail("unknown command \"" + name + "\" (see shiftframe --help)");
        }
        const Entry& entry = found->second;
        // "set Car.speed" brings one argument where two are the least, so it answers "missing
        // argument; usage: set [PATH] Class.field VALUE".
        if (args.size() < entry.minArgs || args.size() > entry.maxArgs)
        {
            return Fail(std::string(args.size() < entry.minArgs ? "missing" : "extra") +
                        " argument; usage: " + entry.usage);
        }
        return (this->*entry.handler)(args);
    }

  private:
    // [SECTION] Time

    Answer RunFrames(int64_t count)
    {
        // Quit is tested before each frame, so a quit requested during one frame keeps the next
        // from starting.
        for (int64_t i = 0; i < count && !m_engine.IsQuitRequested(); ++i)
        {
            m_hooks.runFrame();
        }
        Answer answer;
        answer.fields["frames"] = count;
        answer.fields["time"] = m_engine.GetTime().time;
        return answer;
    }

    // Turns seconds into the nearest whole number of frames. With a frame of 1/60 s, 0.5 s gives
    // 30 frames, while 0.005 s comes to 0.3 and runs none.
    Answer Advance(Words args)
    {
        const std::optional<double> seconds = ParseNumber(args[0]);
        if (!seconds || *seconds < 0.0)
        {
            return Fail("advance needs a number of seconds >= 0, not \"" + args[0] + "\"");
        }
        // Rounding also absorbs the small error of a frame time held as a float, which truncation
        // could turn into one frame too few.
        const double frames = std::round(*seconds / m_frameTime);
        // Compared while still a double: converting a value too large for int64_t would be
        // undefined, so the cap has to come before the cast.
        if (frames > kMaxFramesPerCommand)
        {
            return Fail("advance runs at most " + std::to_string(kMaxFramesPerCommand) + " frames a command");
        }
        return RunFrames(static_cast<int64_t>(frames));
    }

    // Takes an exact count where Advance takes a duration; "2.5" is refused instead of being
    // rounded.
    Answer Frames(Words args)
    {
        const std::optional<double> count = ParseNumber(args[0]);
        if (!count || *count < 0.0 || *count != std::floor(*count))
        {
            return Fail("frames needs a whole number >= 0, not \"" + args[0] + "\"");
        }
        if (*count > kMaxFramesPerCommand)
        {
            return Fail("frames runs at most " + std::to_string(kMaxFramesPerCommand) + " frames a command");
        }
        return RunFrames(static_cast<int64_t>(*count));
    }

    Answer SceneInfo(Words)
    {
        Answer answer;
        answer.fields["name"] = m_engine.GetActiveScene().GetName();
        answer.fields["number"] = m_engine.GetActiveScene().GetBuildIndex();
        return answer;
    }

    // Runs frames until the wanted scene is the active one, and fails when the time is used up or
    // the engine is asked to quit. The answer tells how many frames it took, which is 0 if the
    // scene was active already.
    Answer UntilScene(Words args)
    {
        std::string wanted = args[0];
        // A word that reads as a number is taken as an index into the build list and replaced by
        // the name found there, so the loop below compares names only. A scene whose name is
        // itself a number can't be asked for by name.
        if (const std::optional<double> number = ParseNumber(wanted))
        {
            const auto& list = m_engine.GetBuildList();
            // The index starts at 0: in a list of 6 scenes, 0 to 5 are accepted, and 6, -1 and 1.5
            // are refused before the cast to size_t.
            if (*number < 0 || *number >= static_cast<double>(list.size()) || *number != std::floor(*number))
            {
                return Fail("no scene number " + wanted + " in the build list");
            }
            wanted = list[static_cast<size_t>(*number)];
        }
        else if (!m_engine.HasScene(wanted))
        {
            return Fail("no scene named \"" + wanted + "\"");
        }
        const std::optional<double> timeout = ParseNumber(args[1]);
        if (!timeout || *timeout < 0.0)
        {
            return Fail("until-scene needs a timeout in seconds >= 0, not \"" + args[1] + "\"");
        }
        // Rounded up, so that a short timeout still gets a frame: 0.01 s at 1/60 s a frame is 0.6,
        // hence 1. A timeout of 0 gives a limit of 0 and only tests the present scene. Longer
        // waits are cut to kMaxFramesPerCommand.
        const auto limit =
            static_cast<int64_t>(std::min<double>(std::ceil(*timeout / m_frameTime), kMaxFramesPerCommand));
        int64_t frames = 0;
        // The scene is tested before the limit, so one that becomes active in the last permitted
        // frame still counts as reached.
        while (m_engine.GetActiveScene().GetName() != wanted)
        {
            if (frames >= limit || m_engine.IsQuitRequested())
            {
                return Fail("scene \"" + wanted + "\" not active after " + args[1] + " s (active: \"" +
                            m_engine.GetActiveScene().GetName() + "\")");
            }
            m_hooks.runFrame();
            ++frames;
        }
        Answer answer;
        answer.fields["frames"] = frames;
        answer.fields["time"] = m_engine.GetTime().time;
        return answer;
    }

    Answer TimeScale(Words) { return Value(m_engine.GetTime().timeScale); }

    // [SECTION] Scripts and statics

    struct Member
    {
        // Stays null when the word is malformed or the class is unknown; read it only once error
        // is known to be empty.
        const core::ClassInfo* info = nullptr;
        std::string member;
        std::string error;
    };

    // Splits at the first dot and looks up the class alone: "Car.speed" gives class Car and member
    // speed, "a.b.c" gives class a and member b.c. Whether the class has such a member is left to
    // Invoke and ResolveField, since one wants an operation and the other a field.
    static Member ResolveMember(const std::string& qualified)
    {
        Member result;
        const size_t dot = qualified.find('.');
        // Refuses a word with no dot, and one with nothing before or after its first dot, such as
        // ".speed" or "Car.".
        if (dot == std::string::npos || dot == 0 || dot + 1 == qualified.size())
        {
            result.error = "expected Class.member, not \"" + qualified + "\"";
            return result;
        }
        const std::string className = qualified.substr(0, dot);
        result.member = qualified.substr(dot + 1);
        result.info = core::ClassRegistry::Instance().Find(className);
        if (result.info == nullptr)
        {
            result.error = "unknown class \"" + className + "\"";
        }
        return result;
    }

    // The first component of the class on the object; nullptr when it carries none.
    static core::Component* InstanceOn(const core::GameObject& object, const core::ClassInfo& info)
    {
        for (const auto& component : object.GetAllComponents())
        {
            if (component->GetClass().IsA(info))
            {
                return component.get();
            }
        }
        return nullptr;
    }

    // Every object carrying the class, in hierarchy order, active scene first; inactive ones too when asked.
    std::vector<core::GameObject*> Carriers(const core::ClassInfo& info, bool includeInactive, bool firstOnly) const
    {
        // Lists objects, not components: an object with two components of the class appears once,
        // and callers use InstanceOn to get the component.
        std::vector<core::GameObject*> found;
        for (core::Scene* scene : {&m_engine.GetActiveScene(), &m_engine.GetPersistentScene()})
        {
            scene->ForEachObject(
                [&](core::GameObject& object)
                {
                    if (InstanceOn(object, info) != nullptr)
                    {
                        found.push_back(&object);
                    }
                    // False once a carrier is held and only the first is wanted. The persistent
                    // scene is still visited after a hit in the active one, so the list may hold a
                    // second entry even then; the caller takes the front.
                    return !(firstOnly && !found.empty());
                },
                includeInactive);
        }
        return found;
    }

    // The first component of the class on an active object, active scene first.
    core::Component* FirstActiveInstance(const core::ClassInfo& info) const
    {
        // Only the object's activity is considered here; InstanceOn matches by class and does not
        // look at whether the component is enabled.
        const std::vector<core::GameObject*> carriers = Carriers(info, false, true);
        return carriers.empty() ? nullptr : InstanceOn(*carriers.front(), info);
    }

    // The script a per-object or first-instance command addresses: "PATH Class.member ..." when the first word
    // names no class, else "Class.member ...". `rest` is what follows Class.member.
    struct Addressed
    {
        // Usable only when the error of the whole address is empty, since its info may be null
        // otherwise.
        Member member;
        // Null means that no path was given, which sends InstanceFor to look through the scenes.
        core::GameObject* object = nullptr;
        // A view into the caller's words, not a copy, so it is valid only as long as they are.
        Words rest;
        std::string error;
    };

    // Tries the first word as Class.member and falls back to a path only when that fails and
    // another word follows. In "get Player Car.speed", "Player" has no dot, so it is looked up as
    // an object and "Car.speed" becomes the member. Needs at least one word, which the table
    // ensures for its callers.
    Addressed Address(Words args) const
    {
        Addressed result;
        result.member = ResolveMember(args[0]);
        if (result.member.error.empty() || args.size() < 2)
        {
            result.rest = args.subspan(1);
            result.error = result.member.error;
            return result;
        }
        result.object = FindObject(args[0]);
        if (result.object == nullptr)
        {
            // Both readings are reported because the first word may have been meant either way: a
            // mistyped class in "set Cra.speed 5" also ends up here as a path that leads nowhere.
            result.error = "no object at path \"" + args[0] + "\" (and " + result.member.error + ")";
            return result;
        }
        result.member = ResolveMember(args[1]);
        result.rest = args.subspan(2);
        result.error = result.member.error;
        return result;
    }

    // The instance a member is used on: the one on the addressed object (active or not), or the first active one.
    core::Component* InstanceFor(const Addressed& addressed, std::string* error) const
    {
        // Needs an address without error, as info is dereferenced untested. The error text is
        // written only when the result is null.
        const core::ClassInfo& info = *addressed.member.info;
        core::Component* target =
            addressed.object != nullptr ? InstanceOn(*addressed.object, info) : FirstActiveInstance(info);
        if (target == nullptr)
        {
            *error = addressed.object != nullptr
                         ? "\"" + addressed.object->GetPath() + "\" carries no " + info.GetName()
                         : "no active " + info.GetName() + " in the running scenes";
        }
        return target;
    }

    // Checks in turn the address, the operation, whether it wants an argument, the instance and
    // the argument itself, so that nothing is called in the game until all of them hold.
    Answer Invoke(Words words)
    {
        const Addressed addressed = Address(words);
        if (!addressed.error.empty())
        {
            return Fail(addressed.error);
        }
        const Member& member = addressed.member;
        // The table allows three words for the sake of the PATH form, so "Class.operation a b"
        // passes its count and is caught here with two words left over.
        if (addressed.rest.size() > 1)
        {
            return Fail("extra argument; usage: invoke [PATH] Class.operation [ARG]");
        }
        // The operation word and its argument, as the first-instance form has them.
        std::vector<std::string> args = {member.info->GetName() + "." + member.member};
        // From here args[0] is the qualified operation and args[1], if present, its argument,
        // whether or not a path was given.
        args.insert(args.end(), addressed.rest.begin(), addressed.rest.end());
        const core::OperationInfo* operation = member.info->FindOperation(member.member);
        if (operation == nullptr)
        {
            return Fail(member.info->GetName() + " has no operation \"" + member.member + "\"");
        }
        if (operation->arg == core::ArgKind::None && args.size() > 1)
        {
            return Fail(args[0] + " takes no argument");
        }
        if (operation->arg != core::ArgKind::None && args.size() < 2)
        {
            return Fail(args[0] + " needs an argument");
        }
        std::string missing;
        core::Component* target = InstanceFor(addressed, &missing);
        if (target == nullptr)
        {
            return Fail(missing);
        }
        core::Value arg;
        if (args.size() > 1)
        {
            std::string error;
            arg = ParseArgument(args[1], operation->arg, &error);
            if (!error.empty())
            {
                return Fail(error);
            }
        }
        core::Value result;
        if (!core::Engine::CallOperation(*target, member.member, arg, &result))
        {
            return Fail("argument \"" + args[1] + "\" does not fit " + args[0]);
        }
        Answer answer;
        // An operation that returns nothing adds no fields, so the reply is just "ok".
        if (result.kind != core::Value::Kind::None)
        {
            answer.fields = ValueToAnswer(result);
        }
        return answer;
    }

    // Reads an argument the way the operation wants it; strings are taken as written.
    core::Value ParseArgument(const std::string& word, core::ArgKind kind, std::string* error) const
    {
        // The operation's declared kind decides, not the look of the word: for a string operation
        // "12", "true" and "null" stay text, where ParseScalar would make a number, a bool and an
        // empty value of them.
        if (kind == core::ArgKind::String)
        {
            return core::Value::String(word);
        }
        // The word is a path here, so "null" would be looked up as an object of that name.
        if (kind == core::ArgKind::Object || kind == core::ArgKind::Other)
        {
            if (core::GameObject* object = FindObject(word))
            {
                return core::Value::ObjectRef(core::Ref<core::Object>(object));
            }
            *error = "no object at path \"" + word + "\"";
            return {};
        }
        return ParseScalar(word, error);
    }

    // Picks the type from the word alone: true or false, then a number, then null, and text for
    // whatever is left. "3" becomes an Int, "2.5" a Float and "fast" a String. Callers must look
    // at error before using the result, because an empty value is also what "null" yields.
    static core::Value ParseScalar(const std::string& word, std::string* error)
    {
        if (word == "true" || word == "false")
        {
            return core::Value::Bool(word == "true");
        }
        if (const std::optional<double> number = ParseNumber(word))
        {
            // Whole numbers within plus or minus 2147483647 become Int. The test is on the
            // magnitude, so -2147483648 falls outside it and becomes a Float, as 3000000000 does.
            if (*number == std::floor(*number) && std::fabs(*number) <= std::numeric_limits<int>::max())
            {
                return core::Value::Int(static_cast<int>(*number));
            }
            // Tested before the cast, as a double beyond the range of float has no defined
            // conversion.
            if (std::fabs(*number) > std::numeric_limits<float>::max())
            {
                if (error != nullptr)
                {
                    *error = "number out of range";
                }
                return {};
            }
            return core::Value::Float(static_cast<float>(*number));
        }
        if (word == "null")
        {
            return {};
        }
        // An empty word sets the error yet still returns a value below, so the error is the only
        // sign of it.
        if (error != nullptr && word.empty())
        {
            *error = "empty value";
        }
        return core::Value::String(word);
    }

    // A field by "Class.field" and the instance it is read on (none for a static).
    struct FieldTarget
    {
        // Null whenever error is set.
        const core::FieldInfo* field = nullptr;
        // Null for a static field as well, where it is not a failure; go by error to tell the two
        // apart.
        core::Component* target = nullptr;
        std::string error;
    };

    // `rest` is what follows Class.field.
    FieldTarget ResolveField(const Addressed& addressed) const
    {
        // Has to come first: after a failed address the class info may be null, and the next lines
        // dereference it.
        if (!addressed.error.empty())
        {
            return {nullptr, nullptr, addressed.error};
        }
        const Member& member = addressed.member;
        const core::FieldInfo* field = member.info->FindField(member.member);
        if (field == nullptr)
        {
            return {nullptr, nullptr, member.info->GetName() + " has no field \"" + member.member + "\""};
        }
        // Settled before any instance is looked for, so a static can be used while no object
        // carries the class. If a path was given, the object there need not carry it either.
        if (field->isStatic)
        {
            return {field, nullptr, ""};
        }
        std::string missing;
        core::Component* target = InstanceFor(addressed, &missing);
        return {target != nullptr ? field : nullptr, target, missing};
    }

    Answer Get(Words words)
    {
        const Addressed addressed = Address(words);
        // Given at most two words, something is left over only if the first one already named the
        // member, so this does not hide an address error.
        if (!addressed.rest.empty())
        {
            return Fail("extra argument; usage: get [PATH] Class.field");
        }
        const FieldTarget resolved = ResolveField(addressed);
        if (!resolved.error.empty())
        {
            return Fail(resolved.error);
        }
        Answer answer;
        answer.fields = ValueToAnswer(resolved.field->get(resolved.target));
        return answer;
    }

    // Writes a field from a word, trying it as an object path first and as a plain value second.
    // The first form that the field's setter accepts wins.
    Answer Set(Words words)
    {
        const Addressed addressed = Address(words);
        // An address error is let through so that ResolveField reports it instead of a usage text.
        // "set Player Car.speed" has enough words for the table, but as the path form it leaves no
        // value and is told "missing".
        if (addressed.error.empty() && addressed.rest.size() != 1)
        {
            return Fail(std::string(addressed.rest.empty() ? "missing" : "extra") +
                        " argument; usage: set [PATH] Class.field VALUE");
        }
        const FieldTarget resolved = ResolveField(addressed);
        if (!resolved.error.empty())
        {
            return Fail(resolved.error);
        }
        // The field word and the value, as the first-instance form has them.
        const std::vector<std::string> args = {addressed.member.info->GetName() + "." + addressed.member.member,
                                               addressed.rest[0]};
        const core::FieldInfo* field = resolved.field;
        core::Component* target = resolved.target;
        // An object field takes a path: try the object, then each of its components.
        if (core::GameObject* object = FindObject(args[1]))
        {
            // A false result means the field did not take this object, so its components are
            // offered next, in their order on the object. If none fits, the word is still tried as
            // a plain value, which lets a text that happens to equal a path through.
            if (field->set(target, core::Value::ObjectRef(core::Ref<core::Object>(object))))
            {
                return Answer{};
            }
            for (const auto& component : object->GetAllComponents())
            {
                if (field->set(target, core::Value::ObjectRef(core::Ref<core::Object>(component.get()))))
                {
                    return Answer{};
                }
            }
        }
        std::string error;
        const core::Value value = ParseScalar(args[1], &error);
        // The setter is reached only if the word could be read, so a failed parse leaves the field
        // as it was.
        if (!error.empty() || !field->set(target, value))
        {
            return Fail("value \"" + args[1] + "\" does not fit " + args[0]);
        }
        return Answer{};
    }

    // [SECTION] Objects

    core::GameObject* FindObject(const std::string& path) const
    {
        // Paths are looked up in the active scene first, so an object there hides one at the same
        // path in the persistent scene.
        if (path.empty())
        {
            return nullptr;
        }
        core::GameObject* found = m_engine.GetActiveScene().FindByPath(path);
        return found != nullptr ? found : m_engine.GetPersistentScene().FindByPath(path);
    }

    Answer Active(Words args)
    {
        const core::GameObject* object = FindObject(args[0]);
        if (object == nullptr)
        {
            return Fail("no object at path \"" + args[0] + "\"");
        }
        return Value(object->IsActiveInHierarchy());
    }

    // A tag that nothing carries gives an empty list, not an error.
    Answer FindTag(Words args)
    {
        json paths = json::array();
        for (const core::GameObject* object : m_engine.FindAllWithTag(args[0]))
        {
            paths.push_back(object->GetPath());
        }
        return Value(std::move(paths));
    }

    // An unknown class is an error, but a known one without carriers gives an empty list. Inactive
    // objects are included only with "all".
    Answer FindClass(Words args)
    {
        if (args.size() > 1 && args[1] != "all")
        {
            return Fail("expected \"all\" or nothing after the class, not \"" + args[1] + "\"");
        }
        const core::ClassInfo* info = core::ClassRegistry::Instance().Find(args[0]);
        if (info == nullptr)
        {
            return Fail("unknown class \"" + args[0] + "\"");
        }
        json paths = json::array();
        for (const core::GameObject* object : Carriers(*info, args.size() > 1, false))
        {
            paths.push_back(object->GetPath());
        }
        return Value(std::move(paths));
    }

    // Stands an object at a point and heading; a body it has comes to rest there.
    Answer Place(Words args)
    {
        core::GameObject* object = FindObject(args[0]);
        if (object == nullptr)
        {
            return Fail("no object at path \"" + args[0] + "\"");
        }
        // The heading starts as the object's present yaw, so leaving out YAW keeps it. Pitch and
        // roll are not kept: the rotation set below has zero for both.
        std::array<float, 4> numbers{0.0f, 0.0f, 0.0f, object->GetTransform().GetEulerAngles().y};
        // args[1] goes to numbers[0], and so on up to args[4] in numbers[3]; the table's limit of
        // five words keeps this inside the array. Each number is checked before the object is
        // touched, so a bad one leaves it in place.
        for (size_t i = 1; i < args.size(); ++i)
        {
            const std::optional<double> number = ParseNumber(args[i]);
            if (!number || !std::isfinite(*number) || std::fabs(*number) > kMaxPlaceCoordinate)
            {
                return Fail("\"" + args[i] + "\" is not a coordinate (a number within " +
                            std::to_string(static_cast<int>(kMaxPlaceCoordinate)) + ")");
            }
            numbers[i - 1] = static_cast<float>(*number);
        }
        core::Transform& transform = object->GetTransform();
        transform.SetPositionAndRotation(core::Vec3(numbers[0], numbers[1], numbers[2]),
                                         core::Euler(0.0f, numbers[3], 0.0f));
        // Moving the object does not by itself cancel its motion, so both velocities are cleared
        // or the body would carry its old speed on from the new place.
        if (auto* body = object->GetComponent<physics::Rigidbody>())
        {
            body->SetVelocity(core::Vec3(0.0f));
            body->SetAngularVelocity(core::Vec3(0.0f));
        }
        return Answer{};
    }

    Answer Pose(Words args)
    {
        const core::GameObject* object = FindObject(args[0]);
        if (object == nullptr)
        {
            return Fail("no object at path \"" + args[0] + "\"");
        }
        const core::Vec3 p = object->GetTransform().GetPosition();
        const core::Vec3 e = object->GetTransform().GetEulerAngles();
        Answer answer;
        // Three bare numbers in braces become a JSON array, in the order x, y, z.
        answer.fields["position"] = {p.x, p.y, p.z};
        answer.fields["euler"] = {e.x, e.y, e.z};
        return answer;
    }

    Answer Damage(Words args)
    {
        core::GameObject* object = FindObject(args[0]);
        if (object == nullptr)
        {
            return Fail("no object at path \"" + args[0] + "\"");
        }
        const std::optional<double> amount = ParseNumber(args[1]);
        if (!amount)
        {
            return Fail("AMOUNT must be a number, not \"" + args[1] + "\"");
        }
        // The result is an optional on both sides: with no TYPE it holds None and passes the next
        // test. The error there can therefore quote args[2], as it is reached only when that word
        // was given.
        const auto type = args.size() > 2 ? ParseDamageType(args[2]) : Boltforge::IronMites::DamageType::None;
        if (!type)
        {
            return Fail("TYPE must be None, Melee, Bullet, Laser or Explosion (or 0 to 4), not \"" + args[2] + "\"");
        }
        const DamageOutcome outcome = DeliverDamage(*object, *amount, *type);
        if (!outcome.error.empty())
        {
            return Fail(outcome.error);
        }
        Answer answer;
        answer.fields["dead"] = outcome.dead;
        return answer;
    }

    // [SECTION] User interface

    Answer ClickThroughEvents(ui::Button& button, const std::string& what)
    {
        // A pointer could not reach a button under a dialog's backdrop, an advert or a loading panel.
        const ui::UiSystem* ui = ui::FindUiSystem(m_engine);
        // Without a UI system there is no cover to find, and ClickButton alone decides.
        if (const core::GameObject* cover = ui != nullptr ? ui->GetEventSystem().FindCover(button) : nullptr)
        {
            return Fail(what + " is covered by \"" + cover->GetPath() + "\"");
        }
        if (!ui::ClickButton(m_engine, button))
        {
            return Fail(what + " cannot be pressed now (inactive or not interactable)");
        }
        return Answer{};
    }

    // Finds the button by what it is bound to, where Click goes by its path; both then press it
    // through ClickThroughEvents and so obey the same cover test.
    Answer Press(Words args)
    {
        // Only the form of the word is checked. An unknown class is not told apart here and ends
        // as "no active, interactable button bound to" it.
        if (const size_t dot = args[0].find('.'); dot == std::string::npos || dot == 0 || dot + 1 == args[0].size())
        {
            return Fail("expected Class.operation, not \"" + args[0] + "\"");
        }
        // Null stands for no argument at all, which keeps it distinct from an empty one.
        const std::string* argument = args.size() > 1 ? &args[1] : nullptr;
        ui::Button* button = ui::FindButtonByBinding(m_engine, args[0], argument);
        if (button == nullptr)
        {
            return Fail("no active, interactable button bound to " + args[0] +
                        (argument != nullptr ? " with argument " + *argument : std::string()));
        }
        return ClickThroughEvents(*button, "the button bound to " + args[0]);
    }

    Answer Click(Words args)
    {
        core::GameObject* object = FindObject(args[0]);
        if (object == nullptr)
        {
            return Fail("no object at path \"" + args[0] + "\"");
        }
        ui::Button* button = object->GetComponent<ui::Button>();
        if (button == nullptr)
        {
            return Fail("\"" + args[0] + "\" is not a button");
        }
        // Tested ahead of the cover, so that an inactive button is reported as such and not as
        // covered.
        if (!object->IsActiveInHierarchy() || !button->IsActiveAndEnabled())
        {
            return Fail("the button \"" + args[0] + "\" is not active");
        }
        return ClickThroughEvents(*button, "the button \"" + args[0] + "\"");
    }

    Answer Buttons(Words)
    {
        json list = json::array();
        for (const ui::ButtonInfo& info : ui::ListButtons(m_engine))
        {
            // Each inner pair starts with a string, which makes the JSON library build an object
            // from the list instead of an array of arrays.
            list.push_back({{"path", info.path},
                            {"label", info.label},
                            {"interactable", info.interactable},
                            {"focused", info.focused},
                            {"bindings", info.bindings}});
        }
        return Value(std::move(list));
    }

    Answer TextAt(Words args)
    {
        core::GameObject* object = FindObject(args[0]);
        if (object == nullptr)
        {
            return Fail("no object at path \"" + args[0] + "\"");
        }
        const ui::Text* text = object->GetComponent<ui::Text>();
        if (text == nullptr)
        {
            return Fail("\"" + args[0] + "\" has no text");
        }
        return Value(text->GetText());
    }

    Answer Texts(Words)
    {
        json list = json::array();
        for (const ui::TextInfo& info : ui::ListTexts(m_engine))
        {
            list.push_back({{"path", info.path}, {"text", info.value}});
        }
        return Value(std::move(list));
    }

    // [SECTION] Preferences and input

    Answer PrefGet(Words args) { return Value(m_engine.GetPrefs().GetInt(args[0], 0)); }

    Answer PrefSet(Words args)
    {
        const std::optional<double> value = ParseNumber(args[1]);
        // A double holds every 32-bit integer exactly, so the limits are sharp: 2147483647 is
        // stored and 2147483648 is refused.
        if (!value || *value != std::floor(*value) || *value < std::numeric_limits<int32_t>::min() ||
            *value > std::numeric_limits<int32_t>::max())
        {
            return Fail("pref-set needs a 32-bit integer, not \"" + args[1] + "\"");
        }
        if (args[0].empty())
        {
            return Fail("pref-set needs a key");
        }
        m_engine.GetPrefs().SetInt(args[0], static_cast<int>(*value));
        return Answer{};
    }

    // Queues a press, a release or, for tap, both in that order, and runs no frame itself. The
    // action word is checked first, so a wrong one queues nothing.
    Answer Key(Words args)
    {
        const std::string& action = args[1];
        if (action != "down" && action != "up" && action != "tap")
        {
            return Fail("key needs down, up or tap, not \"" + action + "\"");
        }
        core::Input& input = m_engine.GetInput();
        // "pad_back", "pad_a", ...: gamepad buttons; anything else is a keyboard key.
        if (args[0].rfind("pad_", 0) == 0)
        {
            // Drops the four characters of "pad_", so "pad_back" is looked up as "back".
            const std::optional<core::PadButton> button = core::PadButtonFromName(args[0].substr(4));
            if (!button)
            {
                return Fail("unknown gamepad button \"" + args[0] + "\"");
            }
            // "down" passes only this test, "up" only the one below, and "tap" passes both.
            if (action != "up")
            {
                input.QueuePadButton(*button, true);
            }
            if (action != "down")
            {
                input.QueuePadButton(*button, false);
            }
            return Answer{};
        }
        const std::optional<core::Key> key = core::KeyFromName(args[0]);
        if (!key)
        {
            return Fail("unknown key \"" + args[0] + "\"");
        }
        if (action != "up")
        {
            input.QueueKey(*key, true);
        }
        if (action != "down")
        {
            input.QueueKey(*key, false);
        }
        return Answer{};
    }

    Answer Axis(Words args)
    {
        const core::ActionMap& actions = m_engine.GetInput().GetActions();
        const std::optional<size_t> index = actions.Find(args[0]);
        // The action must exist and be an axis; the name of a button action is refused with the
        // same message.
        if (!index || actions.GetDesc(*index).kind != core::ActionKind::Axis)
        {
            return Fail("unknown axis \"" + args[0] + "\" (an axis action such as Horizontal or Vertical)");
        }
        const std::optional<double> value = ParseNumber(args[1]);
        if (!value || *value < -1.0 || *value > 1.0)
        {
            return Fail("axis needs a value from -1 to 1, not \"" + args[1] + "\"");
        }
        m_engine.GetInput().SetVirtualAxis(args[0], static_cast<float>(*value));
        return Answer{};
    }

    // What an action reads this frame, and what it is bound to on each device.
    Answer Action(Words args)
    {
        const core::Input& input = m_engine.GetInput();
        // Checked up front so that a mistyped name gives an error instead of readings for an
        // action that does not exist.
        if (!input.GetActions().Find(args[0]))
        {
            return Fail("unknown action \"" + args[0] + "\"");
        }
        const core::InputBindings& bindings = m_engine.GetBindings();
        Answer answer;
        answer.fields["value"] = input.GetAxis(args[0]);
        answer.fields["raw"] = input.GetAxisRaw(args[0]);
        answer.fields["held"] = input.IsActionHeld(args[0]);
        answer.fields["pressed"] = input.IsActionPressed(args[0]);
        answer.fields["released"] = input.IsActionReleased(args[0]);
        answer.fields["keyboard"] = bindings.GetDisplayName(args[0], core::InputDevice::KeyboardMouse);
        answer.fields["gamepad"] = bindings.GetDisplayName(args[0], core::InputDevice::Gamepad);
        answer.fields["device"] = input.GetLastDevice() == core::InputDevice::Gamepad ? "gamepad" : "keyboard";
        return answer;
    }

    // [SECTION] Output

    Answer Ads(Words)
    {
        // A run without an advert service answers with an empty list, the same as one in which no
        // calls were made.
        const platform::AdvertService* adverts = platform::FindAdvertService(m_engine);
        Answer answer;
        answer.fields["calls"] = adverts != nullptr ? json(adverts->GetCalls()) : json::array();
        return answer;
    }

    Answer Screenshot(Words args)
    {
        // The hook is optional, and an empty one means this run has nothing to draw with. When
        // present it returns an error text, empty on success.
        if (!m_hooks.screenshot)
        {
            return Fail("no renderer: this run cannot take screenshots");
        }
        const std::string error = m_hooks.screenshot(args[0]);
        return error.empty() ? Answer{} : Fail(error);
    }

    Answer FrameStats(Words)
    {
        // Two cases end in the same error: no hook was given, or the hook has no counters to hand
        // over yet.
        const std::optional<FrameCounters> counters = m_hooks.frameStats ? m_hooks.frameStats() : std::nullopt;
        if (!counters)
        {
            return Fail("no frame drawn yet (a headless run draws only for screenshots)");
        }
        Answer answer;
        answer.fields["draw_calls"] = counters->drawCalls;
        answer.fields["triangles"] = counters->triangles;
        answer.fields["shadow_casters"] = counters->shadowCasters;
        answer.fields["particles"] = counters->particles;
        answer.fields["view_width"] = counters->viewWidthPx;
        answer.fields["view_height"] = counters->viewHeightPx;
        return answer;
    }

    // Sets the session's own flag through the reference as well as asking the engine; the engine's
    // request is the one that the frame loops above test.
    Answer Quit(Words)
    {
        m_quit = true;
        m_engine.RequestQuit();
        return Answer{};
    }

    // These references point at the session's engine, hooks and flag. The frame time is in seconds
    // and is used as a divisor, so it must not be zero.
    core::Engine& m_engine;
    float m_frameTime;
    const AutomationHooks& m_hooks;
    bool& m_quit;
};

} // namespace

// The engine is kept by reference and must outlive the session, while the hooks are moved in and
// owned. frameTime should be the step that runFrame takes, or advance and until-scene will
// miscount seconds. runFrame must be set, as it is called without a test.
AutomationSession::AutomationSession(core::Engine& engine, float frameTime, AutomationHooks hooks)
    : m_engine(engine), m_frameTime(frameTime), m_hooks(std::move(hooks))
{
}

// Gives one reply for each line, including for a line that can't be split or is empty. The words
// handed to Commands are a view of split, which lives until the end of the call.
std::string AutomationSession::Execute(std::string_view line)
{
    const CommandWords split = SplitCommandLine(line);
    Answer answer;
    if (!split.error.empty())
    {
        answer = Fail(split.error);
    }
    else if (split.words.empty())
    {
        answer = Fail("empty command");
    }
    else
    {
        Commands commands(m_engine, m_frameTime, m_hooks, m_quit);
        answer = commands.Run(split.words.front(), Words(split.words).subspan(1));
    }
    json out = json::object();
    out["ok"] = answer.error.empty();
    if (answer.error.empty())
    {
        // The fields go beside "ok" at the top level, so a handler must not use that name for one
        // of its own. The library sorts the keys, so the reply to frames 30 begins
        // {"frames":30,"ok":true.
        for (auto& [key, value] : answer.fields.items())
        {
            out[key] = value;
        }
    }
    else
    {
        out["error"] = answer.error;
    }
    // Text from the game may hold any bytes; never let an odd one break the answer line.
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace sf::app
