/*
 * Supplies the desktop's MessageBox: one file-local instance, returned by desktop(), that shows a
 * blocking information box titled with the application name.
 */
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

} // namespace

MessageBox &MessageBox::desktop()
{
    return g_informationBox;
}

} // namespace platform::core
