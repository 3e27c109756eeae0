/*
 * Supplies the desktop error report, which shows each message in a critical message box over the
 * active window. It also turns a captured exception into the text that the current report shows.
 */
#include "platform/core/errorreport.h"

#include "platform/core/platformerror.h"

#include <QApplication>
#include <QMessageBox>

namespace platform::core {

namespace {

class MessageBoxReport final : public ErrorReport
{
public:
    void report(const QString &message) override
    {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), message);
    }
};

MessageBoxReport g_messageBoxReport;

} // namespace

ErrorReport &ErrorReport::desktop()
{
    return g_messageBoxReport;
}

void reportException(std::exception_ptr error)
{
    // Rethrowing lets the catch clauses choose the text by the exception's type, most specific
    // first.
    try {
        std::rethrow_exception(error);
    } catch (const PlatformError &e) {
        ErrorReport::current().report(e.message());
    } catch (const std::exception &e) {
        ErrorReport::current().report(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ErrorReport::current().report(QStringLiteral("Unknown error"));
    }
}

} // namespace platform::core
