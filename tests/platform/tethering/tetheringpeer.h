// The other copy in the tethering tests: a manager with profiles in its own process, driven by
// line commands on stdin and reporting what happens as lines on stdout.
#pragma once

#include "platform/tethering/tetheringappprofile.h"
#include "platform/tethering/tetheringmanager.h"

#include <QObject>
#include <QSocketNotifier>
#include <memory>
#include <optional>
#include <vector>

class TetheringPeer : public QObject
{
    Q_OBJECT
public:
    // Arguments: --manager-text T, --profile T (repeatable), --password P, --window MS.
    // Commands: discover, send HINT FILE, sendcut HINT FILE, resend HINT FILE, disable, quit.
    explicit TetheringPeer(const QStringList &arguments);

private:
    void readCommands();
    void run(const QString &command);
    // `cut` sends only the first part of the stream and hangs up.
    void sendToFoundCopies(const QString &hint, const QString &file, bool cut = false);
    // Sends again to the copies that the last send reached, without discovery, pairing or Connect.
    void sendAgain(const QString &hint, const QString &file);
    void sendPart(const platform::tethering::ProfileInfo &profile, const QString &hint, const QByteArray &bytes);
    // `count` whole resources at once, each on a connection of its own; for scripts/bench.
    void sendMany(int count, const QString &hint, const QString &file);
    void sendWhole(const platform::tethering::ProfileInfo &profile, const QString &hint, const QByteArray &bytes);
    std::optional<QByteArray> readFile(const QString &file);
    // Pairs with every copy of the program that the next discovery finds.
    void pairWithFoundCopies();
    // One whole Resource frame from this peer's manager to `profile`.
    QByteArray resourceFrame(const platform::tethering::ProfileInfo &profile, const QString &hint,
                             const QByteArray &bytes) const;
    void say(const QString &line);

    platform::tethering::TetheringManager m_manager;
    std::vector<std::unique_ptr<platform::tethering::TetheringAppProfile>> m_profiles;
    QSocketNotifier m_stdin{0, QSocketNotifier::Read};
    QByteArray m_pending;
    QList<platform::tethering::ProfileInfo> m_sentTo;
};
