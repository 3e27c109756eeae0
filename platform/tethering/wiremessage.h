// One message of the tethering protocol: its kind and its fields, framed for the wire as "GLTW",
// version, kind, body length (big-endian 32 bit) and a CBOR map body. Each kind has a fixed set of
// fields with a type and a size bound each (schemaOf); a resource's payload is always the last
// field of its map.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <span>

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

enum class FieldType : quint8 { Text, Port, Flag, Profiles, Payload };

struct FieldSpec
{
    const char *key;
    FieldType type;
    // Characters of a text; entries of a profile list.
    int maxSize;
};

// One entry of a profiles reply.
struct ProfileEntry
{
    QString id;
    QString text;
    bool operator==(const ProfileEntry &) const = default;
};

class WireMessage
{
public:
    static constexpr quint8 kVersion = 1;
    static constexpr int kHeaderSize = 10;
    static constexpr int kMaxIdentifier = 64;
    static constexpr int kMaxText = 256;
    static constexpr int kMaxHint = 4096;
    static constexpr int kMaxProfiles = 16;
    // Every body but a resource's payload fits in this.
    static constexpr qint64 kControlLimit = 64 * 1024;
    // A resource carries at most 64 MiB of payload plus its description.
    static constexpr qint64 kStreamLimit = 64 * 1024 * 1024;
    static constexpr qint64 kResourceLimit = kStreamLimit + kControlLimit;

    WireMessage() = default;
    explicit WireMessage(MessageKind kind) : m_kind(kind) {}

    MessageKind kind() const { return m_kind; }

    // Setters for the fields of this kind's schema; each returns *this for chaining.
    WireMessage &setText(const char *key, const QString &value);
    WireMessage &setPort(const char *key, quint16 value);
    WireMessage &setFlag(const char *key, bool value);
    WireMessage &setProfiles(QList<ProfileEntry> profiles);
    WireMessage &setPayload(QByteArray payload);

    // Empty when absent.
    QString text(const char *key) const;
    bool hasText(const char *key) const;
    // 0 when absent.
    quint16 port(const char *key) const;
    bool flag(const char *key) const;
    const QList<ProfileEntry> &profiles() const { return m_profiles; }
    bool hasPayload() const { return m_hasPayload; }
    const QByteArray &payload() const { return m_payload; }

    QByteArray encode() const;

    // The fields a message of this kind may carry; empty for an unknown kind.
    static std::span<const FieldSpec> schemaOf(MessageKind kind);
    static bool isKnownKind(quint8 kind);
    // The largest body a message of this kind may have; 0 for an unknown kind.
    static qint64 bodyLimit(quint8 kind);

private:
    struct Field
    {
        const FieldSpec *spec;
        QString text;
        quint64 number = 0;
    };
    const FieldSpec *specOf(const char *key, FieldType type) const;
    const Field *field(const char *key) const;
    void put(Field field);

    MessageKind m_kind = MessageKind::Ack;
    QList<Field> m_fields;
    QList<ProfileEntry> m_profiles;
    bool m_hasProfiles = false;
    QByteArray m_payload;
    bool m_hasPayload = false;

    friend class WireReader;
};

// The answer to a request: whether it was taken, and why not.
WireMessage ackMessage(bool ok, const QString &error = {});

} // namespace platform::tethering
