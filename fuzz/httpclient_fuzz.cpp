// The HTTP client against a hostile server: a local server gives the fuzz input as raw answers,
// one per GET, on one client as the browser keeps it for the whole run. Every answer must end in
// a body or a PlatformError, without a fault and within the client's time limits.
//
// Answers in one input are separated by "\r\n--next answer--\r\n"; at most three are used.
#include "fuzz/fuzzsupport.h"
#include "platform/core/platformerror.h"
#include "platform/http/httpclient.h"

#include <QByteArray>
#include <QList>
#include <arpa/inet.h>
#include <cstdint>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using platform::http::HttpClient;

namespace {

const QByteArray Separator("\r\n--next answer--\r\n");
constexpr int MaxAnswers = 3;
constexpr int WaitMs = 2000;

int listener = -1;
QString url;

bool readable(int fd)
{
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, WaitMs) == 1;
}

// Serves the answers in turn, one connection each: reads the request head, sends the answer
// raw and closes.
void serve(const QList<QByteArray> &answers)
{
    for (const QByteArray &answer : answers) {
        if (!readable(listener))
            return;
        const int connection = ::accept(listener, nullptr, nullptr);
        if (connection < 0)
            return;
        QByteArray request;
        char chunk[4096];
        while (!request.contains("\r\n\r\n") && readable(connection)) {
            const ssize_t got = ::recv(connection, chunk, sizeof chunk, 0);
            if (got <= 0)
                break;
            request.append(chunk, got);
        }
        for (qsizetype sent = 0; sent < answer.size();) {
            const ssize_t put =
                ::send(connection, answer.constData() + sent, size_t(answer.size() - sent), MSG_NOSIGNAL);
            if (put <= 0)
                break;
            sent += put;
        }
        ::shutdown(connection, SHUT_RDWR);
        ::close(connection);
    }
}

// Closes connections left waiting by an earlier input (a client that retried), so that each
// input's answers go to its own requests.
void dropWaitingConnections()
{
    pollfd entry{listener, POLLIN, 0};
    while (::poll(&entry, 1, 0) == 1) {
        const int connection = ::accept(listener, nullptr, nullptr);
        if (connection < 0)
            return;
        ::close(connection);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::startQt(argc, argv);
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        ::listen(listener, 8) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        std::abort();
    url = QStringLiteral("http://127.0.0.1:%1/picture.jpg").arg(ntohs(address.sin_port));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<QByteArray> answers;
    for (qsizetype start = 0; answers.size() < MaxAnswers;) {
        const qsizetype end = input.indexOf(Separator, start);
        answers.append(input.mid(start, end < 0 ? -1 : end - start));
        if (end < 0)
            break;
        start = end + Separator.size();
    }

    HttpClient client;
    HttpClient::Limits limits;
    limits.connect = std::chrono::milliseconds(WaitMs);
    limits.stall = std::chrono::milliseconds(WaitMs);
    limits.total = std::chrono::milliseconds(2 * WaitMs);
    limits.maxBytes = 1024 * 1024;
    client.setLimits(limits);

    dropWaitingConnections();
    std::thread server(serve, answers);
    for (qsizetype i = 0; i < answers.size(); ++i) {
        try {
            const QByteArray body = client.get(url);
            if (body.size() > limits.maxBytes)
                std::abort();
        } catch (const platform::core::PlatformError &) {
        }
    }
    server.join();
    return 0;
}
