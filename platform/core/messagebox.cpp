#include "platform/core/messagebox.h"

#include <QApplication>
#include <QMessageBox>

namespace platform::core {

namespace {

class InformationBox final : public MessageBox
{
public:
    void inform(const QString &text) override
    {
        QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(), text);
    }
};

InformationBox g_informationBox;
MessageBox *g_installed = nullptr;

} // namespace

MessageBox &MessageBox::current()
{
    return g_installed ? *g_installed : g_informationBox;
}

void MessageBox::install(MessageBox *messages)
{
    g_installed = messages;
}

} // namespace platform::core
