#include "platform/tethering/wiremessage.h"

#include <QCborValue>
#include <QtEndian>

namespace platform::tethering {

namespace {

const char kMagic[4] = {'G', 'L', 'T', 'W'};

} // namespace

QString WireMessage::text(const char *key, int maxLength) const
{
    const QCborValue value = m_body.value(QLatin1String(key));
    if (!value.isString())
        return {};
    const QString result = value.toString();
    return result.size() <= maxLength ? result : QString();
}

bool WireMessage::hasText(const char *key, int maxLength) const
{
    const QCborValue value = m_body.value(QLatin1String(key));
    return value.isString() && value.toString().size() <= maxLength;
}

quint16 WireMessage::port(const char *key) const
{
    const QCborValue value = m_body.value(QLatin1String(key));
    if (!value.isInteger())
        return 0;
    const qint64 number = value.toInteger();
    return number > 0 && number <= 65535 ? quint16(number) : 0;
}

QByteArray WireMessage::encode() const
{
    const QByteArray body = m_body.toCborValue().toCbor();
    QByteArray frame;
    frame.reserve(kHeaderSize + body.size());
    frame.append(kMagic, 4);
    frame.append(char(kVersion));
    frame.append(char(m_kind));
    char length[4];
    qToBigEndian(quint32(body.size()), length);
    frame.append(length, 4);
    frame.append(body);
    return frame;
}

qint64 WireMessage::bodyLimit(quint8 kind)
{
    if (kind == quint8(MessageKind::Resource))
        return kResourceLimit;
    if (kind >= quint8(MessageKind::Discover) && kind <= quint8(MessageKind::Shutdown))
        return kControlLimit;
    return 0;
}

std::optional<WireMessage> WireMessage::fromDatagram(const QByteArray &datagram)
{
    if (datagram.size() < kHeaderSize || !datagram.startsWith(QByteArray::fromRawData(kMagic, 4))
        || quint8(datagram[4]) != kVersion)
        return std::nullopt;
    const quint8 kind = quint8(datagram[5]);
    const quint32 length = qFromBigEndian<quint32>(datagram.constData() + 6);
    if (bodyLimit(kind) == 0 || qint64(length) > kControlLimit || qint64(length) != datagram.size() - kHeaderSize)
        return std::nullopt;
    return fromBody(MessageKind(kind), datagram.mid(kHeaderSize));
}

std::optional<WireMessage> WireMessage::fromBody(MessageKind kind, const QByteArray &body)
{
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(body, &error);
    if (error.error != QCborError::NoError || !value.isMap())
        return std::nullopt;
    return WireMessage(kind, value.toMap());
}

} // namespace platform::tethering
