// The help window: a fixed help text that grows with every click on it.
#pragma once

#include "platform/core/form.h"

#include <QTextEdit>

class THelpWin1 : public platform::core::Form
{
    Q_OBJECT
public:
    THelpWin1();

    QTextEdit *Memo1 = nullptr;

    void FormCreate(QObject *Sender);
};

extern THelpWin1 *HelpWin1;
