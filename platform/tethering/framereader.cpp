/*
 * Accumulates stream bytes and cuts whole messages off the front. A header holds a magic prefix,
 * the version at byte 4, the kind at byte 5 and a big-endian body length at bytes 6 to 9; any
 * breach of the format or the size caps clears the buffer and sets a lasting failure flag.
 */
#include "platform/tethering/framereader.h"

#include <QtEndian>
#include <algorithm>

namespace platform::tethering {

void FrameReader::append(const QByteArray &bytes)
{
    if (m_failed)
        return;
    // The cap covers all buffered bytes, not one message: with limit L, more than one header plus
    // L bytes waiting at once fails the stream.
    if (m_buffer.size() + bytes.size() > WireMessage::kHeaderSize + m_limit) {
        m_failed = true;
        m_buffer.clear();
        return;
    }
    m_buffer.append(bytes);
}

std::optional<WireMessage> FrameReader::next()
{
    if (m_failed || m_buffer.size() < WireMessage::kHeaderSize)
        return std::nullopt;
    const quint8 kind = quint8(m_buffer[5]);
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + 6);
    // The declared length is checked against both caps before the body arrives, so an oversized
    // frame fails at once instead of being buffered.
    if (!m_buffer.startsWith("GLTW") || quint8(m_buffer[4]) != WireMessage::kVersion
        || qint64(length) > std::min(m_limit, WireMessage::bodyLimit(kind))) {
        m_failed = true;
        m_buffer.clear();
        return std::nullopt;
    }
    if (m_buffer.size() < WireMessage::kHeaderSize + qint64(length))
        return std::nullopt;
    const QByteArray body = m_buffer.mid(WireMessage::kHeaderSize, length);
    // Only one message is removed per call; callers call next again for any that follow.
    m_buffer.remove(0, WireMessage::kHeaderSize + length);
    std::optional<WireMessage> message = WireMessage::fromBody(MessageKind(kind), body);
    if (!message) {
        m_failed = true;
        m_buffer.clear();
    }
    return message;
}

} // namespace platform::tethering
