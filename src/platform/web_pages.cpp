/*
 * Takes a page from its setting to the desktop's browser in stages: read the address, check it,
 * start the opener, and later collect the opener's exit status. Errors known at once are returned
 * from the service's Open, while an opener that starts and then fails shows up in a later
 * FrameUpdate, which must keep running for children to be reaped. Both routes end in a log line
 * and the same on-screen notice.
 */
#include "platform/web_pages.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves this declaration to the program. It is handed to the spawned opener so that it
// inherits the game's environment, including the desktop session's variables.
extern char** environ;

namespace sf::platform
{
namespace
{

// Above the screens, below the adverts' overlay.

std::string_view SettingOf(WebPage page)
{
    // Any page other than Rating falls to the developer's address, so a new WebPage value needs
    // its own case here.
    return page == WebPage::Rating ? kSettingRatingUrl : kSettingDeveloperUrl;
}

// U+061C, U+200E, U+200F, U+202A-U+202E and U+2066-U+2069 in UTF-8: they reorder how the address reads.
bool IsBidiControlAt(std::string_view text, size_t at)
{
    // Reading past the end yields 0, which matches none of the patterns, so a sequence cut off at
    // the end is simply not a match. The cast matters where char is signed: 0xE2 would otherwise
    // compare as a negative number.
    const auto byte = [&](size_t i) -> unsigned
    { return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0U; };
    if (byte(0) == 0xD8 && byte(1) == 0x9C)
    {
        return true;
    }
    if (byte(0) != 0xE2)
    {
        return false;
    }
    const unsigned second = byte(1);
    const unsigned third = byte(2);
    // U+202E is E2 80 AE and falls in the first group; U+2066 is E2 81 A6 and falls in the second.
    return (second == 0x80 && (third == 0x8E || third == 0x8F || (third >= 0xAA && third <= 0xAE))) ||
           (second == 0x81 && third >= 0xA6 && third <= 0xA9);
}

} // namespace

// [SECTION] Openers

DesktopUrlOpener::~DesktopUrlOpener()
{
    // Reap what has ended; an opener still running is left to finish on its own (init adopts it).
    TakeLateFailures();
}

Status DesktopUrlOpener::Open(const std::string& url)
{
    // posix_spawnp reports a missing or unrunnable opener as its result; the address is one argument and no
    // shell ever sees it.
    std::string program = "xdg-open";
    // argv wants pointers to mutable characters, hence the local copies, which live until the
    // spawn call has returned.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (failed != 0)
    {
        // The spawn call returns its error number instead of setting errno, so the result itself
        // goes to strerror.
        return Error{ErrorCode::Unsupported, fmt::format("start xdg-open: {}", std::strerror(failed))};
    }
    // Success here means only that the opener started. The pid is kept because an ended child
    // stays a zombie until it is waited for.
    m_children.push_back({pid, url});
    return Ok{};
}

std::vector<std::string> DesktopUrlOpener::TakeLateFailures()
{
    std::vector<std::string> failures;
    std::erase_if(m_children,
                  [&](const Child& child)
                  {
                      int status = 0;
                      // WNOHANG makes this return 0 at once for a child still running, so the
                      // frame does not stall.
                      const pid_t done = waitpid(child.pid, &status, WNOHANG);
                      if (done == 0)
                      {
                          return false;
                      }
                      // The wait's own failure is tested first, since status is not filled in
                      // then. Death by a signal counts as a failure as well as a nonzero exit
                      // code.
                      if (done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                      {
                          failures.push_back(child.url);
                      }
                      // Removing the ended child makes its failure reported once and stops a
                      // second wait on a pid the system may reuse.
                      return true;
                  });
    return failures;
}

Status RecordingUrlOpener::Open(const std::string& url)
{
    if (m_failing)
    {
        return Error{ErrorCode::Unsupported, "the opener is set to fail"};
    }
    m_opened.push_back(url);
    return Ok{};
}

// [SECTION] Address check

Status CheckWebAddress(std::string_view url)
{
    constexpr std::string_view kScheme = "https://";
    // Tested first, which bounds the scan below. The size is in bytes, so non-ASCII text reaches
    // the limit with fewer letters.
    if (url.size() > kMaxWebAddressLength)
    {
        return Error{ErrorCode::InvalidInput,
                     fmt::format("the address is longer than {} characters", kMaxWebAddressLength)};
    }
    // The comparison is case sensitive, so a scheme in capitals is refused too.
    if (!url.starts_with(kScheme))
    {
        return Error{ErrorCode::InvalidInput, "only https addresses are opened"};
    }
    for (size_t i = 0; i < url.size(); ++i)
    {
        const auto byte = static_cast<unsigned char>(url[i]);
        // Covers the space, the controls below it and DEL. Bytes from 0x80 up pass here, so a path
        // may hold other scripts; the host check further down refuses them.
        if (byte <= 0x20 || byte == 0x7f)
        {
            return Error{ErrorCode::InvalidInput, "the address holds a space or a control character"};
        }
        if (IsBidiControlAt(url, i))
        {
            return Error{ErrorCode::InvalidInput, "the address holds a text direction control"};
        }
    }
    const std::string_view rest = url.substr(kScheme.size());
    // The host runs to the first '/', '?' or '#', or to the end without one, and keeps its port:
    // "host:80/x?y" gives "host:80".
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    if (host.empty() || host.starts_with(':') || host.starts_with('.'))
    {
        return Error{ErrorCode::InvalidInput, "the address names no host"};
    }
    // Text before an '@' can look like the host while the page comes from elsewhere. An '@' later
    // in the path is accepted, as only the host part is searched.
    if (host.find('@') != std::string_view::npos)
    {
        return Error{ErrorCode::InvalidInput, "the address carries a user name before its host"};
    }
    // Hosts in other scripts are written in their ASCII form (xn--...), so that no letter can pass for another.
    const bool plainHost = std::all_of(host.begin(), host.end(),
                                       [](char c)
                                       {
                                           // The colon admits a port, and the brackets admit an
                                           // IPv6 address.
                                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                                  (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':' ||
                                                  c == '[' || c == ']';
                                       });
    if (!plainHost)
    {
        return Error{ErrorCode::InvalidInput, "the host holds characters outside ASCII letters, digits, '-' and '.'"};
    }
    return Ok{};
}

void DeclareWebSettings(core::Settings& settings)
{
    // A setting declared earlier is left as it is, so building another service on the same engine
    // is harmless to it.
    if (!settings.IsDeclared(kSettingRatingUrl))
    {
        settings.DeclareString(kSettingRatingUrl, kDefaultRatingUrl);
    }
    if (!settings.IsDeclared(kSettingDeveloperUrl))
    {
        settings.DeclareString(kSettingDeveloperUrl, kDefaultDeveloperUrl);
    }
}

// [SECTION] Service

WebPageService::WebPageService(core::Engine& engine, std::unique_ptr<UrlOpener> opener)
    : m_engine(engine), m_opener(std::move(opener)), m_notice(engine, "WebNotice")
{
    DeclareWebSettings(engine.GetSettings());
}

WebPageService::~WebPageService() = default;

std::string WebPageService::GetAddress(WebPage page) const
{
    return m_engine.GetSettings().GetString(SettingOf(page));
}

Status WebPageService::Open(WebPage page)
{
    // Read afresh on each call, so a changed setting applies to the next opening.
    const std::string url = GetAddress(page);
    if (Status valid = CheckWebAddress(url); !valid)
    {
        Log(LogLevel::Warning, kLogWebRefused, "{} = \"{}\" refused: {}; set an https address in settings.toml",
            SettingOf(page), CutForLog(url), valid.GetError().message);
        m_notice.Show("This page address is not allowed.");
        return valid;
    }
    Status opened = m_opener->Open(url);
    if (!opened)
    {
        Log(LogLevel::Warning, kLogWebOpenFailed, "could not open {}: {}; is xdg-utils installed?", CutForLog(url),
            opened.GetError().message);
        m_notice.Show("The page could not be opened.");
    }
    // An Ok result says the opener was started, not that the page appeared.
    return opened;
}

void WebPageService::FrameUpdate(float /*deltaTime*/)
{
    // With several failures in one frame each is logged, but they share one notice, since Show
    // replaces the text.
    for (const std::string& url : m_opener->TakeLateFailures())
    {
        Log(LogLevel::Warning, kLogWebOpenFailed, "the desktop could not open {}; check its default browser",
            CutForLog(url));
        m_notice.Show("The page could not be opened.");
    }
    // Real time, so the notice also goes away over a paused game.
    m_notice.Update(m_engine.GetTime().unscaledDeltaTime);
}

WebPageService* FindWebPageService(const core::Engine& engine)
{
    return engine.GetSubsystem<WebPageService>();
}

} // namespace sf::platform
