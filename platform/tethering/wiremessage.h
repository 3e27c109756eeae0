// One message of the tethering protocol: its kind and a CBOR map body, framed for the wire as
// "GLTW", version, kind, body length (big-endian 32 bit), body.
#pragma once

#include <QByteArray>
#include <QCborMap>
#include <optional>

namespace platform::tethering {

enum class MessageKind : quint8 {
    Discover = 1,
    Announce = 2,
    Pair = 3,
    PairReply = 4,
    ProfilesRequest = 5,
    ProfilesReply = 6,
    Connect = 7,
    Ack = 8,
    Resource = 9,
    Shutdown = 10,
};

class WireMessage
{
public:
    static constexpr quint8 kVersion = 1;
    static constexpr int kHeaderSize = 10;
    static constexpr qint64 kControlLimit = 64 * 1024;
    // A resource carries at most 64 MiB of payload plus its description.
    static constexpr qint64 kStreamLimit = 64 * 1024 * 1024;
    static constexpr qint64 kResourceLimit = kStreamLimit + kControlLimit;

    WireMessage() = default;
    WireMessage(MessageKind kind, QCborMap body) : m_kind(kind), m_body(std::move(body)) {}

    MessageKind kind() const { return m_kind; }
    const QCborMap &body() const { return m_body; }

    // A bounded string field: empty when absent, of another type or longer than maxLength.
    QString text(const char *key, int maxLength = 256) const;
    bool hasText(const char *key, int maxLength = 256) const;
    // A port field: 0 when absent or not a valid port.
    quint16 port(const char *key) const;

    QByteArray encode() const;

    // The largest body a message of this kind may have; 0 for an unknown kind.
    static qint64 bodyLimit(quint8 kind);
    // Decodes one whole datagram; nothing for anything malformed.
    static std::optional<WireMessage> fromDatagram(const QByteArray &datagram);
    // Decodes a body once its header was checked; nothing when it is not a CBOR map.
    static std::optional<WireMessage> fromBody(MessageKind kind, const QByteArray &body);

private:
    MessageKind m_kind = MessageKind::Ack;
    QCborMap m_body;
};

} // namespace platform::tethering
