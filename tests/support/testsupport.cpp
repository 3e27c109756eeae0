#include "tests/support/testsupport.h"

#include "platform/core/platformerror.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

namespace testsupport {

Sandbox::Sandbox() = default;

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(scaledTimeout(timeoutMs));
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

int scaledTimeout(int timeoutMs)
{
    bool ok = false;
    const int scale = qEnvironmentVariableIntValue("GLINT_TEST_TIMEOUT_SCALE", &ok);
    return ok && scale > 1 ? timeoutMs * scale : timeoutMs;
}

QString raisedMessage(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const platform::core::PlatformError &error) {
        return error.message();
    }
    return {};
}

QString testDataPath(const QString &name)
{
    return QDir(qEnvironmentVariable("GLINT_TEST_DATA")).filePath(name);
}

} // namespace testsupport
