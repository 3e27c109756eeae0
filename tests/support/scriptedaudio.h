// A music backend for tests: plays any file as silence of a set length in real time, and can be
// made to hang in one of its calls for good, as a deadlocked media library does. A test installs
// it (AudioBackendFactory::install) in place of the desktop's backend. Players' threads keep
// using it after they are gone, so it must live until the program ends: keep it static.
#pragma once

#include "platform/media/audiobackend.h"

#include <atomic>
#include <memory>

namespace testsupport {

class ScriptedAudio final : public platform::media::AudioBackendFactory
{
public:
    enum class Hang { Never, InOpen, InPlay, InStop };

    ScriptedAudio();
    ScriptedAudio(const ScriptedAudio &) = delete;
    ScriptedAudio &operator=(const ScriptedAudio &) = delete;

    // Where the next backend created hangs; those after it hang nowhere.
    void hangNext(Hang where) { m_nextHang = where; }
    void setLengthMs(int ms) { m_lengthMs = ms; }
    // How many calls hang now.
    int hanging() const;

    std::unique_ptr<platform::media::AudioBackend> create() override;
    std::chrono::milliseconds responseLimit() const override;

    struct Gate;

private:
    std::shared_ptr<Gate> m_gate;
    std::atomic<Hang> m_nextHang{Hang::Never};
    std::atomic<int> m_lengthMs{300};
};

} // namespace testsupport
