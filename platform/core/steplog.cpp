/*
 * Appends timestamped step lines to the file the environment names, which is opened once on first
 * use.
 */
#include "platform/core/steplog.h"

#include <QFile>
#include <ctime>
#include <memory>

namespace platform::core {

namespace {

QFile *logFile()
{
    // Set up on the first call only: an unset variable or a file that cannot be opened leaves it
    // null for good, and logStep() then returns at once.
    static const std::unique_ptr<QFile> file = []() -> std::unique_ptr<QFile> {
        const QString path = qEnvironmentVariable("GLINT_PICTURE_LOG");
        if (path.isEmpty())
            return nullptr;
        auto opened = std::make_unique<QFile>(path);
        if (!opened->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            return nullptr;
        return opened;
    }();
    return file.get();
}

} // namespace

void logStep(const char *step, const QString &detail)
{
    QFile *file = logFile();
    if (!file)
        return;
    // The clock that Python's time.monotonic() and the frame log read.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For example, 12 s and 345678912 ns give 12345.678912, which is written as 12345.679.
    const double ms = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    file->write(QStringLiteral("%1 %2 %3\n").arg(ms, 0, 'f', 3).arg(QLatin1String(step), detail).toUtf8());
    // Flushed at every line, so an outside reader sees each step at once.
    file->flush();
}

} // namespace platform::core
