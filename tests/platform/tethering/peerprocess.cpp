/*
 * Runs the peer program as a child process and turns its standard output into report lines.
 * `start` sets the environment, launches the program and waits for its "READY id port" line.
 * `readLines` moves complete lines from the buffered output into `m_lines`. Both wait functions
 * search that list and remove the line they return, so each line is handed out once. The
 * destructor ends the child by closing its input.
 */
#include "peerprocess.h"

#include "tests/support/testsupport.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>

PeerProcess::~PeerProcess()
{
    // Closing the child's standard input is its cue to quit. If it has not finished within 2 s it
    // is killed, and then waited for again.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(2000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QString PeerProcess::peerProgram()
{
    return QStringLiteral(GLINT_TETHERING_PEER);
}

bool PeerProcess::start(quint16 discoveryPort, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The peer is confined to loopback and uses the same discovery port as the manager under test.
    environment.insert(QStringLiteral("GLINT_TETHERING_ADAPTER"), QStringLiteral("loopback"));
    environment.insert(QStringLiteral("GLINT_TETHERING_PORT"), QString::number(discoveryPort));
    m_process.setProcessEnvironment(environment);
    // The child's error output goes straight to the test's, while its standard output is kept for
    // the report lines.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(peerProgram(), arguments);
    const QString ready = waitForLine(QStringLiteral("READY "));
    const QStringList words = ready.split(QLatin1Char(' '));
    // For example, "READY abc 40123" splits into three words. Any other shape, including the empty
    // string returned on time-out, makes `start` fail.
    if (words.size() != 3)
        return false;
    m_identifier = words.at(1);
    m_tcpPort = quint16(words.at(2).toUInt());
    return true;
}

void PeerProcess::command(const QString &line)
{
    m_process.write(line.toUtf8() + '\n');
}

void PeerProcess::readLines()
{
    m_pending.append(m_process.readAllStandardOutput());
    int end;
    // Only complete lines are taken. A trailing partial line stays in `m_pending` until its
    // newline arrives.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        m_lines.append(QString::fromUtf8(m_pending.left(end)));
        m_pending.remove(0, end + 1);
    }
}

QString PeerProcess::waitForLine(const QString &prefix, int timeoutMs)
{
    QString found;
    testsupport::waitUntil(
        [&] {
            readLines();
            for (int i = 0; i < m_lines.size(); ++i) {
                if (m_lines.at(i).startsWith(prefix)) {
                    found = m_lines.takeAt(i);
                    return true;
                }
            }
            // The wait also ends once the child has exited with nothing left unread; `found` then
            // stays empty.
            return m_process.state() == QProcess::NotRunning && m_process.bytesAvailable() == 0;
        },
        timeoutMs);
    return found;
}

QString PeerProcess::waitForLineWithoutEvents(const QString &prefix, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        readLines();
        for (int i = 0; i < m_lines.size(); ++i)
            if (m_lines.at(i).startsWith(prefix))
                return m_lines.takeAt(i);
        // This blocks on the process itself and runs no event loop. A time-out, or an exit that
        // brings no new data, ends the wait with an empty string.
        if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime())))
            return {};
    }
}
