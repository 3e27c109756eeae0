// The program quit while a picture decodes and more decodes wait in the picture pool, as a user
// may: it ends with status 0 only when no step started after the application object had gone.
// Usage: quitwhiledecoding PICTURE
#include "app/startup.h"
#include "platform/core/application.h"
#include "platform/core/workerwait.h"
#include "platform/scene/picturedecoder.h"
#include "tools/control1.h"

#include <QTimer>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

std::atomic<bool> applicationGone{false};
std::atomic<int> lateSteps{0};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const QString picture = QString::fromLocal8Bit(argv[1]);
    prepareEnvironment();
    {
        const auto application = createApplication(argc, argv);
        registerForms(*application);
        // Wanted until the program ends, as the show's own decodes are.
        std::vector<std::shared_ptr<platform::core::PendingWork<QImage>>> decodes;
        QTimer quitWhenBusy;
        QObject::connect(&quitWhenBusy, &QTimer::timeout, [&] {
            platform::core::WorkerPool &pool = platform::core::WorkerPool::pictures();
            if (decodes.empty()) {
                for (int i = 0; i < pool.threads() + 8; ++i)
                    decodes.push_back(platform::core::startWork(pool, [picture] {
                        if (applicationGone)
                            ++lateSteps;
                        return platform::scene::PictureDecoder::decode(picture);
                    }));
            }
            // Every thread decodes and the rest wait: the user closes the Tools window.
            if (pool.waiting() == int(decodes.size()) - pool.threads()) {
                quitWhenBusy.stop();
                Control1->close();
            }
        });
        quitWhenBusy.start(0);
        const int status = application->run();
        if (status != 0)
            return status;
    }
    applicationGone = true;
    platform::core::WorkerPool::pictures().waitForDone();
    if (lateSteps > 0) {
        std::fprintf(stderr, "%d steps started after the application object had gone\n", lateSteps.load());
        return 3;
    }
    return 0;
}
