// What every fuzz target needs before its first input: a Qt application object and no Qt
// messages, whose printing would slow fuzzing down many times over.
#pragma once

#include <QCoreApplication>

namespace fuzzsupport {

inline void startQt(int *argc, char ***argv)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // Lives until the process ends; libFuzzer leaves by exit().
    static QCoreApplication *application = new QCoreApplication(*argc, *argv);
    Q_UNUSED(application);
}

} // namespace fuzzsupport
