// The exchange's wire reader on whatever a host on the LAN may send: any bytes, cut into pieces of
// any size, end in a whole message of an expected kind or a refusal, never a fault; a payload is
// taken in only after the gate, and a whole message survives being written out and read again.
#include "fuzz/fuzzsupport.h"
#include "platform/tethering/wirereader.h"

#include <cstdint>
#include <cstdlib>

using platform::tethering::MessageKind;
using platform::tethering::WireMessage;
using platform::tethering::WireReader;

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

const QSet<MessageKind> kEveryKind{
    MessageKind::Discover,        MessageKind::Announce,      MessageKind::Pair,    MessageKind::PairReply,
    MessageKind::ProfilesRequest, MessageKind::ProfilesReply, MessageKind::Connect, MessageKind::Ack,
    MessageKind::Resource,        MessageKind::Shutdown};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks the size of the pieces the bytes arrive in, the second whether the
    // gate takes payloads.
    const qsizetype piece = 1 + data[0] % 64;
    const bool gateAccepts = data[1] & 1;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

    WireReader reader(kEveryKind, WireMessage::kControlLimit * 4);
    bool gateAsked = false;
    qint64 allowed = -1;
    reader.setGate([&](const WireMessage &fields, qint64 payloadSize, qint64 frameSize) {
        check(!gateAsked && fields.kind() == MessageKind::Resource && payloadSize >= 0 &&
              frameSize > WireMessage::kHeaderSize + payloadSize);
        gateAsked = true;
        allowed = payloadSize;
        return gateAccepts ? QString() : QStringLiteral("refused");
    });
    for (qsizetype at = 0; at < bytes.size() && reader.state() == WireReader::State::Reading; at += piece)
        reader.append(bytes.mid(at, piece));

    if (reader.state() == WireReader::State::Done) {
        const WireMessage message = reader.take();
        check(kEveryKind.contains(message.kind()));
        check(!message.hasPayload() || (gateAsked && gateAccepts && message.payload().size() == allowed));
        WireReader again(kEveryKind, WireMessage::kControlLimit * 4);
        again.setGate([](const WireMessage &, qint64, qint64) { return QString(); });
        check(again.append(message.encode()) == WireReader::State::Done);
        const WireMessage copy = again.take();
        check(copy.kind() == message.kind() && copy.payload() == message.payload() &&
              copy.profiles() == message.profiles());
        for (const char *key : {"manager", "text", "password", "status", "profile", "hint", "error"})
            check(copy.text(key) == message.text(key));
        check(copy.port("port") == message.port("port") && copy.flag("ok") == message.flag("ok"));
    }
    if (reader.refusedByGate())
        check(gateAsked && !gateAccepts);

    WireReader::fromDatagram(bytes, kEveryKind);
    return 0;
}
