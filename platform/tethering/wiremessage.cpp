/*
 * Builds protocol messages against a fixed schema per kind and encodes them into frames. Each
 * setter looks up its key and type in the kind's schema through specOf, which ends the program for
 * a field outside it. Text is cut to the field's size and stored by put, which replaces an earlier
 * value of the same field. The profile list and the payload are kept apart from the plain fields.
 * encode writes the 10-byte header with a zero length, appends the CBOR map, and then patches in
 * the length.
 */
#include "platform/tethering/wiremessage.h"

#include <QBuffer>
#include <QCborStreamWriter>
#include <QtEndian>
#include <cstring>

namespace platform::tethering {

namespace {

// maxSize is 0 where no size applies; a status is capped at 16 characters.
constexpr FieldSpec kManager{"manager", FieldType::Text, WireMessage::kMaxIdentifier};
constexpr FieldSpec kText{"text", FieldType::Text, WireMessage::kMaxText};
constexpr FieldSpec kPort{"port", FieldType::Port, 0};
constexpr FieldSpec kPassword{"password", FieldType::Text, WireMessage::kMaxText};
constexpr FieldSpec kStatus{"status", FieldType::Text, 16};
constexpr FieldSpec kProfiles{"profiles", FieldType::Profiles, WireMessage::kMaxProfiles};
constexpr FieldSpec kProfile{"profile", FieldType::Text, WireMessage::kMaxIdentifier};
constexpr FieldSpec kOk{"ok", FieldType::Flag, 0};
constexpr FieldSpec kError{"error", FieldType::Text, WireMessage::kMaxText};
constexpr FieldSpec kHint{"hint", FieldType::Text, WireMessage::kMaxHint};
constexpr FieldSpec kData{"data", FieldType::Payload, 0};

// The order in these arrays does not set the wire order; encode writes fields in the order they
// were set.
constexpr FieldSpec kAnnouncementFields[] = {kManager, kText, kPort};
constexpr FieldSpec kPairFields[] = {kManager, kText, kPort, kPassword};
constexpr FieldSpec kPairReplyFields[] = {kManager, kStatus};
constexpr FieldSpec kManagerOnly[] = {kManager};
constexpr FieldSpec kProfilesReplyFields[] = {kManager, kProfiles};
constexpr FieldSpec kConnectFields[] = {kManager, kProfile};
constexpr FieldSpec kAckFields[] = {kOk, kError};
constexpr FieldSpec kResourceFields[] = {kManager, kProfile, kHint, kData};

// The first four bytes of every frame.
const char kMagic[4] = {'G', 'L', 'T', 'W'};

} // namespace

std::span<const FieldSpec> WireMessage::schemaOf(MessageKind kind)
{
    // There is no default case; a value outside the enum falls through to the empty span.
    switch (kind) {
    case MessageKind::Discover:
    case MessageKind::Announce: return kAnnouncementFields;
    case MessageKind::Pair: return kPairFields;
    case MessageKind::PairReply: return kPairReplyFields;
    case MessageKind::ProfilesRequest:
    case MessageKind::Shutdown: return kManagerOnly;
    case MessageKind::ProfilesReply: return kProfilesReplyFields;
    case MessageKind::Connect: return kConnectFields;
    case MessageKind::Ack: return kAckFields;
    case MessageKind::Resource: return kResourceFields;
    }
    return {};
}

bool WireMessage::isKnownKind(quint8 kind)
{
    // Relies on the kinds being numbered contiguously from Discover to Shutdown; a kind added
    // after Shutdown would need this range to change.
    return kind >= quint8(MessageKind::Discover) && kind <= quint8(MessageKind::Shutdown);
}

qint64 WireMessage::bodyLimit(quint8 kind)
{
    // Resource allows 64 MiB plus 64 KiB, every other known kind 64 KiB, and an unknown kind 0.
    if (kind == quint8(MessageKind::Resource))
        return kResourceLimit;
    return isKnownKind(kind) ? kControlLimit : 0;
}

const FieldSpec *WireMessage::specOf(const char *key, FieldType type) const
{
    // Key and type must both match: setPort("text") ends the program, because "text" is a Text
    // field.
    for (const FieldSpec &spec : schemaOf(m_kind))
        if (std::strcmp(spec.key, key) == 0 && spec.type == type)
            return &spec;
    // Only the code of this layer builds messages; a field outside the schema is a bug there.
    qFatal("tethering: field %s is not part of message kind %d", key, int(m_kind));
}

const WireMessage::Field *WireMessage::field(const char *key) const
{
    // Matches by key only; the getters check the type themselves.
    for (const Field &entry : m_fields)
        if (std::strcmp(entry.spec->key, key) == 0)
            return &entry;
    return nullptr;
}

void WireMessage::put(Field entry)
{
    for (Field &existing : m_fields) {
        // Specs are compared by pointer, so setting the same key twice keeps one entry holding the
        // newer value.
        if (existing.spec == entry.spec) {
            existing = std::move(entry);
            return;
        }
    }
    m_fields.append(std::move(entry));
}

WireMessage &WireMessage::setText(const char *key, const QString &value)
{
    const FieldSpec *spec = specOf(key, FieldType::Text);
    // An identifier of 70 characters is stored as its first 64.
    put({spec, value.left(spec->maxSize), 0});
    return *this;
}

WireMessage &WireMessage::setPort(const char *key, quint16 value)
{
    put({specOf(key, FieldType::Port), {}, value});
    return *this;
}

WireMessage &WireMessage::setFlag(const char *key, bool value)
{
    put({specOf(key, FieldType::Flag), {}, value ? 1u : 0u});
    return *this;
}

WireMessage &WireMessage::setProfiles(QList<ProfileEntry> profiles)
{
    const FieldSpec *spec = specOf("profiles", FieldType::Profiles);
    // Keeps the first 16 entries and cuts each id to 64 and each text to 256 characters; a second
    // call replaces the whole list.
    profiles.resize(std::min<qsizetype>(profiles.size(), spec->maxSize));
    for (ProfileEntry &entry : profiles) {
        entry.id = entry.id.left(kMaxIdentifier);
        entry.text = entry.text.left(kMaxText);
    }
    m_profiles = std::move(profiles);
    m_hasProfiles = true;
    return *this;
}

WireMessage &WireMessage::setPayload(QByteArray payload)
{
    // Called only for its check, so only a Resource message can carry a payload.
    specOf("data", FieldType::Payload);
    m_payload = std::move(payload);
    m_hasPayload = true;
    return *this;
}

QString WireMessage::text(const char *key) const
{
    const Field *entry = field(key);
    // A field that is present but of another type reads as empty.
    return entry && entry->spec->type == FieldType::Text ? entry->text : QString();
}

bool WireMessage::hasText(const char *key) const
{
    const Field *entry = field(key);
    return entry && entry->spec->type == FieldType::Text;
}

quint16 WireMessage::port(const char *key) const
{
    const Field *entry = field(key);
    return entry && entry->spec->type == FieldType::Port ? quint16(entry->number) : 0;
}

bool WireMessage::flag(const char *key) const
{
    const Field *entry = field(key);
    return entry && entry->spec->type == FieldType::Flag && entry->number != 0;
}

QByteArray WireMessage::encode() const
{
    QByteArray frame;
    frame.reserve(kHeaderSize + 256 + (m_hasPayload ? m_payload.size() : 0));
    frame.append(kMagic, 4);
    frame.append(char(kVersion));
    frame.append(char(m_kind));
    // Placeholder for the body length, filled in at the end.
    frame.append(4, '\0');
    {
        QBuffer out(&frame);
        // Append mode places the CBOR body after the 10 header bytes.
        out.open(QIODevice::WriteOnly | QIODevice::Append);
        QCborStreamWriter writer(&out);
        // The announced count must match the pairs written: the plain fields, plus one for
        // profiles and one for the payload when present.
        writer.startMap(m_fields.size() + (m_hasProfiles ? 1 : 0) + (m_hasPayload ? 1 : 0));
        for (const Field &entry : m_fields) {
            writer.append(QLatin1String(entry.spec->key));
            switch (entry.spec->type) {
            case FieldType::Text: writer.append(entry.text); break;
            case FieldType::Port: writer.append(quint64(entry.number)); break;
            case FieldType::Flag: writer.append(entry.number != 0); break;
            case FieldType::Profiles:
            // No setter stores these types in m_fields, so no case writes a key without a value.
            case FieldType::Payload: break;
            }
        }
        if (m_hasProfiles) {
            writer.append(QLatin1String("profiles"));
            writer.startArray(m_profiles.size());
            for (const ProfileEntry &entry : m_profiles) {
                writer.startMap(2);
                writer.append(QLatin1String("id"));
                writer.append(entry.id);
                writer.append(QLatin1String("text"));
                writer.append(entry.text);
                writer.endMap();
            }
            writer.endArray();
        }
        // The payload goes last, so that a receiver knows who sends what before it takes it in.
        if (m_hasPayload) {
            writer.append(QLatin1String("data"));
            writer.append(m_payload);
        }
        writer.endMap();
    }
    // The body length is the frame size minus the header, written big-endian at offset 6; a
    // 40-byte body gives a 50-byte frame with length 40. The inner block has already ended the
    // writer and the buffer.
    qToBigEndian(quint32(frame.size() - kHeaderSize), frame.data() + 6);
    return frame;
}

WireMessage ackMessage(bool ok, const QString &error)
{
    WireMessage ack(MessageKind::Ack);
    ack.setFlag("ok", ok);
    // Without an error the field is absent, and text("error") then reads as empty.
    if (!error.isEmpty())
        ack.setText("error", error);
    return ack;
}

} // namespace platform::tethering
