/*
 * Turns lifecycle callbacks into "label:event" strings appended to a log that the test supplies,
 * so call order can be compared as plain text. Each override funnels into one recorder, which does
 * nothing when no log was given.
 */
#pragma once
// A script that writes each lifecycle call into a shared log, for order tests.

#include "engine/core/engine.h"
#include "engine/core/script.h"

#include <string>
#include <vector>

namespace sf::test
{

using EventLog = std::vector<std::string>;

class RecordingScript : public core::Script
{
    SF_CLASS(RecordingScript, core::Script)
  public:
    RecordingScript() = default;
    // The log is borrowed, so it must outlive the script, teardown callbacks included.
    explicit RecordingScript(EventLog* log, std::string label = "") : m_log(log), m_label(std::move(label)) {}

    void Ping() { Record("Ping"); }
    void Add(int amount) { total += amount; }

    int total = 0;
    float speed = 1.5f;

  protected:
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override { Record("Update"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

  private:
    void Record(const char* what)
    {
        if (m_log != nullptr)
        {
            // Without a label, the object's name at the time of the call is used, giving entries
            // such as "two:Awake".
            m_log->push_back((m_label.empty() ? GetGameObject().GetName() : m_label) + ":" + what);
        }
    }

    EventLog* m_log = nullptr;
    std::string m_label;
};

inline constexpr float kFrame = 1.0f / 60.0f;

} // namespace sf::test
