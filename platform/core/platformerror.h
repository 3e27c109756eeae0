// The error type that platform operations raise and window handlers let through.
#pragma once

#include <QString>
#include <stdexcept>

namespace platform::core {

class PlatformError : public std::runtime_error
{
public:
    explicit PlatformError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace platform::core
