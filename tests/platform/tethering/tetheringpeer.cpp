/*
 * Runs a tethering manager with its own app profiles in a separate process, takes line commands
 * from stdin and writes one result line per event to stdout. The constructor builds the manager
 * from option pairs, registers the profiles and prints READY; readCommands cuts stdin into lines
 * and hands each to run, which dispatches it. Each send command reads the file, sets a callback
 * that pairs with managers whose text is "Glintwave", then connects to and sends to profiles whose
 * text starts with "GlintwaveApp1". m_sentTo keeps the profiles last sent a whole resource, so
 * resend can reach them again. ManyFrames writes one raw frame on many connections at once and
 * retries each one that fails.
 */
#include "tetheringpeer.h"

#include "platform/tethering/wirereader.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <unistd.h>

using platform::tethering::InfoList;
using platform::tethering::ManagerInfo;
using platform::tethering::MessageKind;
using platform::tethering::ProfileInfo;
using platform::tethering::Resource;
using platform::tethering::TetheringAppProfile;
using platform::tethering::WireMessage;
using platform::tethering::WireReader;

namespace {

// Percent-encoding keeps a text with spaces as one word of a space-separated output line, e.g. "a
// b" becomes "a%20b"; the result is ASCII, so fromLatin1 loses nothing.
QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Writes one frame on `count` connections at once and tries again, on a fresh connection, each one
// that is refused or ends without an answer, until every one is acknowledged or the bound passes.
// Reports "MANY <acknowledged> <given up> <refusals> <unanswered> <connections opened>".
class ManyFrames : public QObject
{
public:
    using Report = std::function<void(const QString &)>;

    // Parented to the peer, it deletes itself once it has reported; every connection opens at once
    // and the bound starts first.
    ManyFrames(const ProfileInfo &profile, QByteArray frame, int count, Report report, QObject *parent)
        : QObject(parent), m_profile(profile), m_frame(std::move(frame)), m_count(count), m_report(std::move(report))
    {
        m_bound.setSingleShot(true);
        // The bound finishes every still-open socket with no reader, so each counts as unanswered
        // and, with m_overdue set, as given up; the loop runs over a copy because finish removes
        // from m_open.
        connect(&m_bound, &QTimer::timeout, this, [this] {
            m_overdue = true;
            for (QTcpSocket *socket : QSet<QTcpSocket *>(m_open))
                finish(socket, nullptr);
        });
        m_bound.start(kBoundMs);
        for (int i = 0; i < m_count; ++i)
            open();
    }

private:
    // Bound on the whole run, in milliseconds.
    static constexpr int kBoundMs = 60000;
    // Pause before a failed connection is replaced by a fresh one.
    static constexpr int kRetryDelayMs = 200;

    void open()
    {
        // Counts every connection, retries included, for the last field of the report.
        ++m_opened;
        auto *socket = new QTcpSocket(this);
        // Shared by the lambdas below so the reader lives as long as any of them; it accepts only
        // an Ack no longer than a control frame.
        auto reader = std::make_shared<WireReader>(QSet<MessageKind>{MessageKind::Ack}, WireMessage::kControlLimit);
        m_open.insert(socket);
        connect(socket, &QTcpSocket::connected, this, [this, socket] { socket->write(m_frame); });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, reader] {
            // Leaving Reading means Done or Failed, and either ends this connection.
            if (reader->append(socket->readAll()) != WireReader::State::Reading)
                finish(socket, reader.get());
        });
        // The remaining bytes are read first, so an Ack that arrives together with the close still
        // counts.
        const auto ended = [this, socket, reader] {
            reader->append(socket->readAll());
            finish(socket, reader.get());
        };
        connect(socket, &QTcpSocket::disconnected, this, ended);
        // Both signals can fire for one socket; finish ignores the second call.
        connect(socket, &QTcpSocket::errorOccurred, this, ended);
        socket->connectToHost(m_profile.address, m_profile.port);
    }

    void finish(QTcpSocket *socket, WireReader *reader)
    {
        // Makes finish run once per socket, whichever of readyRead, disconnected, error or the
        // bound comes first.
        if (!m_open.remove(socket))
            return;
        // Disconnecting before abort keeps abort's own signals from calling finish again;
        // deleteLater because this may run inside the socket's own signal.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        // A null reader (from the bound) or an unfinished one counts as unanswered; a Done reply
        // whose "ok" flag is false counts as a refusal.
        const bool answered = reader && reader->state() == WireReader::State::Done;
        const WireMessage answer = answered ? reader->take() : WireMessage();
        if (answered && answer.flag("ok")) {
            ++m_acknowledged;
        } else {
            ++(answered ? m_refusals : m_unanswered);
            // After the bound nothing is retried, so the failure ends its slot as given up.
            if (m_overdue)
                ++m_givenUp;
            else
                QTimer::singleShot(kRetryDelayMs, this, [this] {
                    // The delay can cross the bound, so the check is made again when it fires; a
                    // slot given up here changes the tally, hence the report check.
                    if (m_overdue)
                        ++m_givenUp;
                    else
                        open();
                    reportWhenDone();
                });
        }
        reportWhenDone();
    }

    // Each of the m_count slots ends either acknowledged or given up, so their sum reaching
    // m_count means all are settled; e.g. count 3 with 2 acks and 1 given up reports once, guarded
    // by m_reported.
    void reportWhenDone()
    {
        if (m_reported || m_acknowledged + m_givenUp < m_count)
            return;
        m_reported = true;
        m_bound.stop();
        m_report(QStringLiteral("MANY %1 %2 %3 %4 %5")
                     .arg(m_acknowledged)
                     .arg(m_givenUp)
                     .arg(m_refusals)
                     .arg(m_unanswered)
                     .arg(m_opened));
        // Deleting this also deletes the child sockets.
        deleteLater();
    }

    ProfileInfo m_profile;
    QByteArray m_frame;
    int m_count;
    Report m_report;
    QTimer m_bound;
    // Sockets not yet finished.
    QSet<QTcpSocket *> m_open;
    // Set once the bound has passed; no retry starts after it.
    bool m_overdue = false;
    bool m_reported = false;
    int m_opened = 0;
    int m_acknowledged = 0;
    int m_givenUp = 0;
    int m_refusals = 0;
    int m_unanswered = 0;
};

} // namespace

TetheringPeer::TetheringPeer(const QStringList &arguments)
{
    // Defaults that the option pairs below can replace.
    m_manager.setText(QStringLiteral("Glintwave"));
    // Generous: the copy under test answers from a busy UI thread, slower still under sanitizers.
    m_manager.setDiscoveryWindowMs(1000);
    m_manager.setTimeouts(3000, 10000);
    QStringList profileTexts;
    // Options come in pairs after the program name; an unknown option is skipped and a last option
    // with no value is ignored.
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        const QString &option = arguments.at(i);
        const QString &value = arguments.at(i + 1);
        if (option == QLatin1String("--manager-text"))
            m_manager.setText(value);
        else if (option == QLatin1String("--profile"))
            profileTexts.append(value);
        else if (option == QLatin1String("--password"))
            m_manager.setPassword(value);
        else if (option == QLatin1String("--window"))
            m_manager.setDiscoveryWindowMs(value.toInt());
    }
    // Without --profile the peer still has one profile, which the send commands use as sender.
    if (profileTexts.isEmpty())
        profileTexts.append(QStringLiteral("GlintwaveApp1:77"));
    for (const QString &text : profileTexts) {
        auto profile = std::make_unique<TetheringAppProfile>(&m_manager);
        profile->setText(text);
        profile->setEnabled(true);
        profile->setOnResourceReceived([this](const Resource &resource) {
            // A null picture when the bytes are not PNG; it then reports 0x0 and a pixel of "0".
            const QImage picture = QImage::fromData(resource.bytes, "PNG");
            say(QStringLiteral("RESOURCE %1 %2 %3x%4 %5")
                    .arg(encoded(resource.hint), QString::number(resource.bytes.size()),
                         QString::number(picture.width()), QString::number(picture.height()),
                         picture.isNull() ? QStringLiteral("0") : QString::number(picture.pixel(0, 0), 16)));
        });
        // m_profiles owns the profiles; the first one is the sender for every send command.
        m_profiles.push_back(std::move(profile));
    }
    m_manager.setOnRemoteManagerShutdown(
        [this](const QString &identifier) { say(QStringLiteral("SHUTDOWN ") + identifier); });
    // Enabled only after the callbacks are in place.
    m_manager.setEnabled(true);
    connect(&m_stdin, &QSocketNotifier::activated, this, &TetheringPeer::readCommands);
    // The driver learns this manager's identifier and TCP port from this line.
    say(QStringLiteral("READY %1 %2").arg(m_manager.identifier()).arg(m_manager.tcpPort()));
}

void TetheringPeer::readCommands()
{
    char buffer[4096];
    // Reads fd 0 directly; end of input (0) or an error quits the application.
    const ssize_t count = ::read(0, buffer, sizeof buffer);
    if (count <= 0) {
        QCoreApplication::quit();
        return;
    }
    // A command split over two reads waits here until its newline arrives.
    m_pending.append(buffer, count);
    int end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        // Trimming also drops a trailing carriage return.
        const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
        m_pending.remove(0, end + 1);
        try {
            // A throwing command becomes an ERROR line and the following lines still run.
            run(line);
        } catch (const std::exception &error) {
            say(QStringLiteral("ERROR ") + QString::fromUtf8(error.what()));
        }
    }
}

void TetheringPeer::run(const QString &command)
{
    // Splitting on single spaces: a doubled space makes an empty word, the word count no longer
    // matches, and the command is ignored, as are unknown commands.
    const QStringList words = command.split(QLatin1Char(' '));
    if (words.first() == QLatin1String("discover")) {
        // Replaces any earlier end-of-discovery callback, including the pairing one set by a send
        // command.
        m_manager.setOnEndManagersDiscovery([this](const InfoList<ManagerInfo> &found) {
            for (const ManagerInfo &manager : found)
                say(QStringLiteral("FOUND %1 %2").arg(manager.identifier, encoded(manager.text)));
            say(QStringLiteral("DISCOVERED %1").arg(found.count()));
        });
        m_manager.discoverManagers();
    } else if ((words.first() == QLatin1String("send") || words.first() == QLatin1String("sendcut")) &&
               words.size() == 3) {
        // Hints arrive percent-encoded so they can hold spaces.
        sendToFoundCopies(QUrl::fromPercentEncoding(words.at(1).toLatin1()), words.at(2),
                          words.first() == QLatin1String("sendcut"));
    } else if (words.first() == QLatin1String("sendmany") && words.size() == 4) {
        // A count that is not a number becomes 0, which sendMany ignores.
        sendMany(words.at(1).toInt(), QUrl::fromPercentEncoding(words.at(2).toLatin1()), words.at(3));
    } else if (words.first() == QLatin1String("resend") && words.size() == 3) {
        sendAgain(QUrl::fromPercentEncoding(words.at(1).toLatin1()), words.at(2));
    } else if (words.first() == QLatin1String("disable")) {
        m_manager.setEnabled(false);
        say(QStringLiteral("DISABLED"));
    } else if (words.first() == QLatin1String("quit")) {
        QCoreApplication::quit();
    }
}

std::optional<QByteArray> TetheringPeer::readFile(const QString &file)
{
    QFile input(file);
    // On failure the ERROR line is the only output; callers stop at the empty optional.
    if (!input.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("ERROR cannot read ") + file);
        return std::nullopt;
    }
    return input.readAll();
}

void TetheringPeer::sendWhole(const ProfileInfo &profile, const QString &hint, const QByteArray &bytes)
{
    // SENDING comes before the send so the driver can tell a hang from a failed send.
    say(QStringLiteral("SENDING"));
    TetheringAppProfile &sender = *m_profiles.front();
    const bool sent = sender.sendStream(profile, hint, bytes);
    say(QStringLiteral("SENT %1 %2 %3")
            .arg(QString::number(int(sent)), encoded(profile.text), encoded(sender.lastSendError())));
}

void TetheringPeer::sendAgain(const QString &hint, const QString &file)
{
    const std::optional<QByteArray> bytes = readFile(file);
    if (!bytes)
        return;
    // Each profile has its own try, so one failure does not stop the rest; an empty list gives no
    // output.
    for (const ProfileInfo &profile : std::as_const(m_sentTo)) {
        try {
            sendWhole(profile, hint, *bytes);
        } catch (const std::exception &error) {
            say(QStringLiteral("ERROR ") + QString::fromUtf8(error.what()));
        }
    }
}

void TetheringPeer::pairWithFoundCopies()
{
    // Only managers whose text is exactly "Glintwave" are paired; a peer started with another
    // --manager-text is left alone.
    m_manager.setOnEndManagersDiscovery([this](const InfoList<ManagerInfo> &found) {
        for (const ManagerInfo &manager : found)
            if (manager.text == QLatin1String("Glintwave"))
                m_manager.pairManager(manager);
    });
}

void TetheringPeer::sendToFoundCopies(const QString &hint, const QString &file, bool cut)
{
    const std::optional<QByteArray> contents = readFile(file);
    if (!contents)
        return;
    // Copied so the lambda owns its bytes after this call returns.
    const QByteArray bytes = *contents;
    pairWithFoundCopies();
    m_manager.setOnEndProfilesDiscovery([this, hint, bytes, cut](const InfoList<ProfileInfo> &profiles) {
        TetheringAppProfile &sender = *m_profiles.front();
        for (const ProfileInfo &profile : profiles) {
            if (!profile.text.startsWith(QLatin1String("GlintwaveApp1")))
                continue;
            try {
                // Connect comes before any send, whole or cut.
                sender.connect(profile);
                if (cut) {
                    // A cut send is not remembered, so resend never repeats it.
                    sendPart(profile, hint, bytes);
                    continue;
                }
                // Replacing by identifier keeps one entry per profile with its latest address and
                // port.
                m_sentTo.removeIf([&](const ProfileInfo &known) { return known.identifier == profile.identifier; });
                m_sentTo.append(profile);
                sendWhole(profile, hint, bytes);
            } catch (const std::exception &error) {
                say(QStringLiteral("ERROR ") + QString::fromUtf8(error.what()));
            }
        }
    });
    // Everything after this happens in the callbacks set above.
    m_manager.discoverManagers();
}

QByteArray TetheringPeer::resourceFrame(const ProfileInfo &profile, const QString &hint, const QByteArray &bytes) const
{
    return WireMessage(MessageKind::Resource)
        .setText("manager", m_manager.identifier())
        .setText("profile", profile.identifier)
        .setText("hint", hint)
        .setPayload(bytes)
        .encode();
}

void TetheringPeer::sendPart(const ProfileInfo &profile, const QString &hint, const QByteArray &bytes)
{
    // The frame is the same a whole send would write; only its first half goes out.
    const QByteArray frame = resourceFrame(profile, hint, bytes);
    QTcpSocket socket;
    socket.connectToHost(profile.address, profile.port);
    if (socket.waitForConnected(3000)) {
        // Integer half, e.g. 1001 bytes gives 500.
        socket.write(frame.left(frame.size() / 2));
        socket.waitForBytesWritten(3000);
    }
    // CUT is reported with the half size even when the connection failed and nothing was written.
    socket.abort();
    say(QStringLiteral("CUT %1").arg(frame.size() / 2));
}

void TetheringPeer::sendMany(int count, const QString &hint, const QString &file)
{
    // A count under 1 returns without reading the file and without any output.
    const std::optional<QByteArray> contents = count < 1 ? std::nullopt : readFile(file);
    if (!contents)
        return;
    const QByteArray bytes = *contents;
    pairWithFoundCopies();
    // Profile discovery may end more than once; the frames go to the first copy found.
    auto started = std::make_shared<bool>(false);
    // `started` is shared between calls of this callback, so only the first matching profile of
    // any discovery gets the frames.
    m_manager.setOnEndProfilesDiscovery([this, count, hint, bytes, started](const InfoList<ProfileInfo> &profiles) {
        for (const ProfileInfo &profile : profiles) {
            if (*started || !profile.text.startsWith(QLatin1String("GlintwaveApp1")))
                continue;
            *started = true;
            try {
                m_profiles.front()->connect(profile);
            } catch (const std::exception &error) {
                say(QStringLiteral("ERROR ") + QString::fromUtf8(error.what()));
                // `started` stays set, so no other profile is tried after a failed Connect.
                return;
            }
            const QByteArray frame = resourceFrame(profile, hint, bytes);
            say(QStringLiteral("SENDINGMANY %1").arg(count));
            // ManyFrames reports its MANY line through say.
            new ManyFrames(
                profile, frame, count, [this](const QString &line) { say(line); }, this);
        }
    });
    m_manager.discoverManagers();
}

void TetheringPeer::say(const QString &line)
{
    // Opened once on fd 1 and unbuffered, so each line reaches the driver as soon as it is
    // written.
    static QFile out;
    if (!out.isOpen())
        out.open(1, QIODevice::WriteOnly | QIODevice::Unbuffered);
    out.write(line.toUtf8() + '\n');
}
