// Cuts a TCP byte stream into tethering messages, refusing anything malformed or too large
// before it is buffered.
#pragma once

#include "platform/tethering/wiremessage.h"

#include <QByteArray>
#include <optional>

namespace platform::tethering {

class FrameReader
{
public:
    // `limit` caps a body whatever its kind allows (replies are small).
    explicit FrameReader(qint64 limit = WireMessage::kResourceLimit) : m_limit(limit) {}

    void append(const QByteArray &bytes);
    // The next whole message, if one has arrived.
    std::optional<WireMessage> next();
    // Set for good once the stream broke the protocol; the connection should be dropped.
    bool failed() const { return m_failed; }

private:
    qint64 m_limit;
    QByteArray m_buffer;
    bool m_failed = false;
};

} // namespace platform::tethering
