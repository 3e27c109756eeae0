/*
 * Runs the dialog through whichever FileDialog is current, so a test's installed one stands in for
 * the desktop's.
 */
#include "platform/core/opendialog.h"

#include "platform/core/filedialog.h"

namespace platform::core {

bool OpenDialog::execute()
{
    std::optional<QStringList> chosen = FileDialog::current().choose(m_title, m_filter, m_filterIndex, m_multiSelect);
    if (!chosen)
        return false;
    m_files = *chosen;
    return true;
}

} // namespace platform::core
