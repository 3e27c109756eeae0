/*
 * Parses one tethering frame as its bytes arrive. append() first gathers the fixed header and
 * checks it in readHeader(). It then buffers body bytes and lets readBody() walk the CBOR map one
 * entry at a time through readEntry(), which uses the stateless readHead(), readText() and
 * readProfiles() helpers on the buffer. Each helper works on a copy of the position and reports
 * NeedMore when bytes run short, so a half-arrived entry is re-read from its start once more bytes
 * come. A payload field switches to copying incoming bytes straight into the message's payload,
 * which is sized only after the gate accepts it.
 */
#include "platform/tethering/wirereader.h"

#include <QStringDecoder>
#include <QtEndian>
#include <cstring>

namespace platform::tethering {

namespace {

// NeedMore means the item runs past the bytes held so far and may be retried later from the same
// place; Bad means it can never become valid.
enum class Step { Ok, NeedMore, Bad };

// CBOR major types this reader accepts, taken from the top three bits of an item's first byte:
// unsigned integer, byte string, text string, array, map and simple value.
constexpr quint8 kUnsigned = 0;
constexpr quint8 kBytes = 2;
constexpr quint8 kTextString = 3;
constexpr quint8 kArray = 4;
constexpr quint8 kMap = 5;
constexpr quint8 kSimple = 7;
// CBOR simple values for false and true, read as the argument of major type 7.
constexpr quint64 kFalse = 20;
constexpr quint64 kTrue = 21;
// Most characters a field name may have; it also bounds how many bytes readText() accepts for a
// key.
constexpr int kMaxKey = 16;

// A CBOR item's head: its major type and its argument. Indefinite lengths, tags' absence aside,
// are never sent by this protocol and count as malformed.
struct Head
{
    quint8 major = 0;
    quint64 value = 0;
};

// Reads the first byte and any big-endian argument bytes after it; pos moves only on Ok. The low
// five bits pick the argument: below 24 it is the value itself, 24 to 27 mean 1, 2, 4 or 8 bytes
// follow, and 28 to 31 are rejected. For example 0x19 0x01 0x00 gives major 0 with value 256 and
// moves pos by three.
Step readHead(const QByteArray &in, qsizetype &pos, Head &head)
{
    if (pos >= in.size())
        return Step::NeedMore;
    const quint8 initial = quint8(in.at(pos));
    const quint8 info = initial & 0x1f;
    const int extra = info < 24 ? 0 : info == 24 ? 1 : info == 25 ? 2 : info == 26 ? 4 : info == 27 ? 8 : -1;
    if (extra < 0)
        return Step::Bad;
    if (pos + 1 + extra > in.size())
        return Step::NeedMore;
    head.major = initial >> 5;
    head.value = info;
    if (extra > 0) {
        head.value = 0;
        for (int i = 0; i < extra; ++i)
            head.value = (head.value << 8) | quint8(in.at(pos + 1 + i));
    }
    pos += 1 + extra;
    return Step::Ok;
}

// Reads a text string of at most maxChars UTF-16 units. The announced byte length is checked
// against four bytes a character before any bytes are awaited, so a huge length fails at once;
// invalid UTF-8 fails too. On NeedMore pos may already be past the head, which callers absorb by
// passing a copy of their position.
Step readText(const QByteArray &in, qsizetype &pos, int maxChars, QString &text)
{
    Head head;
    if (const Step step = readHead(in, pos, head); step != Step::Ok)
        return step;
    // UTF-8 needs at most four bytes a character.
    if (head.major != kTextString || head.value > quint64(maxChars) * 4)
        return Step::Bad;
    if (quint64(in.size() - pos) < head.value)
        return Step::NeedMore;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder(QByteArrayView(in.constData() + pos, qsizetype(head.value)));
    if (decoder.hasError() || text.size() > maxChars)
        return Step::Bad;
    pos += qsizetype(head.value);
    return Step::Ok;
}

// Reads an array of at most maxEntries maps, each holding exactly the keys id and text once
// apiece, in either order; any other key leaves step at Bad. Entries are appended as each
// completes, so a caller retrying after NeedMore needs an empty list again.
Step readProfiles(const QByteArray &in, qsizetype &pos, int maxEntries, QList<ProfileEntry> &profiles)
{
    Head list;
    if (const Step step = readHead(in, pos, list); step != Step::Ok)
        return step;
    if (list.major != kArray || list.value > quint64(maxEntries))
        return Step::Bad;
    for (quint64 i = 0; i < list.value; ++i) {
        Head map;
        if (const Step step = readHead(in, pos, map); step != Step::Ok)
            return step;
        if (map.major != kMap || map.value != 2)
            return Step::Bad;
        ProfileEntry entry;
        bool haveId = false;
        bool haveText = false;
        for (int field = 0; field < 2; ++field) {
            QString key;
            if (const Step step = readText(in, pos, kMaxKey, key); step != Step::Ok)
                return step;
            Step step = Step::Bad;
            if (key == QLatin1String("id") && !haveId) {
                haveId = true;
                step = readText(in, pos, WireMessage::kMaxIdentifier, entry.id);
            } else if (key == QLatin1String("text") && !haveText) {
                haveText = true;
                step = readText(in, pos, WireMessage::kMaxText, entry.text);
            }
            if (step != Step::Ok)
                return step;
        }
        profiles.append(entry);
    }
    return Step::Ok;
}

} // namespace

// limit caps the body length on top of each kind's own bound.
WireReader::WireReader(QSet<MessageKind> expected, qint64 limit) : m_expected(std::move(expected)), m_limit(limit) {}

// Failed is final: append() loops only while Reading, so later bytes are ignored, and the buffer
// and partial message are dropped so nothing half-read can be taken.
WireReader::State WireReader::fail(const QString &why)
{
    m_state = State::Failed;
    m_error = why;
    m_buffer.clear();
    m_pos = 0;
    m_message = WireMessage();
    return m_state;
}

WireReader::State WireReader::append(const char *data, qint64 size)
{
    // Each pass is in one of three phases: collecting the header, copying raw payload bytes, or
    // buffering field bytes for readBody().
    while (m_state == State::Reading && size > 0) {
        if (!m_headerRead) {
            // Takes only up to the header's end, so body bytes in the same chunk stay in data for
            // the next pass.
            const qint64 take = std::min<qint64>(size, WireMessage::kHeaderSize - m_buffer.size());
            m_buffer.append(data, take);
            data += take;
            size -= take;
            if (m_buffer.size() < WireMessage::kHeaderSize)
                return m_state;
            if (readHeader() != State::Reading)
                return m_state;
            continue;
        }
        // Payload bytes bypass m_buffer and go straight into the message; readBody() then closes
        // the entry and reads whatever follows.
        if (m_inPayload) {
            takePayload(data, size);
            if (readBody() != State::Reading)
                return m_state;
            continue;
        }
        const qint64 room = m_bodyLength - m_bodyRead;
        // The whole body has arrived; bytes beyond it are left untaken.
        if (room == 0)
            break;
        // Unparsed bytes held may not exceed kControlLimit; a single field larger than that could
        // never complete, so the message fails instead of buffering without end.
        const qint64 space = WireMessage::kControlLimit - (m_buffer.size() - m_pos);
        if (space <= 0)
            return fail(QStringLiteral("a field is too large"));
        const qint64 take = std::min({size, room, space});
        m_buffer.append(data, take);
        data += take;
        size -= take;
        m_bodyRead += take;
        if (readBody() != State::Reading)
            return m_state;
        // Drops what readBody() consumed, so m_pos restarts at zero and the space check counts
        // only unparsed bytes.
        if (m_pos > 0) {
            m_buffer.remove(0, m_pos);
            m_pos = 0;
        }
    }
    return m_state;
}

WireReader::State WireReader::readHeader()
{
    // Header layout checked here: four magic bytes, a version byte, a kind byte, then the body
    // length as a big-endian 32-bit number at offset 6.
    if (std::memcmp(m_buffer.constData(), "GLTW", 4) != 0)
        return fail(QStringLiteral("not a tethering message"));
    if (quint8(m_buffer.at(4)) != WireMessage::kVersion)
        return fail(QStringLiteral("another protocol version"));
    const quint8 kind = quint8(m_buffer.at(5));
    // The kind must be one the message type knows and one this reader was told to expect.
    if (!WireMessage::isKnownKind(kind) || !m_expected.contains(MessageKind(kind)))
        return fail(QStringLiteral("an unexpected kind of message"));
    m_bodyLength = qFromBigEndian<quint32>(m_buffer.constData() + 6);
    // An empty body fails, as does one over the smaller of this reader's limit and the kind's own
    // bound.
    if (m_bodyLength == 0 || m_bodyLength > std::min(m_limit, WireMessage::bodyLimit(kind)))
        return fail(QStringLiteral("a message of the wrong size"));
    m_message = WireMessage(MessageKind(kind));
    m_headerRead = true;
    // Header bytes are not kept; from here on m_buffer holds only body bytes.
    m_buffer.clear();
    m_pos = 0;
    return m_state;
}

// Copies at most m_payloadLeft bytes into the unfilled tail of the payload that readEntry()
// already sized, and moves the caller's data and size past them. With a 10-byte payload and 4
// bytes left, writing starts at offset 6.
void WireReader::takePayload(const char *&data, qint64 &size)
{
    const qint64 take = std::min(size, m_payloadLeft);
    QByteArray &payload = m_message.m_payload;
    std::memcpy(payload.data() + (payload.size() - m_payloadLeft), data, size_t(take));
    m_payloadLeft -= take;
    m_bodyRead += take;
    data += take;
    size -= take;
}

WireReader::State WireReader::readBody()
{
    for (;;) {
        if (m_inPayload) {
            // Bytes that arrived behind the payload's head in one chunk belong to it.
            const qint64 buffered = std::min<qint64>(m_buffer.size() - m_pos, m_payloadLeft);
            QByteArray &payload = m_message.m_payload;
            std::memcpy(payload.data() + (payload.size() - m_payloadLeft), m_buffer.constData() + m_pos,
                        size_t(buffered));
            m_pos += buffered;
            m_payloadLeft -= buffered;
            if (m_payloadLeft > 0)
                return m_state;
            m_inPayload = false;
            // A payload field ends its map entry only once every one of its bytes is in.
            --m_entriesLeft;
            continue;
        }
        if (!m_mapStarted) {
            Head map;
            qsizetype pos = m_pos;
            const Step step = readHead(m_buffer, pos, map);
            if (step == Step::NeedMore)
                return m_state;
            // The map may not announce more entries than the schema has fields, since each field
            // may appear at most once.
            if (step == Step::Bad || map.major != kMap ||
                map.value > quint64(WireMessage::schemaOf(m_message.kind()).size()))
                return fail(QStringLiteral("the body is not a map of the expected fields"));
            m_pos = pos;
            m_entriesLeft = map.value;
            m_mapStarted = true;
            continue;
        }
        if (m_entriesLeft == 0) {
            // The last entry must end exactly at the body's end; leftover buffered bytes or unread
            // body bytes fail the message.
            if (m_pos != m_buffer.size() || m_bodyRead != m_bodyLength)
                return fail(QStringLiteral("bytes after the message's fields"));
            m_buffer.clear();
            m_pos = 0;
            m_state = State::Done;
            return m_state;
        }
        // readEntry() leaves m_pos in place when it returns false, so the same entry is read again
        // after more bytes arrive.
        if (!readEntry())
            return m_state;
    }
}

// Reads one key and its value. False when they have not all arrived (m_pos stays in front of
// them) or the message failed.
bool WireReader::readEntry()
{
    // Works on a local position and commits it to m_pos only once the whole entry has been read.
    qsizetype pos = m_pos;
    const auto needMore = [] { return false; };
    const auto fail = [this](const QString &why) {
        this->fail(why);
        return false;
    };
    QString key;
    Step step = readText(m_buffer, pos, kMaxKey, key);
    if (step == Step::NeedMore)
        return needMore();
    if (step == Step::Bad)
        return fail(QStringLiteral("a malformed field name"));
    const std::span<const FieldSpec> schema = WireMessage::schemaOf(m_message.kind());
    int index = -1;
    // Linear search of the kind's schema; the index found also names the field's bit in m_seen.
    for (int i = 0; i < int(schema.size()); ++i)
        if (key == QLatin1String(schema[i].key))
            index = i;
    if (index < 0)
        return fail(QStringLiteral("an unknown field %1").arg(key.left(kMaxKey)));
    // A field's bit is set once it has been read, so a second occurrence fails.
    if (m_seen & (1u << index))
        return fail(QStringLiteral("a repeated field %1").arg(key));
    const FieldSpec &spec = schema[index];

    WireMessage::Field field{&spec, {}, 0};
    switch (spec.type) {
    case FieldType::Text: step = readText(m_buffer, pos, spec.maxSize, field.text); break;
    case FieldType::Port:
    case FieldType::Flag: {
        Head head;
        step = readHead(m_buffer, pos, head);
        if (step != Step::Ok)
            break;
        const bool port = spec.type == FieldType::Port;
        // A port is an unsigned integer up to 65535; a flag is the CBOR simple value false or
        // true, stored as 0 or 1.
        const bool valid = port ? head.major == kUnsigned && head.value <= 65535
                                : head.major == kSimple && (head.value == kFalse || head.value == kTrue);
        if (!valid)
            step = Step::Bad;
        field.number = spec.type == FieldType::Flag ? quint64(head.value == kTrue) : head.value;
        break;
    }
    case FieldType::Profiles: {
        QList<ProfileEntry> profiles;
        // The list reaches the message only when complete, so a retry after NeedMore starts over
        // with a fresh list.
        step = readProfiles(m_buffer, pos, spec.maxSize, profiles);
        if (step == Step::Ok) {
            m_message.m_profiles = std::move(profiles);
            m_message.m_hasProfiles = true;
        }
        break;
    }
    case FieldType::Payload: {
        Head head;
        step = readHead(m_buffer, pos, head);
        if (step != Step::Ok)
            break;
        // Body bytes not yet consumed up to pos. For example, with a 100-byte body, 40 bytes taken
        // in, 30 of them held and pos at 12, 22 bytes are consumed and 78 remain, and the payload
        // must fit in those.
        const qint64 bodyLeft = m_bodyLength - (m_bodyRead - (m_buffer.size() - pos));
        if (head.major != kBytes || head.value > quint64(WireMessage::kStreamLimit) || head.value > quint64(bodyLeft))
            return fail(QStringLiteral("a payload of the wrong size"));
        // The gate sees the fields read so far before any payload memory is allocated; a non-empty
        // reason fails the message and marks it as refused by the gate.
        if (m_gate) {
            const QString refusal = m_gate(m_message, qint64(head.value), WireMessage::kHeaderSize + m_bodyLength);
            if (!refusal.isEmpty()) {
                m_refusedByGate = true;
                return fail(refusal);
            }
        }
        // Sized now and filled by readBody() and takePayload(); m_entriesLeft drops only once the
        // payload is full.
        m_message.m_payload.resize(qsizetype(head.value));
        m_message.m_hasPayload = true;
        m_payloadLeft = qint64(head.value);
        m_inPayload = true;
        m_seen |= 1u << index;
        m_pos = pos;
        return true;
    }
    }
    if (step == Step::NeedMore)
        return needMore();
    if (step == Step::Bad)
        return fail(QStringLiteral("field %1 has the wrong type or size").arg(key));
    // Profiles were already stored on the message in their own case.
    if (spec.type != FieldType::Profiles)
        m_message.put(std::move(field));
    m_seen |= 1u << index;
    m_pos = pos;
    --m_entriesLeft;
    return true;
}

std::optional<WireMessage> WireReader::fromDatagram(const QByteArray &datagram, QSet<MessageKind> expected)
{
    WireReader reader(std::move(expected), WireMessage::kControlLimit);
    // append() ignores bytes after the message, so comparing the datagram's size with the frame's
    // rejects trailing data.
    if (reader.append(datagram) != State::Done || datagram.size() != WireMessage::kHeaderSize + reader.m_bodyLength)
        return std::nullopt;
    return reader.take();
}

} // namespace platform::tethering
