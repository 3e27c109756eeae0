// Reads one tethering message from untrusted bytes as they arrive, without building a CBOR tree:
// the header is checked first (magic, version, an expected kind, a length within the kind's
// bound), then the body is read field by field against the kind's schema; an unknown key, a
// repeated key, a wrong type or a size over its bound fails the whole message. A resource's
// payload is taken in only after the gate has accepted the fields in front of it.
#pragma once

#include "platform/tethering/wiremessage.h"

#include <QSet>
#include <functional>
#include <optional>

namespace platform::tethering {

class WireReader
{
public:
    // Asked once, when a payload of `size` bytes is about to follow the fields read so far, in a
    // frame of `frameSize` bytes with its header; an empty answer accepts it, any other text
    // refuses it with that reason.
    using Gate = std::function<QString(const WireMessage &fields, qint64 size, qint64 frameSize)>;

    enum class State { Reading, Done, Failed };

    explicit WireReader(QSet<MessageKind> expected, qint64 limit = WireMessage::kResourceLimit);

    void setGate(Gate gate) { m_gate = std::move(gate); }

    // Takes in the next bytes of the stream; bytes after the message are ignored.
    State append(const char *data, qint64 size);
    State append(const QByteArray &bytes) { return append(bytes.constData(), bytes.size()); }
    State state() const { return m_state; }
    bool headerRead() const { return m_headerRead; }
    // Why the message failed; the gate's reason when it refused.
    const QString &error() const { return m_error; }
    bool refusedByGate() const { return m_refusedByGate; }
    // The whole message, once state() is Done.
    WireMessage take() { return std::move(m_message); }

    // One whole datagram of an expected kind, or nothing.
    static std::optional<WireMessage> fromDatagram(const QByteArray &datagram, QSet<MessageKind> expected);

private:
    State fail(const QString &why);
    State readHeader();
    State readBody();
    bool readEntry();
    void takePayload(const char *&data, qint64 &size);

    QSet<MessageKind> m_expected;
    qint64 m_limit;
    Gate m_gate;
    State m_state = State::Reading;
    QString m_error;
    bool m_refusedByGate = false;

    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_headerRead = false;
    qint64 m_bodyLength = 0;
    qint64 m_bodyRead = 0;
    bool m_mapStarted = false;
    quint64 m_entriesLeft = 0;
    quint32 m_seen = 0;
    WireMessage m_message;
    qint64 m_payloadLeft = 0;
    bool m_inPayload = false;
};

} // namespace platform::tethering
